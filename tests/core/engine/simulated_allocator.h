// tests/core/engine/simulated_allocator.h
// A SectionAllocator for 64-bit hosts: hands out blocks at made-up 32-bit
// addresses backed by heap memory of exactly the block's length (so the
// sanitizers catch any access past a block). Block addresses are
// deliberately not aligned, so the loader's rounding is exercised.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/engine/section_allocator.h"

namespace zorva::test {

class SimulatedAllocator final : public engine::SectionAllocator {
public:
    struct ProtectCall {
        uint32_t address;
        uint32_t length;
        engine::PageProtection protection;
    };

    // `budget`: total live bytes beyond which allocations fail.
    explicit SimulatedAllocator(uint64_t budget = 256u * 1024 * 1024) : budget_(budget) {}

    bool Allocate(uint32_t length, engine::SectionBlock* block) override;
    void Free(const engine::SectionBlock& block) override;
    bool Protect(uint32_t address, uint32_t length, engine::PageProtection protection) override;

    // Host bytes for [address, address + length) inside one live block, or null.
    uint8_t* At(uint32_t address, uint32_t length);
    size_t LiveBlockCount() const { return blocks_.size(); }

    std::vector<ProtectCall> protections;
    int failAllocationNumber = -1;  // the allocation (counted from 0) that fails
    int allocationCount = 0;

private:
    struct Block {
        std::unique_ptr<uint8_t[]> memory;
        uint32_t length;
    };
    const Block* BlockHolding(uint32_t address, uint32_t length, uint32_t* start) const;

    uint64_t budget_;
    uint64_t live_ = 0;
    uint64_t nextAddress_ = 0x20000010;
    std::map<uint32_t, Block> blocks_;
};

}  // namespace zorva::test
