// system/processes/module_threads_win32.h
// The threads of this machine for SuspendModuleThreads: the thread snapshot,
// each thread's start address, and the module file that holds an address in
// a process (the file of the module mapped at the address's allocation
// base).
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <utility>

#include "system/processes/module_threads.h"
#include "util/scoped_handle_win32.h"

namespace zorva::processes {

// Every thread of the system with its process (the thread snapshot).
std::vector<ThreadOwner> SystemThreads();

// Holds the processes it opened (and the module files it read) until it ends.
class SystemThreadQueries : public ThreadQueries {
public:
    std::vector<ThreadOwner> Threads() override { return SystemThreads(); }
    bool StartAddress(uint32_t threadId, uint32_t* address) override;
    std::string ModuleFileAt(uint32_t processId, uint32_t address) override;

private:
    HANDLE Process(uint32_t processId);
    std::map<uint32_t, std::unique_ptr<ScopedHandle>> processes_;
    std::map<std::pair<uint32_t, uintptr_t>, std::string> moduleFiles_;
};

}  // namespace zorva::processes
