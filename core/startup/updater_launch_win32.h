// core/startup/updater_launch_win32.h
// Starts the updater ("zorvaupw.exe /GO") on a short-lived thread of its own,
// so a slow start never blocks the window, and tells the window when the
// start is over (the message `doneMessage`, wParam 1 when it started). One start at
// a time: a second one while the first runs is refused.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

namespace zorva {

class UpdaterLaunch {
public:
    ~UpdaterLaunch();
    // False when a start is under way.
    bool Start(const std::string& updaterPath, HWND notify, UINT doneMessage);
    bool Running() const { return running_; }
    // Waits for a start that is under way (at exit).
    void Wait();

private:
    static DWORD WINAPI ThreadEntry(void* self);

    std::string path_;
    HWND notify_ = nullptr;
    UINT doneMessage_ = 0;
    HANDLE thread_ = nullptr;
    std::atomic<bool> running_{false};
};

}  // namespace zorva
