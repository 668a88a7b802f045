// tools/lngc/codepage.h
// Conversions between the UTF-8 of translators' source files and the 8-bit
// code pages of a language file: message texts and keyboard rows are
// Windows-1252 (the ANSI code page of Western European Windows), the language
// name is OEM code page 850.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::lngc {

enum class CodePage { kWindows1252, kOem850 };

// False when the text is not UTF-8 or has a character the code page lacks.
bool FromUtf8(const std::string& text, CodePage page, std::string* out);
std::string ToUtf8(const std::string& text, CodePage page);

}  // namespace zorva::lngc
