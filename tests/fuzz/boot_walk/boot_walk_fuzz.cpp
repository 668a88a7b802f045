// tests/fuzz/boot_walk/boot_walk_fuzz.cpp
// Input: one control byte, then the disk's sectors from block 0 on (the
// first is the master boot record). Blocks past the input read as sectors
// that carry their own number, up to 2^32 blocks (2 TB: every block an entry
// can name); CHS goes through 255 heads of 63 sectors. The control byte picks
// the disk (bit 7: hard disk 0x80 + bits 0-1, else floppy 0), whether the
// engine cures on every pass (bit 2) and whether reads fail past the input
// (bit 3). The walk must end, read only addresses the disk has, name every
// object, and scan no more than five objects, each within its passes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/byte_order.h"
#include "system/boot/boot_limits.h"
#include "system/boot/boot_object_walk.h"

namespace {

using namespace zorva::boot;

constexpr uint64_t kDiskBlocks = 1ull << 32;

class FuzzDisk : public BootSectorReader {
public:
    FuzzDisk(const uint8_t* data, size_t size, bool failPastInput)
        : data_(data), blocks_(size / kSectorLength), tail_(size % kSectorLength), failPastInput_(failPastInput)
    {
    }
    bool ReadBootSector(uint32_t, const SectorAddress& address, uint8_t* buffer) override
    {
        ++reads;
        uint64_t block = 0;
        if (address.ByBlock()) {
            block = address.Block();
        } else {
            if (address.sector < 1 || address.sector > 63 || address.head > 255 || address.cylinder > 1023)
                std::abort();  // the walk hands on only what an entry's CHS fields can hold
            block = (static_cast<uint64_t>(address.cylinder) * 255 + address.head) * 63 + address.sector - 1;
        }
        if (block >= kDiskBlocks)
            std::abort();
        std::memset(buffer, 0, kSectorBufferLength);
        if (block < blocks_) {
            std::memcpy(buffer, data_ + block * kSectorLength, kSectorLength);
            return true;
        }
        if (failPastInput_)
            return false;
        if (block == blocks_ && tail_ != 0)
            std::memcpy(buffer, data_ + block * kSectorLength, tail_);
        zorva::StoreLe64(buffer + 8, block);
        return true;
    }
    long reads = 0;

private:
    const uint8_t* data_;
    uint64_t blocks_;
    size_t tail_;
    bool failPastInput_;
};

class FuzzScanner : public BootObjectScanner {
public:
    explicit FuzzScanner(bool alwaysCures) : alwaysCures_(alwaysCures) {}
    int32_t ScanBootObject(const BootObject& object, uint8_t* sector) override
    {
        ++scans;
        if (object.name.empty() || object.name.size() >= kMaxBootObjectName)
            std::abort();
        if (scans == 1 && object.kind == BootObjectKind::kPartitionBootSector)
            std::abort();
        // Touch the whole buffer: the walk must hand over all of it.
        uint32_t sum = 0;
        for (size_t i = 0; i < kSectorBufferLength; ++i)
            sum += sector[i];
        return alwaysCures_ ? 0x8 : static_cast<int32_t>(sum & 0x8);
    }
    long scans = 0;

private:
    bool alwaysCures_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t control = data[0];
    const uint32_t disk = (control & 0x80) != 0 ? kFirstHardDisk + (control & 0x3) : 0;
    FuzzDisk reader(data + 1, size - 1, (control & 0x8) != 0);
    FuzzScanner scanner((control & 0x4) != 0);
    const int objects = ScanBootObjects(disk, reader, scanner);
    if (objects < 0 || objects > 1 + kPartitionEntryCount)
        std::abort();
    if (scanner.scans > static_cast<long>(1 + kPartitionEntryCount) * kMaxBootScanPasses)
        std::abort();
    // Each pass reads once; each entry adds one read of the table.
    if (reader.reads > scanner.scans + kPartitionEntryCount + 1)
        std::abort();
    return 0;
}
