// core/startup/app_framework_win32.cpp
#include <windows.h>

#include "core/startup/app_framework.h"
#include "ui/splash_window_win32.h"

namespace zorva {

int AppFramework::Run()
{
    if (InitInstance()) {
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            if (ui::CSplashWnd::EndsSplash(message))
                continue;  // the input that ends the splash reaches no window
            if (PreTranslateMessage(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return ExitInstance();
}

}  // namespace zorva
