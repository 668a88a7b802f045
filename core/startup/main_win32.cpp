// core/startup/main_win32.cpp
// The process entry: one application object runs the whole run.
#include <windows.h>

#include <memory>

#include "core/startup/app.h"
#include "core/startup/exit_code.h"
#include "util/catch_all.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // A run that broke off could not examine everything it was asked to.
    constexpr int kBrokenOff = static_cast<int>(zorva::kRunNotExamined);
    // The object lives outside the body the catch-all runs: the report of an
    // exception that escaped the run goes to the log and through the prompt
    // routine the object installed, so it must still be there.
    std::unique_ptr<zorva::CZorva32wApp> app;
    const int exitCode = zorva::CallCatchingAll(ZORVA_ENTRY_POINT("process entry", -1), kBrokenOff, [&app] {
        app = std::make_unique<zorva::CZorva32wApp>();
        const int code = app->Run();
        app.reset();
        return code;
    });
    if (app == nullptr)
        return exitCode;
    // The run broke off: the exit code keeps what it found so far. The object
    // is left as it is, since its threads may still use it; they end with the
    // process.
    const int found = static_cast<int>(zorva::ExitCodeFromResultMask(app->RunResultMask()));
    static_cast<void>(app.release());
    return exitCode | found;
}
