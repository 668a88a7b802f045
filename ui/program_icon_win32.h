// ui/program_icon_win32.h
// The program's icon from its own resources, at the system's large or small
// icon size, and a window's title-bar icons set from it.
#pragma once

#include <windows.h>

#include "resources/ProgramRes.h"

namespace zorva::ui {

inline HICON ProgramIcon(bool small)
{
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON,
                                         GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON),
                                         GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON), 0));
}

inline void SetProgramIcons(HWND window)
{
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(false)));
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(true)));
}

}  // namespace zorva::ui
