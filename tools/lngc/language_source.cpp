// tools/lngc/language_source.cpp
#include "tools/lngc/language_source.h"

#include <cctype>
#include <cstring>

#include "i18n/builtin_messages.h"
#include "i18n/message_format.h"
#include "i18n/message_table.h"
#include "tools/lngc/codepage.h"

namespace zorva::lngc {

namespace {

// Casting to unsigned char keeps std::isspace defined for bytes above 127. An all-blank input
// yields an empty string.
std::string Trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Reads a quoted value with C-like escapes; false with a reason on error.
bool Unquote(const std::string& value, std::string* text, std::string* reason)
{
    // At least two characters are needed for the opening and closing quote, so `""` is an empty
    // text.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        *reason = "the value must be in double quotes";
        return false;
    }
    std::string result;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        char c = value[i];
        if (c == '"') {
            *reason = "a quote inside the text must be written \\\"";
            return false;
        }
        if (c == '\\') {
            // The escaped character must come before the closing quote. For `"a\"` (size 4) the
            // backslash is at i=2, and 2+2 >= 4 reports a lone backslash.
            if (i + 2 >= value.size()) {
                *reason = "the text ends with a lone backslash";
                return false;
            }
            const char next = value[++i];
            switch (next) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case '"':
                    c = '"';
                    break;
                case '\\':
                    c = '\\';
                    break;
                default:
                    *reason = std::string("unknown escape \\") + next;
                    return false;
            }
        }
        result.push_back(c);
    }
    *text = result;
    return true;
}

// Produces exactly the four escapes that Unquote reads, so its output, put in quotes, reads back
// as the same text.
std::string EscapeForSource(const std::string& utf8)
{
    std::string out;
    for (char c : utf8) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// Accepts one to three decimal digits, 0..999, with leading zeros allowed: "007" gives 7, and the
// duplicate check then treats it the same as "7".
bool ParseNumber(const std::string& key, uint32_t* number)
{
    if (key.empty() || key.size() > 3) return false;
    uint32_t value = 0;
    for (char c : key) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    *number = value;
    return true;
}

}  // namespace

std::vector<std::string> PrintfConversions(const std::string& text)
{
    return i18n::PrintfConversions(text);
}

bool ParseLanguageSource(const std::string& source, LanguageContent* content,
                         std::vector<std::string>* errors)
{
    // The result is built in a local and copied out only when there are no errors, so `content` is
    // unchanged on failure.
    LanguageContent result;
    // Both keyboard rows start as the built-in rows, which makes the keyboard keys optional.
    result.keyboardRows[0] = i18n::kBuiltInKeyboardRow;
    result.keyboardRows[1] = i18n::kBuiltInShiftedKeyboardRow;
    bool haveName = false;
    // Holds the line on which each message was given. Line numbers start at 1, so 0 means the
    // message has not been given yet.
    std::vector<int> definedOnLine(i18n::kMessageCount, 0);
    errors->clear();

    size_t start = 0;
    // Using `<=` runs one more pass after the last newline, so a final line without '\n' is still
    // read. A trailing '\n' yields an empty last line, which is skipped.
    for (int lineNumber = 1; start <= source.size(); ++lineNumber) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        const std::string line = Trim(source.substr(start, end - start));
        start = end + 1;
        // A line is a comment only when '#' is its first non-blank character.
        if (line.empty() || line[0] == '#') continue;

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        // The split is at the first '=', so the quoted text may itself contain '='.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            errors->push_back(where + "expected: key = \"text\"");
            continue;
        }
        const std::string key = Trim(line.substr(0, equals));
        std::string text, reason;
        if (!Unquote(Trim(line.substr(equals + 1)), &text, &reason)) {
            errors->push_back(where + reason);
            continue;
        }
        uint32_t number = 0;
        // A repeated language line replaces the earlier name, because there is no record of it
        // having been given.
        if (key == "language") {
            std::string oem;
            if (!FromUtf8(text, CodePage::kOem850, &oem)) {
                errors->push_back(where + "the language name has a character outside code page 850");
            } else if (oem.size() > i18n::kLanguageNameMax) {
                errors->push_back(where + "the language name is longer than 31 characters");
            } else {
                result.name = oem;
                haveName = true;
            }
        } else if (key == "keyboard" || key == "keyboard-shifted") {
            std::string row;
            // Code page 1252 is one byte per character, so the byte count is the character count.
            if (!FromUtf8(text, CodePage::kWindows1252, &row) || row.size() != i18n::kKeyboardRowLength) {
                errors->push_back(where + "a keyboard row has exactly 53 characters of code page 1252");
            } else {
                result.keyboardRows[key == "keyboard" ? 0 : 1] = row;
            }
        } else if (ParseNumber(key, &number) && number < i18n::kMessageCount) {
            if (definedOnLine[number] != 0) {
                errors->push_back(where + "message " + std::to_string(number) +
                                  " was already given on line " + std::to_string(definedOnLine[number]));
                continue;
            }
            // The line is recorded before the text is checked. A message whose text is rejected
            // therefore reports only its own error, not also "missing".
            definedOnLine[number] = lineNumber;
            std::string converted;
            // An entry with maxLength 64 allows 64 characters; any other value allows 127.
            const uint32_t limit = i18n::kBuiltInMessages[number].maxLength == 64 ? 64 : 127;
            if (!FromUtf8(text, CodePage::kWindows1252, &converted)) {
                errors->push_back(where + "message " + std::to_string(number) +
                                  " has a character outside code page 1252");
            } else if (converted.size() > limit) {
                errors->push_back(where + "message " + std::to_string(number) + " has " +
                                  std::to_string(converted.size()) + " characters, at most " +
                                  std::to_string(limit) + " fit");
            } else if (PrintfConversions(converted) !=
                       PrintfConversions(i18n::kBuiltInMessages[number].text)) {
                errors->push_back(where + "message " + std::to_string(number) +
                                  " must keep the placeholders of the English text in the same order");
            } else {
                result.texts[number] = converted;
            }
        } else {
            errors->push_back(where + "unknown key \"" + key + "\"");
        }
    }

    if (!haveName) errors->push_back("the source has no language = \"...\" line");
    // Messages whose English text is empty are reserved and may be left out. Their text stays
    // empty.
    for (uint32_t n = 0; n < i18n::kMessageCount; ++n) {
        if (definedOnLine[n] == 0 && i18n::kBuiltInMessages[n].text[0] != '\0') {
            errors->push_back("message " + std::to_string(n) + " is missing");
        }
    }
    // Every line is checked before this point, so a single run reports all problems.
    if (!errors->empty()) return false;
    *content = result;
    return true;
}

// Writes the keys and escapes that ParseLanguageSource reads. Built-in texts are converted from
// code page 1252 to UTF-8 because sources are UTF-8.
std::string EnglishTemplate()
{
    std::string out =
        "# English texts of the message table: the starting point of a translation.\n"
        "# Each entry: number = \"text\"; the comment above it gives the name and how\n"
        "# many characters fit. See docs/translating.md.\n\n"
        "language = \"English\"\n"
        "keyboard = \"" +
        EscapeForSource(i18n::kBuiltInKeyboardRow) +
        "\"\n"
        "keyboard-shifted = \"" +
        EscapeForSource(i18n::kBuiltInShiftedKeyboardRow) + "\"\n\n";
    // Only the rows listed in kMessageRows appear, each preceded by a comment with its name and
    // length limit.
    for (uint32_t i = 0; i < i18n::kMessageRowCount; ++i) {
        const i18n::MessageRow& row = i18n::kMessageRows[i];
        out += "# " + std::to_string(row.number) + " " + row.name + ", at most " +
               std::to_string(row.maxLength == 64 ? 64 : 127) + "\n";
        out += std::to_string(row.number) + " = \"" +
               EscapeForSource(ToUtf8(row.text, CodePage::kWindows1252)) + "\"\n";
    }
    return out;
}

}  // namespace zorva::lngc
