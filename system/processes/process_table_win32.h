// system/processes/process_table_win32.h
// The running processes as the rest of system inspection needs them: every
// image and module with its process id (for the startup catalogue), and
// suspending or terminating the processes that run a given file (for the
// registry cure and the actions). Never the scanner's own process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/processes/suspended_threads.h"

namespace zorva::processes {

struct ProcessImage {
    std::string path;  // full path, or the bare image name when the modules cannot be read
    uint32_t processId = 0;
};

// Every process's image followed by every module loaded in it.
std::vector<ProcessImage> ProcessModuleList();

// The full image path of a process, or "" when it cannot be read.
std::string ProcessImagePath(uint32_t processId);

// The thread control of this machine (OpenThread, SuspendThread, ResumeThread).
ThreadControl& SystemThreadControl();

// Suspends every thread of each process whose image is `path` (ignoring
// case) into `suspended`; true when such a process was found. A process
// that only loaded the file as a module is not touched.
bool SuspendFileProcesses(const std::string& path, SuspendedThreads* suspended);

// Terminates the first process whose image is `path` (ignoring case) and
// waits up to 7 seconds for it: 1; 0 when that process is the scanner
// itself; -1 when no process runs the file.
int TerminateFileProcess(const std::string& path);

}  // namespace zorva::processes
