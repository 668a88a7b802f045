// system/startup_catalogue/startup_sources.h
// Everything the catalogue reads besides the registry table: the system
// directory and the clock, the autorun.inf files of the drive letters, the
// running processes, the INI entries, the startup folders, the scheduled
// tasks and the services. The Win32 implementation asks Windows
// (startup_sources_win32.h); tests answer with recorded lists. Every call has
// a plain default. Platform-independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::startup {

struct ProcessModule {
    std::string path;  // an image or module path, or a bare image name
    uint32_t processId = 0;
};

struct AutorunFile {
    std::string path;   // "x:\autorun.inf"
    std::string bytes;  // its first kMaxAutorunLength bytes
};

class StartupSources {
public:
    virtual ~StartupSources() = default;
    virtual bool SystemDirectory(std::string* /*folder*/) { return false; }
    // Seconds since 1970.
    virtual long long Now() { return 0; }
    // The autorun.inf of every drive letter a..z that has one, in letter order.
    virtual std::vector<AutorunFile> AutorunFiles() { return {}; }
    // Every running process's image and every module loaded in it.
    virtual bool ProcessModules(std::vector<ProcessModule>* /*modules*/) { return false; }
    // The values of [boot] shell= of system.ini and [windows] run= and load=
    // of win.ini; empty ones are left out.
    virtual bool IniEntries(std::vector<std::string>* /*values*/) { return false; }
    // The user's and the common startup folder.
    virtual bool StartupFolders(std::string* /*user*/, std::string* /*common*/) { return false; }
    // The names of the entries of `folder` that are not directories.
    virtual std::vector<std::string> FolderFiles(const std::string& /*folder*/) { return {}; }
    // The program path of every registered scheduled task's start action.
    virtual bool ScheduledTaskPaths(std::vector<std::string>* /*paths*/) { return false; }
    // The binary path of every running Win32 service.
    virtual bool ServiceImagePaths(std::vector<std::string>* /*paths*/) { return false; }
    // Progress of the registry table: position of range.
    virtual void Progress(int /*range*/, int /*position*/) {}
};

}  // namespace zorva::startup
