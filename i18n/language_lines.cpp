// i18n/language_lines.cpp
#include "i18n/language_lines.h"

#include "i18n/language_file_format.h"

namespace zorva::i18n {

// CR and LF both end a line, and runs of line breaks never produce empty lines. After the data
// ends, a last line without a break is still returned once; every later call returns false.
bool BodyLineReader::Next(std::string* line)
{
    line->clear();
    bool dropping = false;
    uint8_t byte = 0;
    while (!ended_) {
        if (!decoder_.Next(&byte)) {
            ended_ = true;
            break;
        }
        if (byte == '\r' || byte == '\n') {
            if (!line->empty()) return true;
            dropping = false;
            continue;
        }
        if (dropping) continue;
        // Example: a 1500-byte line keeps its first 1022 bytes, and the other 478 are dropped up
        // to the next break.
        if (line->size() == kMaxBodyLineLength) {
            dropping = true;
            continue;
        }
        line->push_back(static_cast<char>(byte));
    }
    return !line->empty();
}

namespace {

constexpr int kMaxTokens = 64;

bool IsSeparator(unsigned char c)
{
    // Control bytes, the space and the comma all separate tokens.
    return c <= 32 || c == ',';
}

// Counts the tokens of a line by the INI rules (up to `limit`), keeping the first.
int ScanTokens(const std::string& line, int limit, std::string* first)
{
    int count = 0;
    bool equalsSeen = false;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && count < limit) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // Only the first '=' of a line separates. Example: `a=b=c` gives the tokens "a" and "b=c".
        if (IsSeparator(c) || (c == '=' && !equalsSeen)) {
            if (c == '=') equalsSeen = true;
            ++i;
            continue;
        }
        std::string token;
        // A quoted token runs to the next quote and may hold separators and ';'. An unclosed quote
        // takes the rest of the line.
        if (c == '"') {
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string::npos ? n : close;
            token = line.substr(i + 1, end - i - 1);
            i = close == std::string::npos ? n : close + 1;
        } else {
            while (i < n) {
                const unsigned char d = static_cast<unsigned char>(line[i]);
                if (IsSeparator(d) || (d == '=' && !equalsSeen)) break;
                if (d == ';') return count;  // a comment: this token and the rest are dropped
                token.push_back(static_cast<char>(d));
                ++i;
            }
        }
        // Only the first token is kept, because it alone decides whether the line is a marker.
        if (count == 0) *first = token;
        ++count;
    }
    return count;
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Case is folded for ASCII letters only. The closing test also requires both strings to
        // end together.
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && b[i] == '\0';
}

}  // namespace

MessageLineKind ClassifyMessageLine(const std::string& line, bool* ownSection)
{
    std::string first;
    const int tokens = ScanTokens(line, kMaxTokens, &first);
    // Blank and comment-only lines are skipped and use up no message number.
    if (tokens == 0) return MessageLineKind::kSkipped;
    // A marker must be the only token on its line. A line with more tokens is text even when it
    // starts with 0x7F.
    if (tokens == 1 && !first.empty() && first[0] == kSectionMarkerLead) {
        *ownSection = EqualsIgnoringCase(first, kOwnSectionMarker);
        return MessageLineKind::kSectionMarker;
    }
    return MessageLineKind::kText;
}

// Trims leading spaces and tabs, one opening quote, trailing control bytes and spaces, and one
// closing quote. `\n`, `\t` and `\"` are always replaced; `\\` is replaced only in header lines.
// Example: `  "Hi\tyou"  ` gives "Hi", a tab, "you".
std::string LineText(const std::string& line, bool headerLine)
{
    size_t begin = 0;
    size_t end = line.size();
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
    if (begin < end && line[begin] == '"') ++begin;
    while (end > begin && static_cast<unsigned char>(line[end - 1]) <= 32) --end;
    if (end > begin && line[end - 1] == '"') --end;

    std::string text;
    text.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        const char c = line[i];
        // A backslash in the last position has nothing to escape and is kept as it is.
        if (c == '\\' && i + 1 < end) {
            const char next = line[i + 1];
            if (next == 'n' || next == 't' || next == '"' || (headerLine && next == '\\')) {
                text.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
                ++i;
                continue;
            }
        }
        text.push_back(c);
    }
    return text;
}

}  // namespace zorva::i18n
