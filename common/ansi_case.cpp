// common/ansi_case.cpp
// The ANSI case rule where there is no CharLowerA: the C runtime's tolower in
// its current locale.
#include <cctype>

#include "common/text_case.h"

namespace zorva {

void LowerCaseAnsi(char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
}

}  // namespace zorva
