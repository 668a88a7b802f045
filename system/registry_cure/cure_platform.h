// system/registry_cure/cure_platform.h
// What the registry cure needs of the machine besides the registry and path
// extraction's file tests: the system directory and deleting a file, and
// the processes that run the file being cured. The Win32 implementation is
// cure_platform_win32.h; tests answer from memory. Every call has a plain
// default, so a test overrides only what it looks at. Platform-independent.
#pragma once

#include <string>

#include "system/processes/suspended_threads.h"

namespace zorva::registry_cure {

class CureFiles {
public:
    virtual ~CureFiles() = default;
    virtual bool SystemDirectory(std::string* /*folder*/) { return false; }
    virtual bool DeleteFile(const std::string& /*path*/) { return false; }
};

class CureProcesses {
public:
    virtual ~CureProcesses() = default;
    // The thread control that suspends and resumes, for threads held only
    // while one cure runs; none: such threads are not suspended.
    virtual processes::ThreadControl* Threads() { return nullptr; }
    // Suspends every thread of the processes whose image is `path` into
    // `suspended` (and, for a module, the threads running it elsewhere);
    // true when a process runs the file.
    virtual bool SuspendFileProcesses(const std::string& /*path*/, processes::SuspendedThreads* /*suspended*/)
    {
        return false;
    }
    // 1 terminated, 0 the process is the scanner itself, -1 otherwise.
    virtual int TerminateFileProcess(const std::string& /*path*/) { return -1; }
};

}  // namespace zorva::registry_cure
