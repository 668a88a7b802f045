// components/engine/formats/member_name.h
// Member names as the member record carries them: OEM code page bytes,
// zero-terminated, cut to fit.
#pragma once

#include <stdint.h>

namespace zeng {

// Writes one Unicode character in the OEM code page to `out` (room for
// `capacity` bytes) and answers the bytes written; 0 when the code page has
// no such character (a look-alike does not count).
using OemCharacterConverter = uint32_t (*)(uint32_t codePoint, char* out, uint32_t capacity);

// The converter CopyMemberName uses for names stored in UTF-8: the host's
// (SetHost installs it); none, and every such character becomes '_'.
void SetOemCharacterConverter(OemCharacterConverter converter);

// Copies `length` bytes of `name` into `out` (capacity bytes including the
// terminating zero, at least 1). The name ends at a zero byte; control
// characters become '_'. With `utf8` set, each UTF-8 sequence becomes its
// character in the OEM code page, or one '_' where the code page has none
// (or the sequence is malformed). The cut never splits a character.
void CopyMemberName(char* out, uint32_t capacity, const uint8_t* name, uint32_t length, bool utf8);

// The part of `path` after the last '\\' or '/'.
const char* PathBaseName(const char* path);

// ASCII case-insensitive comparisons.
bool EqualNoCase(const char* a, const char* b, uint32_t length);
bool EndsWithNoCase(const char* text, const char* suffix);

// Appends `value` in decimal to `out` at *length (capacity bytes in all).
void AppendDecimal(char* out, uint32_t capacity, uint32_t* length, uint32_t value);
void AppendText(char* out, uint32_t capacity, uint32_t* length, const char* text);

}  // namespace zeng
