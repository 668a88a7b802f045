// config/command_line/ascii_text.h
// Case-insensitive comparison of option texts. Options are ASCII; the C
// locale's case rules would change with the user's locale, these do not.
// Platform-independent.
#pragma once

#include <cstddef>

namespace zorva::config {

inline char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first `count` characters equal, ignoring case (a shorter text differs).
inline bool StartsEqualNoCase(const char* text, const char* name, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (AsciiUpper(text[i]) != AsciiUpper(name[i]))
            return false;
        if (text[i] == '\0')
            return true;
    }
    return true;
}

inline bool EqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (AsciiUpper(*a) != AsciiUpper(*b))
            return false;
        if (*a == '\0')
            return true;
    }
}

}  // namespace zorva::config
