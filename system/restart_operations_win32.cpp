// system/restart_operations_win32.cpp
// The Win32 side of the deferred operations and of the restart offer.
#include <windows.h>

#include <cstring>

#include "util/platform_files_win32.h"
#include "common/report_sink.h"
#include "config/command_line/run_flags.h"
#include "system/restart_operations.h"
#include "util/catch_all.h"

namespace zorva::restart {
namespace {

// Each override is a thin call to the matching ANSI Win32 function. Tests derive from this class
// to replace single calls.
class Win32RestartPlatform : public RestartPlatform {
public:
    bool IsNtFamily() override { return zorva::IsNtFamily(); }
    uint32_t DriveType(const std::string& root) override
    {
        // An empty root passes null, which GetDriveTypeA takes as the current directory's drive.
        // This matches RootOf's empty result for a relative path.
        return GetDriveTypeA(root.empty() ? nullptr : root.c_str());
    }
    bool MoveWithFlags(const std::string& existing, const std::string& newName, uint32_t flags) override
    {
        // An empty new name passes null. Together with delay-until-reboot, that registers a
        // deletion.
        return MoveFileExA(existing.c_str(), newName.empty() ? nullptr : newName.c_str(), flags) != FALSE;
    }
    bool ShortPath(const std::string& path, std::string* shortPath) override
    {
        char buffer[MAX_PATH];
        const DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
        // A result of MAX_PATH or more is the buffer size the name would need, not a name, so it
        // is refused like a failure. A path that does not exist has no short form, which is why
        // Schedule9x creates the target first.
        if (length == 0 || length >= MAX_PATH)
            return false;
        shortPath->assign(buffer, length);
        return true;
    }
    bool CreateEmptyFile(const std::string& path) override
    {
        HANDLE file =
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(file);
        return true;
    }
    std::string ToOem(const std::string& text) override
    {
        // CharToOemA writes one byte for each input byte, so text.size() + 1 holds the result and
        // its terminator. strlen then trims the string to the converted text.
        std::string oem(text.size() + 1, '\0');
        CharToOemA(text.c_str(), &oem[0]);
        oem.resize(std::strlen(oem.c_str()));
        return oem;
    }
    std::string WindowsFolder() override
    {
        char buffer[MAX_PATH];
        const UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
        return length == 0 || length >= MAX_PATH ? std::string() : std::string(buffer, length);
    }
    bool EditMappedFile(const std::string& path, size_t extra, size_t (*edit)(char*, size_t, size_t, const void*),
                        const void* context) override
    {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const DWORD length = GetFileSize(file, nullptr);
        bool edited = false;
        // The check keeps length + extra below 2 GiB, so the capacity fits the single DWORD size
        // passed to CreateFileMappingA.
        if (length != INVALID_FILE_SIZE && length < 0x7FFFFFFFu - extra) {
            const size_t capacity = length + extra;
            HANDLE mapping =
                CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(capacity), nullptr);
            if (mapping != nullptr) {
                char* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, capacity));
                if (view != nullptr) {
                    const size_t newLength = edit(view, length, capacity, context);
                    // The view and the mapping are closed before the truncation, because
                    // SetEndOfFile fails while a mapped view of the file is open.
                    UnmapViewOfFile(view);
                    CloseHandle(mapping);
                    mapping = nullptr;
                    // Mapping grew the file to the capacity: cut it back.
                    edited = SetFilePointer(file, static_cast<LONG>(newLength), nullptr, FILE_BEGIN) !=
                                 INVALID_SET_FILE_POINTER &&
                             SetEndOfFile(file);
                }
                // This is reached with a live mapping only when MapViewOfFile failed. In that case
                // edited stays false.
                if (mapping != nullptr)
                    CloseHandle(mapping);
            }
        }
        CloseHandle(file);
        return edited;
    }
};

// Set through SetWantRebootSender. While it is null, SendWantReboot does nothing, even in pipe
// mode.
void (*g_wantRebootSender)() = nullptr;

// Lives on RunAndWait's stack. It stays valid for the thread because RunAndWait waits for the
// thread to end before returning.
struct AskStart {
    void (*ask)(RestartOfferHooks*);
    RestartOfferHooks* hooks;
};

DWORD WINAPI AskThread(void* parameter)
{
    AskStart* start = static_cast<AskStart*>(parameter);
    CallCatchingAll(ZORVA_ENTRY_POINT("restart offer thread", -1), [start] { start->ask(start->hooks); });
    return 0;
}

class Win32RestartOfferHooks : public RestartOfferHooks {
public:
    bool HasControllerPipe() override { return !config::RunFlags().pipeName.empty(); }
    void SendWantReboot() override
    {
        if (g_wantRebootSender != nullptr)
            g_wantRebootSender();
    }
    bool TakeOfferMutex() override
    {
        // CreateMutexA opens the mutex if another process already created it. A zero-millisecond
        // wait then shows whether that process holds it. WAIT_ABANDONED counts as taken, since
        // ownership passes on when a holder ended without releasing.
        mutex_ = CreateMutexA(nullptr, FALSE, kRestartMutexName);
        if (mutex_ == nullptr)
            return false;
        const DWORD waited = WaitForSingleObject(mutex_, 0);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
            return true;
        CloseHandle(mutex_);
        mutex_ = nullptr;
        return false;
    }
    void ReleaseOfferMutex() override
    {
        // Does nothing when the mutex was not taken, so a call after a failed TakeOfferMutex is
        // harmless.
        if (mutex_ == nullptr)
            return;
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
        mutex_ = nullptr;
    }
    void RunAndWait(void (*ask)(RestartOfferHooks*)) override
    {
        AskStart start{ask, this};
        HANDLE thread = CreateThread(nullptr, 0, &AskThread, &start, 0, nullptr);
        // When no thread can be created, the question is asked on the calling thread, so the offer
        // still happens.
        if (thread == nullptr) {
            ask(this);
            return;
        }
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    bool AskRestart(const std::string& text) override
    {
        // No is passed as the default answer, and only an explicit Yes returns true.
        return Reports().Prompt(YesNoQuestion(text, kAnswerNo)) == kAnswerYes;
    }
    void Reboot() override
    {
        HANDLE token = nullptr;
        // SeShutdownPrivilege is enabled when the token allows it. ExitWindowsEx is still called
        // when the token cannot be opened or the privilege cannot be looked up.
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
            TOKEN_PRIVILEGES privileges{};
            privileges.PrivilegeCount = 1;
            privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
                AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
            CloseHandle(token);
        }
        ExitWindowsEx(EWX_REBOOT, kRebootReason);
    }

private:
    HANDLE mutex_ = nullptr;
};

}  // namespace

// Function-local statics are built on first use and shared by every caller.
RestartPlatform& DefaultRestartPlatform()
{
    static Win32RestartPlatform platform;
    return platform;
}

RestartOfferHooks& DefaultRestartOfferHooks()
{
    static Win32RestartOfferHooks hooks;
    return hooks;
}

void SetWantRebootSender(void (*send)())
{
    g_wantRebootSender = send;
}

bool ScheduleAtRestart(const std::string& existing, const std::string& newName)
{
    // Uses the real platform and the plain shield, which takes nothing and has nothing pending.
    return ScheduleAtRestart(existing, newName, DefaultRestartPlatform(), PlainRestartShield());
}

bool OfferRestartAtExit()
{
    return OfferRestartAtExit(PlainRestartShield(), DefaultRestartOfferHooks());
}

}  // namespace zorva::restart
