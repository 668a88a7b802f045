// config/ini_tokenizer.h
// Splits the INI file into lines and a line into tokens.
//
// Line ends are CR, LF or CR LF. Within a line:
//  - characters up to code 32 and commas separate tokens;
//  - the first `=` outside quotes separates the key from the values and
//    counts as a blank; later `=` are ordinary characters;
//  - a token that begins with `"` runs to the next `"` (or the line's end) and
//    keeps blanks, commas, `=` and `;`; it ends at its closing quote;
//  - a `;` elsewhere starts a comment: the token it appears in is discarded
//    together with the rest of the line;
//  - every `"` is removed from the tokens, so no value can hold one;
//  - at most kMaxTokensPerLine tokens are taken; `overflow` tells that more followed.
// Platform-independent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Keys, words and section names compare by the ASCII case rule:
// EqualsIgnoreCase and StartsWithIgnoreCase.
#include "common/text_case.h"

namespace zorva::config {

using IniTokens = std::vector<std::string>;

struct IniLineTokens {
    IniTokens tokens;
    bool overflow = false;
};

void TokenizeIniLine(std::string_view line, IniLineTokens* out);

// The file's lines without their line ends; empty lines are kept. A UTF-8
// byte-order mark at the start (editors put one in front of the first line)
// is not part of the first line.
std::vector<std::string> SplitIniLines(std::string_view bytes);

// A section header, as the reader and the writer both see it: a line whose
// first token begins with '['. Only a header whose one token is the name
// opens that section, so "[Windows] ; ours" opens [Windows], while
// "[My Section]" or "[Windows] old" opens a section of some other program:
// its lines are neither read nor rewritten.
bool IsIniSectionHeader(const IniLineTokens& line);
bool IsIniSection(const IniLineTokens& header, std::string_view name);

}  // namespace zorva::config
