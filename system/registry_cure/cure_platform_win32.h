// system/registry_cure/cure_platform_win32.h
// The registry cure's seams over a real Windows, owned together: the
// registry and file tests of the startup catalogue, the system directory and
// file deletion, the process table, and ws2_32.dll's provider functions.
#pragma once

#include <memory>

#include "system/registry_cure/registry_cure.h"

namespace zorva::registry_cure {

std::unique_ptr<CureFiles> CreateWin32CureFiles();
std::unique_ptr<CureProcesses> CreateWin32CureProcesses();
std::unique_ptr<WinsockProviders> CreateWin32WinsockProviders();

class Win32CurePlatform {
public:
    Win32CurePlatform();
    ~Win32CurePlatform();
    Win32CurePlatform(const Win32CurePlatform&) = delete;
    Win32CurePlatform& operator=(const Win32CurePlatform&) = delete;

    RegistryCurePlatform Parts() const;

private:
    std::unique_ptr<startup::StartupRegistry> registry_;
    std::unique_ptr<startup::StartupFiles> files_;
    std::unique_ptr<CureFiles> system_;
    std::unique_ptr<CureProcesses> processes_;
    std::unique_ptr<WinsockProviders> winsock_;
};

}  // namespace zorva::registry_cure
