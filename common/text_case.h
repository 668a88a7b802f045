// common/text_case.h
// Texts compared and lower-cased without regard to case, by one of three
// rules; each caller names the one its texts need:
//  - ASCII: only A-Z and a-z have a case, every other byte is itself. Keys,
//    option names, file names the program makes, paths compared the way the
//    engine's services compare them: the answer never depends on the user's
//    code page or locale.
//  - ANSI: the platform's rules for paths in the ANSI code page (CharLowerA;
//    the C runtime's tolower in its current locale where there is none). The
//    walk, its exclusions and the controller's folder texts.
//  - Locale: the C runtime's tolower in its current locale (the program sets
//    the user's locale at its start). Temporary-file names, text signatures.
// Platform-independent (the ANSI rule has a Win32 variant).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorva {

// ASCII.
inline char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string LowerAscii(std::string text);
bool EqualsIgnoreCase(std::string_view left, std::string_view right);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

// ANSI.
// Lower-cases `length` bytes of `text` in place; zero bytes among them are kept.
void LowerCaseAnsi(char* text, size_t length);
std::string LowerAnsi(std::string text);
bool EqualsIgnoreAnsiCase(const std::string& left, const std::string& right);

// Locale.
bool EqualsIgnoreLocaleCase(std::string_view left, std::string_view right);
bool StartsWithIgnoreLocaleCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreLocaleCase(std::string_view text, std::string_view suffix);

}  // namespace zorva
