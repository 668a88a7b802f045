// config/invalid_lines.cpp
#include "config/invalid_lines.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "config/ini_tokenizer.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::config {
namespace {

// Keys whose values are passwords. A rejected line of one of them reaches the
// log, so its value is replaced before the line is kept.
const char* const kSecretKeys[] = {"Password", "ProxyPassword", "UrlPassword"};
constexpr const char kHiddenValue[] = " = <hidden>";

// Only the first token decides. When it equals a secret key in any case, the rest of the line is
// dropped, so "proxypassword = x" becomes "proxypassword = <hidden>" with the key as tokenized. A
// line with no tokens passes unchanged.
std::string WithoutSecrets(const std::string& text)
{
    IniLineTokens tokens;
    TokenizeIniLine(text, &tokens);
    if (tokens.tokens.empty())
        return text;
    for (const char* key : kSecretKeys) {
        if (EqualsIgnoreCase(tokens.tokens[0], key))
            return tokens.tokens[0] + kHiddenValue;
    }
    return text;
}

}  // namespace

// One list for the whole process, created on the first call and shared by every caller.
zvList& InvalidLineList()
{
    static zvList list(false);
    return list;
}

void AddInvalidLine(int lineNumber, const std::string& text)
{
    InvalidLine line;
    // The zeroing also supplies the terminator. strncpy copies at most kMaxInvalidLineText
    // characters into a buffer one longer, so longer text is cut and still ends in a zero byte.
    std::memset(&line, 0, sizeof line);  // whole-record equality needs defined padding
    line.lineNumber = lineNumber;
    std::strncpy(line.text, WithoutSecrets(text).c_str(), kMaxInvalidLineText);
    zvList& list = InvalidLineList();
    // The comparison covers the whole record's bytes, so the same number with the same (already
    // hidden) text is stored once, while the same text at another number is kept.
    if (!list.Contains(&line, sizeof line))
        list.Append(&line, sizeof line);
}

std::string FormatInvalidLineReport(const InvalidLine& line)
{
    const char* format = "%s %u: '%s'. %s";
    const char* invalidLine = i18n::Message(i18n::kMsgInvalidIniLine);
    const char* willRestore = i18n::Message(i18n::kMsgWillRestoreDefault);
    // The first call only measures. The buffer gets one extra byte for the terminator, and the
    // returned string leaves that byte out.
    int length = std::snprintf(nullptr, 0, format, invalidLine, static_cast<unsigned>(line.lineNumber), line.text,
                               willRestore);
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), format, invalidLine, static_cast<unsigned>(line.lineNumber), line.text,
                  willRestore);
    return std::string(text.data(), static_cast<size_t>(length));
}

}  // namespace zorva::config
