// core/startup/registry_cure_win32.h
// The program's registry cure: the cure over the real registry, process
// table and ws2_32.dll, applied to the program's one startup catalogue
// (reached through its lock, enumerated once per run when needed). Its steps
// go to `log` as lines of the program log (registry_cure::CureLogLine).
#pragma once

#include <functional>
#include <string>

#include "core/startup/startup_catalogue_win32.h"
#include "system/processes/suspended_threads.h"
#include "system/registry_cure/cure_platform_win32.h"

namespace zorva {

class ProgramRegistryCure {
public:
    ProgramRegistryCure(ProgramStartupCatalogue& catalogue, std::function<void(const std::string& line)> log);

    // Before a file is deleted, renamed or moved: every reference goes; the
    // threads suspended for the file are held in `suspended` (may be null).
    void ClearFor(const std::string& path, processes::SuspendedThreads* suspended);
    // The engine could not write its cure in place: hijacked values that name
    // the file are put back before it scans the file again.
    void CureFor(const std::string& path);
    // The engine found the running process of `imagePath` infected: the
    // process is stopped, the file's references removed and, unless
    // `keepPolicies`, the registry editor switched back on.
    void AfterProcessDetection(const std::string& imagePath, bool keepPolicies);
    // Before a cure from the report list: the catalogue refreshed without the
    // extras (normally from its cache), then as CureFor.
    void CureBeforeListCure(const std::string& path);

private:
    ProgramStartupCatalogue& catalogue_;
    registry_cure::Win32CurePlatform platform_;
    registry_cure::RegistryCure cure_;
};

}  // namespace zorva
