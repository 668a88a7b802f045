// system/registry_cure/cure_platform_win32.cpp
#include <windows.h>

#include "system/registry_cure/cure_platform_win32.h"

#include "system/processes/process_table_win32.h"
#include "system/startup_catalogue/startup_platform_win32.h"

namespace zorva::registry_cure {
namespace {

class Win32CureFiles : public CureFiles {
public:
    bool SystemDirectory(std::string* folder) override
    {
        char buffer[MAX_PATH];
        const UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
        // GetSystemDirectoryA gives 0 on failure and, when the buffer is too small, the size it
        // would need, which is at least MAX_PATH; both give false instead of a cut-off folder.
        if (length == 0 || length >= MAX_PATH)
            return false;
        folder->assign(buffer, length);
        return true;
    }
    // The global qualifier calls the Win32 function rather than this member; it returns nonzero on
    // success.
    bool DeleteFile(const std::string& path) override { return ::DeleteFileA(path.c_str()) != FALSE; }
};

class Win32CureProcesses : public CureProcesses {
public:
    // Gives the process-wide thread control, so threads held while one cure runs are really
    // suspended, where the base class answers none.
    processes::ThreadControl* Threads() override { return &processes::SystemThreadControl(); }
    bool SuspendFileProcesses(const std::string& path, processes::SuspendedThreads* suspended) override
    {
        return processes::SuspendFileProcesses(path, suspended);
    }
    int TerminateFileProcess(const std::string& path) override { return processes::TerminateFileProcess(path); }
};

}  // namespace

std::unique_ptr<CureFiles> CreateWin32CureFiles()
{
    return std::make_unique<Win32CureFiles>();
}

std::unique_ptr<CureProcesses> CreateWin32CureProcesses()
{
    return std::make_unique<Win32CureProcesses>();
}

// The five parts are built in declaration order and destroyed in reverse when this object ends.
Win32CurePlatform::Win32CurePlatform()
    : registry_(startup::CreateWin32StartupRegistry()),
      files_(startup::CreateWin32StartupFiles()),
      system_(CreateWin32CureFiles()),
      processes_(CreateWin32CureProcesses()),
      winsock_(CreateWin32WinsockProviders())
{
}

Win32CurePlatform::~Win32CurePlatform() = default;

// The returned struct only borrows the owned parts, so it must not be used after this platform is
// destroyed.
RegistryCurePlatform Win32CurePlatform::Parts() const
{
    return RegistryCurePlatform{registry_.get(), files_.get(), system_.get(), processes_.get(), winsock_.get()};
}

}  // namespace zorva::registry_cure
