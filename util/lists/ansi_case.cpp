// util/lists/ansi_case.cpp
// Lower-casing for the walk matcher where there is no CharLowerA: the C
// runtime's tolower in its current locale.
#include <cctype>

#include "util/lists/mask_match.h"

void LowerCaseAnsi(char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
}
