// components/engine/formats/member_name.h
// Member names as the member record carries them: OEM code page bytes,
// zero-terminated, cut to fit.
#pragma once

#include <stdint.h>

namespace zeng {

// Copies `length` bytes of `name` into `out` (capacity bytes including the
// terminating zero, at least 1). The name ends at a zero byte; control
// characters become '_'. With `utf8` set, every multi-byte UTF-8 sequence
// becomes one '_', since the OEM code page has no way to show it. The cut
// never splits a UTF-8 sequence.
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
