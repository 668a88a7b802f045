// system/processes/module_threads.h
// The threads that run a DLL: those whose start address lies in a module
// loaded from the file, in whatever process. A DLL that a malicious program
// placed in other processes keeps running there after the program is gone;
// suspending its threads before the cure keeps it from writing its registry
// entries back. The system is reached through ThreadQueries.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "system/processes/suspended_threads.h"

namespace zorva::processes {

struct ThreadOwner {
    uint32_t threadId = 0;
    uint32_t processId = 0;
};

class ThreadQueries {
public:
    virtual ~ThreadQueries() = default;
    // Every thread of the system with its process.
    virtual std::vector<ThreadOwner> Threads() = 0;
    // The address the thread was started at; false when it cannot be read.
    virtual bool StartAddress(uint32_t threadId, uint32_t* address) = 0;
    // The file of the module that holds `address` in the process; "" when
    // the address lies in no module or the process cannot be read.
    virtual std::string ModuleFileAt(uint32_t processId, uint32_t address) = 0;
};

// Suspends into `suspended` each thread, of every process but
// `sparedProcessId`, that was started in a module loaded from `path`
// (ignoring case); the number of threads suspended.
size_t SuspendModuleThreads(const std::string& path, uint32_t sparedProcessId, ThreadQueries& queries,
                            SuspendedThreads* suspended);

}  // namespace zorva::processes
