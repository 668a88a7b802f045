// tests/support/child_process_win32.h
// A process the test starts and ends itself, so that tests of the process
// table, the startup catalogue and the registry cure never touch a process
// that is not theirs. It runs without a console and inherits no handles:
// Wine would otherwise keep a console host for it that holds the test
// runner's output open after the child ended. Ended (and waited for) when
// the object goes.
#pragma once

#include <windows.h>

#include <string>

namespace zorva::test {

class ChildProcess {
public:
    explicit ChildProcess(std::string commandLine)
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        started_ = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                                  &startup, &info_) != FALSE;
    }
    ~ChildProcess()
    {
        if (started_) {
            TerminateProcess(info_.hProcess, 0);
            WaitForSingleObject(info_.hProcess, 5000);
            CloseHandle(info_.hThread);
            CloseHandle(info_.hProcess);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return started_; }
    DWORD Id() const { return info_.dwProcessId; }
    HANDLE Process() const { return info_.hProcess; }
    // The main thread's suspend count, read by suspending and resuming once.
    DWORD MainThreadSuspendCount() const
    {
        const DWORD previous = SuspendThread(info_.hThread);
        ResumeThread(info_.hThread);
        return previous;
    }

private:
    PROCESS_INFORMATION info_ = {};
    bool started_ = false;
};

// The command line of a copy of this test program at `path` (made here)
// repeating the quick test `filter` for ever: a child whose image no other
// process runs.
inline std::string RepeatingCopyOfThisTest(const std::string& path, const std::string& filter)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    CopyFileA(self, path.c_str(), FALSE);
    return "\"" + path + "\" --gtest_filter=" + filter + " --gtest_repeat=-1";
}

}  // namespace zorva::test
