// tools/lngc/language_writer.cpp
#include "tools/lngc/language_writer.h"

#include "tools/lngc/splay_encoder.h"

namespace zorva::lngc {

// A backslash not followed by n, t or '"' is written unchanged, including one at the end, where
// `next` is '\0'.
bool QuoteMessageText(const std::string& text, std::string* line)
{
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Body lines end in CR LF, and a carriage return or zero byte inside a text cannot be
        // written so that it reads back the same.
        if (c == '\r' || c == '\0') return false;
        if (c == '\\') {
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            // The reader turns \n, \t and \" into escapes and has no escape
            // for a backslash itself.
            if (next == 'n' || next == 't' || next == '"') return false;
        }
        if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '"') {
            quoted += "\\\"";
        } else {
            quoted.push_back(c);
        }
    }
    quoted.push_back('"');
    *line = quoted;
    return true;
}

std::string QuoteHeaderText(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        // Unlike message lines, header lines escape the backslash itself as \\.
        if (c == '\\' || c == '"') quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

bool RenderBody(const LanguageContent& content, std::string* body, std::string* error)
{
    std::string text;
    // The five header lines always come in this order: the two keyboard rows, the two help file
    // names, then the name.
    const std::string lines[i18n::kBodyHeaderLines] = {
        QuoteHeaderText(content.keyboardRows[0]), QuoteHeaderText(content.keyboardRows[1]),
        QuoteHeaderText(content.helpFileNames[0]), QuoteHeaderText(content.helpFileNames[1]),
        QuoteHeaderText(content.name)};
    for (const std::string& line : lines) text += line + "\r\n";
    // The marker follows the header lines. Then comes one line per message in number order; an
    // empty text is written as "".
    text += std::string(i18n::kOwnSectionMarker) + "\r\n";
    for (uint32_t n = 0; n < i18n::kMessageCount; ++n) {
        std::string line;
        if (!QuoteMessageText(content.texts[n], &line)) {
            *error = "message " + std::to_string(n) +
                     ": a carriage return, a zero byte or a backslash before n, t or \" cannot be written";
            return false;
        }
        text += line + "\r\n";
    }
    *body = text;
    return true;
}

// The header is made from the name and version, and the compressed body follows it directly.
std::vector<uint8_t> BuildLanguageFile(const std::string& name, const std::string& body, uint32_t version)
{
    const i18n::LanguageHeader header = i18n::MakeLanguageHeader(name, version);
    std::vector<uint8_t> file(header.begin(), header.end());
    const std::vector<uint8_t> compressed = CompressBody(body);
    file.insert(file.end(), compressed.begin(), compressed.end());
    return file;
}

}  // namespace zorva::lngc
