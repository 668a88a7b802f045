// i18n/language_lines.h
// The text rules of a decompressed language-file body.
//
// Lines end at CR, LF or both; empty lines are skipped; a line is read up to
// 1022 characters and the rest of a longer line is dropped (so an over-long
// line never spills into the next message). Tokens are found as in the INI
// file: blanks, control characters and commas separate them, the first "="
// counts as a blank, a token that begins with a quote runs to the next quote,
// and a ";" discards its token and the rest of the line. A message line with
// no token is skipped; a line whose only token begins with DEL is a section
// marker. Platform-independent.
#pragma once

#include <string>

#include "i18n/splay_decoder.h"

namespace zorva::i18n {

// Splits the decoded body into lines.
class BodyLineReader {
public:
    explicit BodyLineReader(SplayDecoder& decoder) : decoder_(decoder) {}
    // Stores the next non-empty line; false at the end of the body.
    bool Next(std::string* line);

private:
    SplayDecoder& decoder_;
    bool ended_ = false;
};

enum class MessageLineKind { kSkipped, kSectionMarker, kText };

// Classifies a message line; for a marker, `ownSection` tells whether it opens
// this program's section ("\x7F" "dbZorva\x7F", compared ignoring case).
MessageLineKind ClassifyMessageLine(const std::string& line, bool* ownSection);

// The text of a line: leading blanks and one leading quote removed, trailing
// characters up to code 32 and one trailing quote removed, then the escapes
// \n, \t and \" replaced (in the five header lines also \\); any other
// backslash stays as it is.
std::string LineText(const std::string& line, bool headerLine);

}  // namespace zorva::i18n
