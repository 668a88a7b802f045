// core/startup/updater_launch_win32.cpp
#include "core/startup/updater_launch_win32.h"

#include "util/catch_all.h"

namespace zorva {

UpdaterLaunch::~UpdaterLaunch()
{
    Wait();
}

// Refuses while a thread runs. Otherwise it takes over the path, window and message for the new
// start. If the thread cannot be created, the window still gets the done message, with wParam 0,
// and the call still returns true.
bool UpdaterLaunch::Start(const std::string& updaterPath, HWND notify, UINT doneMessage)
{
    if (running_)
        return false;
    Wait();  // a finished start is discarded
    path_ = updaterPath;
    notify_ = notify;
    doneMessage_ = doneMessage;
    // This is set before the thread exists. If it were set after `CreateThread`, a fast thread
    // could clear it first and leave it true for good.
    running_ = true;
    thread_ = CreateThread(nullptr, 0, &UpdaterLaunch::ThreadEntry, this, 0, nullptr);
    if (thread_ == nullptr) {
        running_ = false;
        PostMessageA(notify_, doneMessage_, 0, 0);
        return true;
    }
    return true;
}

void UpdaterLaunch::Wait()
{
    if (thread_ == nullptr)
        return;
    // The destructor relies on this blocking join, so the thread never touches a destroyed object.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
}

DWORD WINAPI UpdaterLaunch::ThreadEntry(void* context)
{
    auto* self = static_cast<UpdaterLaunch*>(context);
    // The lambda yields 1 when the process was created and 0 otherwise, and `started` becomes the
    // wParam of the done message.
    const int started = CallCatchingAll(ZORVA_ENTRY_POINT("updater launch", 0), 0, [self] {
        // The quotes keep a path with spaces as one argument. `CreateProcessA` may write into the
        // command line, so a writable buffer is passed.
        std::string commandLine = "\"" + self->path_ + "\" /GO";
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process{};
        // A damaged file must not bring up the system's own error box.
        const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        const BOOL ok = CreateProcessA(self->path_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                       nullptr, &startup, &process);
        SetErrorMode(oldMode);
        if (!ok)
            return 0;
        // Both handles are closed at once; the updater is not waited for.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return 1;
    });
    // This is cleared before posting, so the window handling the message already sees `Running()`
    // false and may start again.
    self->running_ = false;
    PostMessageA(self->notify_, self->doneMessage_, static_cast<WPARAM>(started), 0);
    return 0;
}

}  // namespace zorva
