// core/startup/app_framework.h
// The small application framework the program runs on: one application
// object per process whose InitInstance decides whether the message loop runs
// and whose ExitInstance gives the process exit code.
#pragma once

#include <windows.h>

namespace zorva {

class AppFramework {
public:
    virtual ~AppFramework() = default;

    // Runs InitInstance; when it returns true, the message loop until WM_QUIT;
    // then ExitInstance. Returns ExitInstance's code.
    int Run();

protected:
    // True when the run continues in the message loop.
    virtual bool InitInstance() = 0;
    // The exit sequence; returns the process exit code.
    virtual int ExitInstance() = 0;
    // A message of the loop before it is dispatched: true when the
    // application handled it (a key of the main window, say).
    virtual bool PreTranslateMessage(MSG& /*message*/) { return false; }
    // The framework's save-all step before the main window closes.
    virtual void SaveAllModified() {}
};

}  // namespace zorva
