// config/ini_tokenizer.cpp
#include "config/ini_tokenizer.h"

#include "config/settings_limits.h"

namespace zorva::config {
namespace {

bool IsBlank(char c)
{
    // The cast to unsigned char keeps bytes from 128 up, such as those of UTF-8 text, out of the
    // blanks; only control characters, space and comma count.
    return static_cast<unsigned char>(c) <= 32 || c == ',';
}

std::string WithoutQuotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '"')
            out += c;
    }
    return out;
}

}  // namespace

bool IsIniSectionHeader(const IniLineTokens& line)
{
    return !line.tokens.empty() && !line.tokens[0].empty() && line.tokens[0][0] == '[';
}

bool IsIniSection(const IniLineTokens& header, std::string_view name)
{
    // The whole token, brackets included, must equal the name, so callers pass it as "[Common]".
    return header.tokens.size() == 1 && EqualsIgnoreCase(header.tokens[0], name);
}

void TokenizeIniLine(std::string_view line, IniLineTokens* out)
{
    out->tokens.clear();
    out->overflow = false;
    bool keySeparatorSeen = false;
    size_t at = 0;
    // The main loop sets the flag when it steps over the first '=', and from then on '=' stays
    // inside tokens.
    auto isSeparator = [&](char c) { return IsBlank(c) || (c == '=' && !keySeparatorSeen); };

    while (at < line.size()) {
        char c = line[at];
        if (isSeparator(c)) {
            if (c == '=')
                keySeparatorSeen = true;
            ++at;
            continue;
        }
        std::string token;
        if (c == '"') {
            // A quoted token is taken verbatim up to the closing quote, so it holds no quote
            // itself; with no closing quote it runs to the line's end.
            size_t close = line.find('"', at + 1);
            size_t end = close == std::string_view::npos ? line.size() : close;
            token = std::string(line.substr(at + 1, end - at - 1));
            at = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            size_t end = at;
            while (end < line.size() && !isSeparator(line[end])) {
                if (line[end] == ';')
                    return;  // a comment: this token and the rest of the line are dropped
                ++end;
            }
            // Quotes inside an unquoted token are stripped, so ab"c yields abc.
            token = WithoutQuotes(line.substr(at, end - at));
            at = end;
        }
        // The limit is checked before the push, so exactly kMaxTokensPerLine tokens pass and only
        // a further token sets overflow.
        if (out->tokens.size() == kMaxTokensPerLine) {
            out->overflow = true;
            return;
        }
        out->tokens.push_back(std::move(token));
    }
}

std::vector<std::string> SplitIniLines(std::string_view bytes)
{
    constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    std::vector<std::string> lines;
    size_t start = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        char c = bytes[at];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(bytes.substr(start, at - start));
            // CR LF counts as one line end, while CR CR or LF LF leaves an empty line between
            // them. A final line without an end is still kept, and a trailing end adds no empty
            // line.
            if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
                ++at;
            start = at + 1;
        }
        ++at;
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

}  // namespace zorva::config
