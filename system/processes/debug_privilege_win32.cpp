// system/processes/debug_privilege_win32.cpp
#include "system/processes/debug_privilege_win32.h"

namespace zorva::processes {

ScopedDebugPrivilege::ScopedDebugPrivilege()
{
    // Without a token nothing is adjusted, and the destructor then has nothing to restore or
    // close.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_)) {
        token_ = nullptr;
        return;
    }
    TOKEN_PRIVILEGES enabled = {};
    enabled.PrivilegeCount = 1;
    enabled.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges fills previous_ with the privilege's state before the change, which
    // the destructor hands back to undo exactly this change.
    DWORD previousLength = 0;
    // AdjustTokenPrivileges succeeds for a privilege the token lacks and
    // says so only through the last error.
    adjusted_ = LookupPrivilegeValueA(nullptr, "SeDebugPrivilege", &enabled.Privileges[0].Luid) &&
                AdjustTokenPrivileges(token_, FALSE, &enabled, sizeof previous_, &previous_, &previousLength) &&
                GetLastError() == ERROR_SUCCESS;
}

ScopedDebugPrivilege::~ScopedDebugPrivilege()
{
    // Only an adjustment that fully succeeded is undone; the token handle is closed after that.
    if (adjusted_)
        AdjustTokenPrivileges(token_, FALSE, &previous_, 0, nullptr, nullptr);
    if (token_)
        CloseHandle(token_);
}

}  // namespace zorva::processes
