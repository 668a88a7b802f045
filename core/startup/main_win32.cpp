// core/startup/main_win32.cpp
// The process entry: one application object runs the whole run.
#include <windows.h>

#include "core/startup/app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    zorva::CZorva32wApp app;
    return app.Run();
}
