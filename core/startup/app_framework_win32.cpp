// core/startup/app_framework_win32.cpp
#include <windows.h>

#include "core/startup/app_framework.h"

namespace zorva {

int AppFramework::Run()
{
    if (InitInstance()) {
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return ExitInstance();
}

}  // namespace zorva
