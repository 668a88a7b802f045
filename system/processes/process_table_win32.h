// system/processes/process_table_win32.h
// The running processes as the rest of system inspection needs them: every
// image and module with its process id (for the startup catalogue), and
// suspending or terminating the processes (or a DLL's threads) that run a
// given file (for the registry cure and the actions). Never the scanner's own
// process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/processes/suspended_threads.h"

namespace zorva::processes {

struct ProcessImage {
    std::string path;  // full path, or a bare image name ("???" when the system names none)
    uint32_t processId = 0;
};

// Every process with every module loaded in it, the debug privilege enabled
// meanwhile. NT family: each process's image name from the native process
// query, then its modules from its loader list, or where that cannot be read
// what the module snapshot and the process status functions give. Windows 9x
// family: each process's modules from its snapshot, the image first (the bare
// image name where none are listed).
std::vector<ProcessImage> ProcessModuleList();

// The full image path of a process, or "" when it cannot be read.
std::string ProcessImagePath(uint32_t processId);

// The thread control of this machine (OpenThread, SuspendThread, ResumeThread).
ThreadControl& SystemThreadControl();

// Suspends every thread of each process whose image is `path` (ignoring
// case) into `suspended`; true when such a process was found. When there is
// none, the file may be a DLL running in other processes: each thread started
// in a module loaded from `path` is suspended into `suspended` instead (the
// rest of its process runs on), and the answer is false.
bool SuspendFileProcesses(const std::string& path, SuspendedThreads* suspended);

// Terminates the first process whose image is `path` (ignoring case) and
// waits up to 7 seconds for it: 1; 0 when that process is the scanner
// itself; -1 when no process runs the file.
int TerminateFileProcess(const std::string& path);

}  // namespace zorva::processes
