// system/processes/loader_list.h
// The modules a process has loaded, read from the process's own loader data:
// its environment block names the loader data, whose load-order list links
// one entry per module with the module's full path. The reads go through
// ProcessMemory, so the walk is the same over another process's memory and
// over a test's buffer. Platform-independent; the 32-bit layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::processes {

class ProcessMemory {
public:
    virtual ~ProcessMemory() = default;
    // Reads exactly `length` bytes at `address`; false when it cannot.
    virtual bool Read(uint32_t address, void* buffer, uint32_t length) = 0;
};

// The full module paths in load order (the executable first) of the process
// whose environment block is at `pebAddress`. The walk ends back at the list
// head, at the first read that fails, at an entry it has seen before (a list
// the process is changing, or a hostile one) and after kMaxLoadedModules
// entries; what was read until then is kept. An entry without a path adds
// nothing.
std::vector<std::u16string> LoadedModulePaths(ProcessMemory& memory, uint32_t pebAddress);

}  // namespace zorva::processes
