// util/lists/ansi_case_win32.cpp
// Lower-casing for the walk matcher, as the platform does it for paths.
#include <windows.h>

#include "util/lists/mask_match.h"

void LowerCaseAnsi(char* text, size_t length)
{
    // CharLowerBuffA stops at nothing, so embedded zero bytes are safe.
    if (length > 0)
        CharLowerBuffA(text, static_cast<DWORD>(length));
}
