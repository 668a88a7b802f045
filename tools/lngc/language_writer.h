// tools/lngc/language_writer.h
// Writes language files: the header, the body text (five header lines, this
// program's section marker and one quoted line per message) and the
// compressed body. Texts here are already in the file's code page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "i18n/language_file_format.h"
#include "i18n/message_ids.h"

namespace zorva::lngc {

struct LanguageContent {
    std::string name;             // OEM code page, at most 31 characters
    std::string keyboardRows[2];  // 53 characters each
    std::string helpFileNames[2] = {"en-zorva.hlp", "en-pylon.hlp"};
    std::array<std::string, i18n::kMessageCount> texts;
};

// A message text as one body line: in quotes, with \n, \t and \" for line
// breaks, tabs and quotes. False when the text cannot be written so that it
// reads back unchanged (a carriage return or zero byte, or a backslash that
// the reader would take for an escape).
bool QuoteMessageText(const std::string& text, std::string* line);
// A header line (keyboard row, file name): as above, and \\ for a backslash.
std::string QuoteHeaderText(const std::string& text);

// The body text of `content`, lines ended by CR LF; false (with `error`) when
// a text cannot be written.
bool RenderBody(const LanguageContent& content, std::string* body, std::string* error);

// A whole language file: header and compressed body text.
std::vector<uint8_t> BuildLanguageFile(const std::string& name, const std::string& body,
                                       uint32_t version = i18n::kLanguageVersion);

}  // namespace zorva::lngc
