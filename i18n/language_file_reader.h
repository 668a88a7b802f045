// i18n/language_file_reader.h
// Reads a language file the one way that loading, validating and the
// language-file tool share: the 68-byte header, the five header lines and the
// message lines that belong to this program (lines before the first section
// marker, and the lines of the "\x7F" "dbZorva\x7F" section), in order, until
// 531 texts were taken or the body ends. Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "i18n/byte_source.h"
#include "i18n/language_file_format.h"

namespace zorva::i18n {

class LanguageTextSink {
public:
    virtual ~LanguageTextSink() = default;
    // A keyboard row of exactly 53 characters: 0 unshifted, 1 shifted.
    virtual void KeyboardRow(int shifted, const std::string& row) = 0;
    // Called once, after the header lines, before the first message text.
    virtual void BeginMessages() {}
    // The text of message `number` (unquoted, escapes replaced, not yet cut).
    virtual void MessageText(uint32_t number, const std::string& text) = 0;
};

// Reads the whole 68-byte header; false when fewer bytes arrive.
bool ReadLanguageHeader(ByteSource& file, LanguageHeader* header);

// Reads the body (the file after its header) and returns how many message
// texts were taken (at most 531); `sink` may be null to only count.
uint32_t ReadLanguageBody(ByteSource& body, LanguageTextSink* sink);

}  // namespace zorva::i18n
