// system/boot/disk_access.h
// The sector services of boot scanning over the disk library: reading and
// writing sectors of a disk by its BIOS number (the engine's entries 22 and
// 23, and the walk's reads), the sector check (21), the geometry (24), the
// number of hard disks (25) and the library's index of the first one (26),
// and the block transfers of the protection driver (56, 57). A master boot
// record goes through the protection driver first when there is one; this
// program has none, so every sector goes through the library and the block
// transfers fail.
//
// A write is checked by reading the sectors back. When they do not read back
// as written (or the write fails), the sectors as they were before are
// written again and the write fails: the engine reports the cure as failed
// and the disk keeps what it had.
// Platform-independent.
#pragma once

#include <cstdint>

#include "system/boot/boot_object_walk.h"
#include "system/boot/disk_library_loader.h"
#include "system/boot/sector_address.h"

namespace zorva::boot {

// The protection driver's block transfers of 4096 bytes; `disk` counts hard
// disks from 0. 0 on success.
class ProtectionDriver {
public:
    virtual ~ProtectionDriver() = default;
    virtual int32_t TransferBlock(uint32_t disk, uint32_t positionLow, uint32_t positionHigh, uint8_t* buffer,
                                  bool write) = 0;
};

// Sector counts a single call may move: the buffers are count x 4096 bytes.
constexpr uint32_t kMaxSectorsPerCall = 64;
constexpr uint32_t kDriverBlockLength = 4096;

class DiskAccess : public BootSectorReader {
public:
    // `driver` may be null (no protection driver).
    explicit DiskAccess(DiskLibraryLoader& loader, ProtectionDriver* driver = nullptr);

    // Entries 22 and 23: `count` sectors at the address into or from `buffer`
    // (room for count x 4096 bytes when reading, count x 512 written); 0 or -1.
    int32_t ReadSectors(uint32_t disk, const SectorAddress& address, uint32_t count, uint8_t* buffer);
    int32_t WriteSectors(uint32_t disk, const SectorAddress& address, uint32_t count, const uint8_t* buffer);
    // Entry 21: reads into a scratch buffer through the library only; 0 or -1.
    int32_t CheckSectors(uint32_t disk, const SectorAddress& address, uint32_t count);
    // Entry 24: the last head, the last cylinder, the sectors per track and
    // the number of hard disks; -1 when the drive cannot be asked.
    int32_t Geometry(uint32_t disk, uint32_t* lastHead, uint32_t* lastCylinder, uint32_t* sectorsPerTrack,
                     uint32_t* hardDisks);
    // Entries 25 and 26: 0 when the library is not loaded.
    int32_t HardDiskCount();
    int32_t FirstHardDiskIndex();
    // Entries 56 and 57: hard disks only, through the protection driver only.
    int32_t TransferBlock(uint32_t disk, uint32_t positionLow, uint32_t positionHigh, uint8_t* buffer, bool write);

    // The walk's reads: one sector.
    bool ReadBootSector(uint32_t disk, const SectorAddress& address, uint8_t* buffer) override;

private:
    // The library's index of a BIOS disk number.
    int32_t DriveIndex(uint32_t disk);
    // Through the library: open, read or write, close; any failure is -1.
    int32_t LibraryTransfer(uint32_t disk, const SectorAddress& address, uint32_t count, uint8_t* buffer, bool write);
    // The master boot record through the protection driver; false when it did not take it.
    bool DriverTransfer(uint32_t disk, const SectorAddress& address, uint32_t count, uint8_t* buffer, bool write);

    DiskLibraryLoader& loader_;
    ProtectionDriver* driver_;
};

}  // namespace zorva::boot
