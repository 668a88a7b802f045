// system/processes/module_threads_win32.cpp
#include "system/processes/module_threads_win32.h"

#include <psapi.h>
#include <tlhelp32.h>

#include "system/processes/nt_queries_win32.h"

namespace zorva::processes {

// The thread snapshot ignores the process id argument and lists threads of every process; a
// snapshot that cannot be made gives an empty list.
std::vector<ThreadOwner> SystemThreads()
{
    std::vector<ThreadOwner> threads;
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot.IsOpen())
        return threads;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry))
        threads.push_back({entry.th32ThreadID, entry.th32OwnerProcessID});
    return threads;
}

bool SystemThreadQueries::StartAddress(uint32_t threadId, uint32_t* address)
{
    // False when the thread cannot be opened for querying or the start address query fails; the
    // handle is closed on return.
    ScopedHandle thread(OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId));
    return thread.IsOpen() && ThreadStartAddress(thread.Get(), address);
}

std::string SystemThreadQueries::ModuleFileAt(uint32_t processId, uint32_t address)
{
    const HANDLE process = Process(processId);
    MEMORY_BASIC_INFORMATION region = {};
    // VirtualQueryEx finds the region that holds the address; its allocation base is where the
    // module was mapped, which GetModuleFileNameExA then takes as the module handle.
    if (!process ||
        VirtualQueryEx(process, reinterpret_cast<LPCVOID>(uintptr_t{address}), &region, sizeof region) == 0 ||
        !region.AllocationBase)
        return {};
    // Many threads start in the same module, so names are cached per process and allocation base;
    // a lookup that failed is cached as an empty string too and is not repeated.
    const auto key = std::make_pair(processId, reinterpret_cast<uintptr_t>(region.AllocationBase));
    const auto known = moduleFiles_.find(key);
    if (known != moduleFiles_.end())
        return known->second;
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameExA(process, static_cast<HMODULE>(region.AllocationBase), path,
                                              static_cast<DWORD>(sizeof path));
    // A length equal to the buffer size means the name may have been cut off, so it counts as no
    // file.
    return moduleFiles_[key] = length && length < sizeof path ? std::string(path, length) : std::string();
}

HANDLE SystemThreadQueries::Process(uint32_t processId)
{
    // The own process goes through its pseudo handle: Wine refuses memory
    // reads through a handle a process opened to itself.
    if (processId == GetCurrentProcessId())
        return GetCurrentProcess();
    // Each process is opened at most once; a failed open is kept as well, so a process that
    // refuses is not tried again and answers nullptr.
    std::unique_ptr<ScopedHandle>& handle = processes_[processId];
    if (!handle)
        handle =
            std::make_unique<ScopedHandle>(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    return handle->IsOpen() ? handle->Get() : nullptr;
}

}  // namespace zorva::processes
