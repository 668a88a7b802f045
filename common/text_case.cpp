// common/text_case.cpp
#include "common/text_case.h"

#include <cctype>

namespace zorva {
namespace {

// The byte is cast to unsigned char first, because tolower is undefined for negative values other
// than EOF, and bytes above 0x7F are negative where char is signed.
char LocaleLower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

// Takes the text by value and returns the changed copy, so the caller's string is not modified.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}

bool EqualsIgnoreCase(std::string_view left, std::string_view right)
{
    // The size test makes the prefix test a full comparison: "abc" and "ABC" are equal, while
    // "abc" and "ABCD" fail on size alone.
    return left.size() == right.size() && StartsWithIgnoreCase(left, right);
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[i]) != AsciiLower(prefix[i]))
            return false;
    }
    return true;
}

std::string LowerAnsi(std::string text)
{
    // Passes the full size rather than stopping at a terminator, so zero bytes inside the text are
    // kept and compared too.
    LowerCaseAnsi(text.data(), text.size());
    return text;
}

bool EqualsIgnoreAnsiCase(const std::string& left, const std::string& right)
{
    // Comparing the sizes first avoids making two lower-cased copies for texts that cannot be
    // equal.
    return left.size() == right.size() && LowerAnsi(left) == LowerAnsi(right);
}

bool EqualsIgnoreLocaleCase(std::string_view left, std::string_view right)
{
    return left.size() == right.size() && StartsWithIgnoreLocaleCase(left, right);
}

bool StartsWithIgnoreLocaleCase(std::string_view text, std::string_view prefix)
{
    // An empty prefix matches any text.
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (LocaleLower(text[i]) != LocaleLower(prefix[i]))
            return false;
    }
    return true;
}

bool EndsWithIgnoreLocaleCase(std::string_view text, std::string_view suffix)
{
    // Compares the last suffix-length bytes of the text, so an empty suffix matches any text.
    return text.size() >= suffix.size() && EqualsIgnoreLocaleCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace zorva
