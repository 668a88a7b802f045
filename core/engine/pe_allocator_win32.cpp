// core/engine/pe_allocator_win32.cpp
#include "core/engine/pe_allocator_win32.h"

#include <windows.h>

#include <cstdint>

namespace zorva::engine {
namespace {

DWORD ToPageProtection(PageProtection protection)
{
    switch (protection) {
    case PageProtection::kExecuteRead: return PAGE_EXECUTE_READ;
    case PageProtection::kReadWrite: return PAGE_READWRITE;
    case PageProtection::kReadOnly: break;
    }
    // kReadOnly, and any value the switch does not name, map to PAGE_READONLY.
    return PAGE_READONLY;
}

}  // namespace

bool VirtualSectionAllocator::Allocate(uint32_t length, SectionBlock* block)
{
    DWORD type = MEM_COMMIT | MEM_RESERVE | (topDown_ ? MEM_TOP_DOWN : 0);
    // The block is committed as read, write and execute so that sections can be copied and
    // relocated into it; Protect narrows it afterwards.
    void* memory = VirtualAlloc(nullptr, length, type, PAGE_EXECUTE_READWRITE);
    if (memory == nullptr)
        return false;
    // The engine sees the pointer narrowed to 32 bits, while host keeps the full pointer that Free
    // needs.
    block->address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(memory));
    block->host = static_cast<uint8_t*>(memory);
    block->length = length;
    return true;
}

void VirtualSectionAllocator::Free(const SectionBlock& block)
{
    if (block.host != nullptr)
        VirtualFree(block.host, 0, MEM_RELEASE);
}

bool VirtualSectionAllocator::Protect(uint32_t address, uint32_t length, PageProtection protection)
{
    DWORD previous = 0;
    // Protect works on the engine-side address, which is the real pointer, and the old protection
    // is discarded.
    return VirtualProtect(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), length,
                          ToPageProtection(protection), &previous) != 0;
}

}  // namespace zorva::engine
