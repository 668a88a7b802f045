// tests/system/boot/memory_disk.h
// Disks in memory for the boot-sector tests: sparse (only the sectors a test
// writes take memory, so a disk of many gigabytes costs nothing), addressed
// by CHS through a geometry or by logical block, with every read recorded.
// MasterBootRecord builds a first sector with a partition table.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "system/boot/boot_limits.h"
#include "system/boot/boot_object_walk.h"

namespace boot_test {

using zorva::boot::SectorAddress;

struct MemoryDisk {
    uint32_t heads = 255;
    uint32_t sectorsPerTrack = 63;
    uint64_t blockCount = 0;
    std::map<uint64_t, std::vector<uint8_t>> sectors;  // 512 bytes each; absent ones read as zeros

    // The block `address` names, or false when it lies off the disk.
    bool BlockOf(const SectorAddress& address, uint64_t* block) const
    {
        if (address.ByBlock()) {
            *block = address.Block();
        } else {
            if (address.sector < 1 || address.sector > sectorsPerTrack || address.head >= heads)
                return false;
            *block = (static_cast<uint64_t>(address.cylinder) * heads + address.head) * sectorsPerTrack +
                     (address.sector - 1);
        }
        return *block < blockCount;
    }
    void Put(uint64_t block, const std::vector<uint8_t>& bytes) { sectors[block] = bytes; }
};

// A sector of 512 bytes filled with `fill`, with a text at its start (a
// marker the tests look for in what the engine was handed).
inline std::vector<uint8_t> SectorWith(const std::string& text, uint8_t fill = 0)
{
    std::vector<uint8_t> sector(zorva::boot::kSectorLength, fill);
    std::memcpy(sector.data(), text.data(), text.size() < sector.size() ? text.size() : sector.size());
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

struct TableEntry {
    uint8_t bootIndicator = 0;
    uint32_t cylinder = 0;
    uint32_t head = 0;
    uint32_t sector = 0;
    uint8_t type = 0;
    uint32_t firstBlock = 0;
    uint32_t blockCount = 0;
};

// The CHS fields of `block` under 255 heads of 63 sectors, or 1023/254/63
// when CHS cannot express it.
inline TableEntry ChsOf(uint32_t block)
{
    TableEntry entry;
    if (block >= zorva::boot::kChsAddressableBlocks) {
        entry.cylinder = 1023;
        entry.head = 254;
        entry.sector = 63;
    } else {
        entry.cylinder = block / (255 * 63);
        entry.head = (block / 63) % 255;
        entry.sector = block % 63 + 1;
    }
    entry.firstBlock = block;
    return entry;
}

inline TableEntry Partition(uint8_t bootIndicator, uint8_t type, uint32_t firstBlock, uint32_t blockCount = 2048)
{
    TableEntry entry = ChsOf(firstBlock);
    entry.bootIndicator = bootIndicator;
    entry.type = type;
    entry.blockCount = blockCount;
    return entry;
}

inline std::vector<uint8_t> MasterBootRecord(const std::vector<TableEntry>& entries, const std::string& code = "MBR")
{
    std::vector<uint8_t> mbr = SectorWith(code);
    for (size_t i = 0; i < entries.size() && i < 4; ++i) {
        uint8_t* at = mbr.data() + zorva::boot::kPartitionTableOffset + i * zorva::boot::kPartitionEntryLength;
        const TableEntry& e = entries[i];
        at[0] = e.bootIndicator;
        at[1] = static_cast<uint8_t>(e.head);
        at[2] = static_cast<uint8_t>((e.sector & 0x3F) | ((e.cylinder >> 2) & 0xC0));
        at[3] = static_cast<uint8_t>(e.cylinder & 0xFF);
        at[4] = e.type;
        // End CHS: not read by the walk.
        at[5] = 0xFE;
        at[6] = 0xFF;
        at[7] = 0xFF;
        zorva::StoreLe32(at + 8, e.firstBlock);
        zorva::StoreLe32(at + 12, e.blockCount);
    }
    return mbr;
}

// Reads sectors of the disks it holds (by BIOS number); records each read.
class MemoryDisks : public zorva::boot::BootSectorReader {
public:
    std::map<uint32_t, MemoryDisk> disks;
    struct Read {
        uint32_t disk;
        SectorAddress address;
    };
    std::vector<Read> reads;
    int failAfterReads = -1;  // reads beyond this many fail; -1 never

    bool ReadBootSector(uint32_t disk, const SectorAddress& address, uint8_t* buffer) override
    {
        reads.push_back({disk, address});
        if (failAfterReads >= 0 && static_cast<int>(reads.size()) > failAfterReads)
            return false;
        const auto found = disks.find(disk);
        uint64_t block = 0;
        if (found == disks.end() || !found->second.BlockOf(address, &block))
            return false;
        std::memset(buffer, 0, zorva::boot::kSectorBufferLength);
        const auto sector = found->second.sectors.find(block);
        if (sector != found->second.sectors.end())
            std::memcpy(buffer, sector->second.data(), sector->second.size());
        return true;
    }
};

}  // namespace boot_test
