// core/engine/section_allocator.h
// The seam between the image loader and the memory it maps sections into.
// On Win32 the addresses are real pointers from VirtualAlloc; natively a
// simulated 32-bit address space stands in, so the same mapping, relocation
// and export code runs under the sanitizers on 64-bit hosts.
#pragma once

#include <cstdint>

namespace zorva::engine {

// One committed block: `address` is where the engine sees it (a 32-bit image
// address), `host` is where this process reads and writes it.
struct SectionBlock {
    uint32_t address = 0;
    uint8_t* host = nullptr;
    uint32_t length = 0;
};

enum class PageProtection { kReadOnly, kReadWrite, kExecuteRead };

class SectionAllocator {
public:
    virtual ~SectionAllocator() = default;
    // Commits `length` bytes, zero-filled and read-write-execute. Returns
    // false (block untouched) when there is no memory.
    virtual bool Allocate(uint32_t length, SectionBlock* block) = 0;
    // Releases a block that Allocate returned.
    virtual void Free(const SectionBlock& block) = 0;
    // Changes the protection of [address, address + length) inside one block.
    virtual bool Protect(uint32_t address, uint32_t length, PageProtection protection) = 0;
};

}  // namespace zorva::engine
