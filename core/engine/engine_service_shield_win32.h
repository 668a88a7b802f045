// core/engine/engine_service_shield_win32.h
// The self-protection file interface as the engine services use it. The
// protection driver can reach files that malware hides; without it the
// plain Win32 calls are a complete substitute, and that is the default.
// Tests replace it to see what the delete service asks for.
#pragma once

#include <windows.h>

namespace zorva::engine {

class ServiceShieldFiles {
public:
    virtual ~ServiceShieldFiles() = default;
    virtual HANDLE Create(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD flags)
    {
        return CreateFileA(name, access, share, nullptr, disposition, flags, nullptr);
    }
    virtual BOOL Delete(const char* name) { return DeleteFileA(name); }
};

ServiceShieldFiles& ShieldFiles();
// Installs `shield` (not owned; null restores the plain one).
void SetShieldFiles(ServiceShieldFiles* shield);

}  // namespace zorva::engine
