// tests/system/boot/memory_disk_library.h
// A disk library in memory for the loader and disk-service tests: what it
// reports (id, exports, Init's answer) is set by the test, its disks are
// MemoryDisk images (floppies first, then hard disks, as the real library
// numbers them), and every call that matters is recorded.
#pragma once

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "system/boot/disk_library.h"
#include "tests/system/boot/memory_disk.h"

namespace boot_test {

using zorva::boot::DiskLibraryExport;

struct LibraryScript {
    uint32_t id = zorva::boot::kDiskLibraryId;
    uint32_t idThirdField = 1;
    std::set<DiskLibraryExport> missing;
    int32_t initAnswer = 0;
    std::vector<MemoryDisk> floppies;
    std::vector<MemoryDisk> hardDisks;
    bool failWrites = false;    // a write answers 0 but changes nothing
    bool refuseWrites = false;  // a write answers failure
    int corruptWrites = 0;      // this many writes answer 0 but store other bytes
    bool failCloses = false;
    // What happened, across every load of the library.
    int loads = 0;
    int unloads = 0;
    int inits = 0;
    int deinits = 0;
    std::vector<std::string> loadedPaths;
    std::vector<int32_t> openedIndexes;
    std::vector<int32_t> addressings;
    int writes = 0;
};

class MemoryDiskModule : public zorva::boot::DiskLibraryModule {
public:
    // Each module made from a script counts a load on construction and an unload on destruction,
    // so after a test `loads - unloads` is the number of modules still alive. The module keeps
    // only a reference, so the script must outlive every module and platform that uses it.
    explicit MemoryDiskModule(LibraryScript& script) : script_(script) { ++script_.loads; }
    ~MemoryDiskModule() override { ++script_.unloads; }

    // Every export is reported present unless the test put it in `missing`.
    bool HasExport(DiskLibraryExport which) const override { return script_.missing.count(which) == 0; }
    // Writes `id` at byte 4 and `idThirdField` at byte 8 of the caller's record and leaves the
    // other bytes as the caller filled them. The answer is always 0.
    int32_t GetLibId(uint8_t* record) override
    {
        zorva::StoreLe32(record + 4, script_.id);
        zorva::StoreLe32(record + 8, script_.idThirdField);
        return 0;
    }
    int32_t Init(int32_t, int32_t) override
    {
        ++script_.inits;
        return script_.initAnswer;
    }
    void DeInit() override { ++script_.deinits; }
    int32_t GetFloppyDevCount() override { return static_cast<int32_t>(script_.floppies.size()); }
    int32_t GetHardDevCount() override { return static_cast<int32_t>(script_.hardDisks.size()); }
    // The caller must put kDriveInfoRecordLength in the record's first four bytes before the call,
    // or the call answers -1. The cylinder count is a whole number, and a partial last cylinder is
    // dropped. For example, 1,000,000 blocks under 255 × 63 = 16065 per cylinder give 62
    // cylinders.
    int32_t GetPhysDriveInfo(int32_t index, uint8_t* record) override
    {
        MemoryDisk* disk = Disk(index);
        if (disk == nullptr || zorva::LoadLe32(record) != zorva::boot::kDriveInfoRecordLength)
            return -1;
        const uint64_t perCylinder = static_cast<uint64_t>(disk->heads) * disk->sectorsPerTrack;
        zorva::StoreLe32(record + zorva::boot::kDriveInfoCylindersOffset,
                         static_cast<uint32_t>(disk->blockCount / perCylinder));
        zorva::StoreLe32(record + zorva::boot::kDriveInfoHeadsOffset, disk->heads);
        zorva::StoreLe32(record + zorva::boot::kDriveInfoSectorsPerTrackOffset, disk->sectorsPerTrack);
        return 0;
    }
    // The index is recorded before the check, so failed opens show in `openedIndexes` too. The
    // handle is the index plus 100, and reads and writes subtract 100 to find the disk again.
    int32_t OpenPhysDrive(int32_t index, int32_t, uint32_t* handle) override
    {
        script_.openedIndexes.push_back(index);
        if (Disk(index) == nullptr)
            return -1;
        *handle = static_cast<uint32_t>(index) + 100;
        return 0;
    }
    // Closes are not counted. Only `failCloses` changes the answer.
    int32_t ClosePhysDrive(uint32_t) override { return script_.failCloses ? -1 : 0; }
    // Each call records its addressing first, so calls that fail are in `addressings` too. The
    // buffer is checked against `count` times kLibrarySectorBuffer, while sectors are placed
    // kSectorLength bytes apart.
    int32_t ReadPhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head, uint32_t sector,
                           uint32_t count, uint8_t* buffer, uint32_t bufferLength) override
    {
        script_.addressings.push_back(addressing);
        MemoryDisk* disk = Disk(static_cast<int32_t>(handle) - 100);
        if (disk == nullptr || bufferLength < count * zorva::boot::kLibrarySectorBuffer)
            return -1;
        for (uint32_t i = 0; i < count; ++i) {
            uint64_t block = 0;
            // The same start address is resolved for every sector, and `i` is added afterwards. A
            // start at block 10 with count 3 reads blocks 10, 11 and 12.
            if (!disk->BlockOf(Address(addressing, cylinder, head, sector), &block))
                return -1;
            block += i;
            uint8_t* out = buffer + i * zorva::boot::kSectorLength;
            // The output is cleared before the copy, so sectors the test never wrote read back as
            // zeros.
            std::memset(out, 0, zorva::boot::kSectorLength);
            const auto found = disk->sectors.find(block);
            if (found != disk->sectors.end())
                std::memcpy(out, found->second.data(), found->second.size());
        }
        return 0;
    }
    int32_t WritePhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head, uint32_t sector,
                            uint32_t count, const uint8_t* buffer) override
    {
        // The write is counted and its addressing recorded before any failure, so refused writes
        // are counted too.
        ++script_.writes;
        script_.addressings.push_back(addressing);
        MemoryDisk* disk = Disk(static_cast<int32_t>(handle) - 100);
        // `refuseWrites` answers -1, while `failWrites` answers 0 and stores nothing. Together
        // they separate a loud failure from a silent one.
        if (disk == nullptr || script_.refuseWrites)
            return -1;
        if (script_.failWrites)
            return 0;
        for (uint32_t i = 0; i < count; ++i) {
            uint64_t block = 0;
            if (!disk->BlockOf(Address(addressing, cylinder, head, sector), &block))
                return -1;
            const uint8_t* in = buffer + i * zorva::boot::kSectorLength;
            // A full sector of kSectorLength bytes is copied in, replacing whatever the block
            // held.
            disk->sectors[block + i] = std::vector<uint8_t>(in, in + zorva::boot::kSectorLength);
            // Byte 100 of every sector in this call is flipped. The counter drops once per call,
            // not once per sector, so `corruptWrites = 2` spoils the next two write calls, however
            // many sectors each carries.
            if (script_.corruptWrites > 0)
                disk->sectors[block + i][100] ^= 0xFF;
        }
        if (script_.corruptWrites > 0)
            --script_.corruptWrites;
        return 0;
    }

private:
    // For block addressing, the block number travels in the `cylinder` argument, and `head` and
    // `sector` are ignored.
    static zorva::boot::SectorAddress Address(int32_t addressing, uint32_t cylinder, uint32_t head, uint32_t sector)
    {
        return addressing == zorva::boot::kAddressByBlock ? zorva::boot::BlockSector(cylinder)
                                                          : zorva::boot::ChsSector(cylinder, head, sector);
    }
    // Indexes count the floppies first and then the hard disks. With two floppies, index 2 is
    // `hardDisks[0]`. A negative index or one past the end gives nullptr. The pointers point into
    // the script's vectors, so they stay valid only while those vectors are not resized.
    MemoryDisk* Disk(int32_t index)
    {
        const size_t floppies = script_.floppies.size();
        if (index < 0)
            return nullptr;
        if (static_cast<size_t>(index) < floppies)
            return &script_.floppies[static_cast<size_t>(index)];
        const size_t hard = static_cast<size_t>(index) - floppies;
        return hard < script_.hardDisks.size() ? &script_.hardDisks[hard] : nullptr;
    }
    LibraryScript& script_;
};

class MemoryLibraryPlatform : public zorva::boot::DiskLibraryPlatform {
public:
    explicit MemoryLibraryPlatform(LibraryScript& script) : script_(script) {}
    // Every path asked for is recorded, even when `loadable` is false and nullptr comes back. Each
    // successful load builds a new module, which counts one more load.
    std::unique_ptr<zorva::boot::DiskLibraryModule> LoadModule(const std::string& path) override
    {
        script_.loadedPaths.push_back(path);
        if (!loadable)
            return nullptr;
        return std::make_unique<MemoryDiskModule>(script_);
    }
    // A fixed folder that ends in a backslash.
    std::string ProgramFolder() override { return "C:\\Program\\"; }
    bool loadable = true;

private:
    LibraryScript& script_;
};

}  // namespace boot_test
