// tests/core/engine/simulated_allocator.cpp
#include "tests/core/engine/simulated_allocator.h"

#include <iterator>
#include <new>

namespace zorva::test {

bool SimulatedAllocator::Allocate(uint32_t length, engine::SectionBlock* block)
{
    // allocationCount goes up on every call, refused ones included, so failAllocationNumber names
    // a call by its position from 0. For example, a value of 1 refuses the second call whatever
    // its length. A zero length, or live bytes plus length above the budget, also refuses the
    // call.
    const int number = allocationCount++;
    if (number == failAllocationNumber || length == 0 || live_ + length > budget_)
        return false;
    const uint64_t address = nextAddress_;
    // The whole block has to end below 0xFFFF0000, so its 32-bit address plus length can never
    // wrap when the address is narrowed on the lines below.
    if (address + length > 0xFFFF0000u)
        return false;
    uint8_t* memory = new (std::nothrow) uint8_t[length]();
    if (memory == nullptr)
        return false;
    // Next block starts past this one, 0x10 bytes after a 64 KiB boundary.
    nextAddress_ = (address + length + 0xFFFF) / 0x10000 * 0x10000 + 0x10;
    // Blocks are keyed by start address so BlockHolding can search below any address. For example,
    // the first block at 0x20000010 with 0x100 bytes moves nextAddress_ to (0x20000110 + 0xFFFF) /
    // 0x10000 * 0x10000 + 0x10 = 0x20010010.
    blocks_[static_cast<uint32_t>(address)] = Block{std::unique_ptr<uint8_t[]>(memory), length};
    live_ += length;
    block->address = static_cast<uint32_t>(address);
    block->host = memory;
    block->length = length;
    return true;
}

void SimulatedAllocator::Free(const engine::SectionBlock& block)
{
    auto found = blocks_.find(block.address);
    if (found == blocks_.end())
        return;
    // An address that no live block starts at is ignored. A known one hands its length back to the
    // budget before the map entry, and with it the heap memory, goes.
    live_ -= found->second.length;
    blocks_.erase(found);
}

const SimulatedAllocator::Block* SimulatedAllocator::BlockHolding(uint32_t address, uint32_t length,
                                                                  uint32_t* start) const
{
    // upper_bound finds the first block starting above address, so the block just before it is the
    // only one that can contain address.
    auto after = blocks_.upper_bound(address);
    if (after == blocks_.begin())
        return nullptr;
    auto holding = std::prev(after);
    // The offset is computed in 64 bits so that offset + length cannot wrap. The range must end
    // inside this one block, so a range spanning two blocks gets null.
    const uint64_t offset = uint64_t{address} - holding->first;
    if (offset + length > holding->second.length)
        return nullptr;
    *start = holding->first;
    return &holding->second;
}

bool SimulatedAllocator::Protect(uint32_t address, uint32_t length, engine::PageProtection protection)
{
    uint32_t start = 0;
    if (BlockHolding(address, length, &start) == nullptr)
        return false;
    // Protect changes no memory; it only records the call, after checking that the range lies
    // inside one live block, so tests can inspect protections.
    protections.push_back({address, length, protection});
    return true;
}

uint8_t* SimulatedAllocator::At(uint32_t address, uint32_t length)
{
    uint32_t start = 0;
    const Block* block = BlockHolding(address, length, &start);
    return block ? block->memory.get() + (address - start) : nullptr;
}

}  // namespace zorva::test
