// system/processes/module_threads.cpp
#include "system/processes/module_threads.h"

#include "common/text_case.h"

namespace zorva::processes {

size_t SuspendModuleThreads(const std::string& path, uint32_t sparedProcessId, ThreadQueries& queries,
                            SuspendedThreads* suspended)
{
    size_t count = 0;
    for (const ThreadOwner& thread : queries.Threads()) {
        uint32_t start = 0;
        // The spared process is skipped (the caller in the process table passes its own), and so
        // is any thread whose start address cannot be read.
        if (thread.processId == sparedProcessId || !queries.StartAddress(thread.threadId, &start))
            continue;
        const std::string file = queries.ModuleFileAt(thread.processId, start);
        // An empty module file never matches, not even an empty `path`; a thread counts only when
        // Suspend succeeds.
        if (!file.empty() && EqualsIgnoreAnsiCase(file, path) && suspended->Suspend(thread.threadId))
            ++count;
    }
    return count;
}

}  // namespace zorva::processes
