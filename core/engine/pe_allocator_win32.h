// core/engine/pe_allocator_win32.h
// Section blocks from VirtualAlloc: the addresses the engine sees are the
// real pointers.
#pragma once

#include "core/engine/section_allocator.h"

namespace zorva::engine {

class VirtualSectionAllocator final : public SectionAllocator {
public:
    // `topDown`: allocate from the top of the address range (the NT family).
    explicit VirtualSectionAllocator(bool topDown) : topDown_(topDown) {}

    bool Allocate(uint32_t length, SectionBlock* block) override;
    void Free(const SectionBlock& block) override;
    bool Protect(uint32_t address, uint32_t length, PageProtection protection) override;

private:
    bool topDown_;
};

}  // namespace zorva::engine
