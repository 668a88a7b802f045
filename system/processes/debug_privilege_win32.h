// system/processes/debug_privilege_win32.h
// The debug privilege, enabled for a scope: with it an administrator's
// process opens the processes of services and other users too, so their
// modules can be listed. When the scope ends the privilege is put back as it
// was; a token that does not hold it is left alone.
#pragma once

#include <windows.h>

namespace zorva::processes {

class ScopedDebugPrivilege {
public:
    ScopedDebugPrivilege();
    ~ScopedDebugPrivilege();
    ScopedDebugPrivilege(const ScopedDebugPrivilege&) = delete;
    ScopedDebugPrivilege& operator=(const ScopedDebugPrivilege&) = delete;

private:
    HANDLE token_ = nullptr;
    TOKEN_PRIVILEGES previous_ = {};
    bool adjusted_ = false;
};

}  // namespace zorva::processes
