// tools/lngc/language_source.h
// The text source of a translation (UTF-8), one entry per line:
//   # a comment
//   language = "Deutsch"             name shown in the Language menu
//   keyboard = "..."                 optional: unshifted keys, scan codes 1..53
//   keyboard-shifted = "..."         optional: the same with Shift
//   10 = "infiziert mit"             message 10
// Values are in double quotes with the escapes \n, \t, \" and \\. Every
// message that has an English text must be given; the reserved ones may be
// left out. Each text must fit its entry's maximum length in the language
// file's code page and keep the printf placeholders of the English text in
// the same order.
#pragma once

#include <string>
#include <vector>

#include "tools/lngc/language_writer.h"

namespace zorva::lngc {

// Parses and checks a source; on failure `errors` lists every problem as
// "line N: ..." or "message N: ...".
bool ParseLanguageSource(const std::string& source, LanguageContent* content,
                         std::vector<std::string>* errors);

// The printf conversions of a text ("%s", "%04u", ...), "%%" left out.
std::vector<std::string> PrintfConversions(const std::string& text);

// The source of the built-in English table, a starting point for translators.
std::string EnglishTemplate();

}  // namespace zorva::lngc
