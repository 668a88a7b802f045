// common/ansi_case_win32.cpp
// The ANSI case rule as the platform lower-cases paths.
#include <windows.h>

#include "common/text_case.h"

namespace zorva {

void LowerCaseAnsi(char* text, size_t length)
{
    // CharLowerBuffA stops at nothing, so embedded zero bytes are safe.
    if (length > 0)
        CharLowerBuffA(text, static_cast<DWORD>(length));
}

}  // namespace zorva
