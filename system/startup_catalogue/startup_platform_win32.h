// system/startup_catalogue/startup_platform_win32.h
// The catalogue's seams over a real Windows: the registry, the file system
// and the other sources (drives, processes, INI files, startup folders,
// scheduled tasks, services).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/startup_catalogue/startup_files.h"
#include "system/startup_catalogue/startup_registry.h"
#include "system/startup_catalogue/startup_sources.h"

namespace zorva::startup {

std::unique_ptr<StartupRegistry> CreateWin32StartupRegistry();
std::unique_ptr<StartupFiles> CreateWin32StartupFiles();

// `progress` receives the registry table's progress (range, position).
std::unique_ptr<StartupSources> CreateWin32StartupSources(std::function<void(int range, int position)> progress = {});

// The folders SearchFile looks in, in order, separated by ';': the program's
// folder, the system directory (where Windows would look in the current
// directory), the system directory, the 16-bit system folder, the Windows
// folder and the folders of PATH.
std::string StartupSearchPath();

// The first `length` bytes of every X:\autorun.inf (a..z) that exists, with
// critical-error boxes switched off while the drives are probed. `beforeProbe`
// is told each path just before it is probed.
std::vector<AutorunFile> ProbeAutorunFiles(const std::function<void(const std::string& path)>& beforeProbe = {});

}  // namespace zorva::startup
