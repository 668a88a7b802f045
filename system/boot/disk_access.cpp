// system/boot/disk_access.cpp
#include "system/boot/disk_access.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/byte_order.h"
#include "system/boot/boot_limits.h"

namespace zorva::boot {
namespace {

// Zero-filled by the () value-initialiser; null rather than a throw when the memory cannot be had,
// so every caller tests the result.
std::unique_ptr<uint8_t[]> Buffer(uint32_t length)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[length]());
}

bool IsMasterBootRecord(uint32_t disk, const SectorAddress& address, uint32_t count)
{
    // Only the first sector of a hard disk, moved alone, qualifies; a two-sector transfer starting
    // there, or any floppy, goes to the library instead.
    return disk >= kFirstHardDisk && count == 1 && address == FirstSector();
}

}  // namespace

DiskAccess::DiskAccess(DiskLibraryLoader& loader, ProtectionDriver* driver) : loader_(loader), driver_(driver) {}

int32_t DiskAccess::DriveIndex(uint32_t disk)
{
    // Floppies keep their BIOS number as the library index.
    if (disk < kFirstHardDisk)
        return static_cast<int32_t>(disk);
    // Hard disks follow the floppies in the library's numbering: with two floppies the first hard
    // disk becomes index 2 and the next 3, as long as the sum stays below kFirstHardDisk, which
    // matches FirstHardDiskIndex.
    return static_cast<int32_t>((static_cast<uint32_t>(loader_.GetFloppyDevCount()) + disk) % kFirstHardDisk);
}

int32_t DiskAccess::LibraryTransfer(uint32_t disk, const SectorAddress& address, uint32_t count, uint8_t* buffer,
                                    bool write)
{
    uint32_t handle = 0;
    // The drive is opened afresh for each transfer and closed below, so no handle outlives a call.
    if (loader_.OpenPhysDrive(DriveIndex(disk), kOpenDriveDirect, &handle) != 0)
        return -1;
    const int32_t addressing = address.ByBlock() ? kAddressByBlock : kAddressByChs;
    // Only the read is told the buffer's length, count times 4096 bytes, so a reading caller needs
    // that much room even when sectors are shorter.
    const int32_t moved = write ? loader_.WritePhysSector(handle, addressing, address.cylinder, address.head,
                                                          address.sector, count, buffer)
                                : loader_.ReadPhysSector(handle, addressing, address.cylinder, address.head,
                                                         address.sector, count, buffer, count * kLibrarySectorBuffer);
    // Closed even when the transfer failed; a failed close also makes the whole call fail.
    const int32_t closed = loader_.ClosePhysDrive(handle);
    return moved == 0 && closed == 0 ? 0 : -1;
}

bool DiskAccess::DriverTransfer(uint32_t disk, const SectorAddress& address, uint32_t count, uint8_t* buffer,
                                bool write)
{
    // False here, and on any failure below, lets the caller fall back to the library.
    if (driver_ == nullptr || !IsMasterBootRecord(disk, address, count))
        return false;
    // The driver moves whole 4096-byte blocks, so the one sector is staged at the start of a
    // zeroed block, which is block position 0.
    std::unique_ptr<uint8_t[]> block = Buffer(kDriverBlockLength);
    if (block == nullptr)
        return false;
    if (write)
        std::memcpy(block.get(), buffer, kSectorLength);
    // Disk numbers are rebased so the first hard disk is driver disk 0.
    if (driver_->TransferBlock(disk - kFirstHardDisk, 0, 0, block.get(), write) != 0)
        return false;
    if (!write)
        std::memcpy(buffer, block.get(), kSectorLength);
    return true;
}

int32_t DiskAccess::ReadSectors(uint32_t disk, const SectorAddress& address, uint32_t count, uint8_t* buffer)
{
    if (buffer == nullptr || count == 0 || count > kMaxSectorsPerCall)
        return -1;
    // The driver is tried first; for anything but a hard disk's first sector it declines at once.
    if (DriverTransfer(disk, address, count, buffer, false))
        return 0;
    return LibraryTransfer(disk, address, count, buffer, false);
}

int32_t DiskAccess::WriteSectors(uint32_t disk, const SectorAddress& address, uint32_t count, const uint8_t* buffer)
{
    if (buffer == nullptr || count == 0 || count > kMaxSectorsPerCall)
        return -1;
    const size_t length = static_cast<size_t>(count) * kSectorLength;
    // Each buffer gets the library's read room, count times 4096 bytes, because before and after
    // are read into.
    std::unique_ptr<uint8_t[]> before = Buffer(count * kLibrarySectorBuffer);
    std::unique_ptr<uint8_t[]> after = Buffer(count * kLibrarySectorBuffer);
    std::unique_ptr<uint8_t[]> data = Buffer(count * kLibrarySectorBuffer);
    // What is there now, to put back should the write not hold.
    if (before == nullptr || after == nullptr || data == nullptr ||
        ReadSectors(disk, address, count, before.get()) != 0)
        return -1;
    // The transfers take a writable pointer, so the caller's const bytes go through a copy and
    // stay untouched.
    std::memcpy(data.get(), buffer, length);
    // A driver write that fails falls through to the library rather than failing the call.
    const bool written = DriverTransfer(disk, address, count, data.get(), true) ||
                         LibraryTransfer(disk, address, count, data.get(), true) == 0;
    // Only the first length bytes are compared: the sectors actually written, not the spare room.
    if (written && ReadSectors(disk, address, count, after.get()) == 0 && std::memcmp(after.get(), buffer, length) == 0)
        return 0;
    // The restore goes the same way as the write, driver first; -1 is returned whether or not it
    // goes through.
    if (!DriverTransfer(disk, address, count, before.get(), true))
        LibraryTransfer(disk, address, count, before.get(), true);
    return -1;
}

int32_t DiskAccess::CheckSectors(uint32_t disk, const SectorAddress& address, uint32_t count)
{
    if (count == 0 || count > kMaxSectorsPerCall)
        return -1;
    std::unique_ptr<uint8_t[]> scratch = Buffer(count * kLibrarySectorBuffer);
    if (scratch == nullptr)
        return -1;
    // The driver is skipped: the check asks only whether the library can read the sectors, and the
    // bytes read are dropped.
    return LibraryTransfer(disk, address, count, scratch.get(), false);
}

int32_t DiskAccess::Geometry(uint32_t disk, uint32_t* lastHead, uint32_t* lastCylinder, uint32_t* sectorsPerTrack,
                             uint32_t* hardDisks)
{
    uint8_t record[kDriveInfoRecordLength] = {};
    // The record's first word tells the library its length.
    StoreLe32(record, kDriveInfoRecordLength);
    if (loader_.GetPhysDriveInfo(DriveIndex(disk), record) != 0)
        return -1;
    // Heads and cylinders come as counts, so one less gives the last: 255 heads give last head
    // 254.
    if (lastHead != nullptr)
        *lastHead = LoadLe32(record + kDriveInfoHeadsOffset) - 1;
    if (lastCylinder != nullptr)
        *lastCylinder = LoadLe32(record + kDriveInfoCylindersOffset) - 1;
    if (sectorsPerTrack != nullptr)
        *sectorsPerTrack = LoadLe32(record + kDriveInfoSectorsPerTrackOffset);
    // 0 when the library cannot be called, as GetHardDevCount answers then.
    if (hardDisks != nullptr)
        *hardDisks = static_cast<uint32_t>(loader_.GetHardDevCount());
    return 0;
}

int32_t DiskAccess::HardDiskCount()
{
    return loader_.GetHardDevCount();
}

int32_t DiskAccess::FirstHardDiskIndex()
{
    return loader_.GetFloppyDevCount();
}

int32_t DiskAccess::TransferBlock(uint32_t disk, uint32_t positionLow, uint32_t positionHigh, uint8_t* buffer,
                                  bool write)
{
    if (driver_ == nullptr || disk < kFirstHardDisk || buffer == nullptr)
        return -1;
    // Hard disks only, rebased so the driver sees the first as 0; the position's low and high
    // words are passed on unchanged.
    return driver_->TransferBlock(disk - kFirstHardDisk, positionLow, positionHigh, buffer, write) == 0 ? 0 : -1;
}

bool DiskAccess::ReadBootSector(uint32_t disk, const SectorAddress& address, uint8_t* buffer)
{
    // Goes through ReadSectors, so the buffer needs the library's 4096 bytes of read room, not
    // just one sector.
    return ReadSectors(disk, address, 1, buffer) == 0;
}

}  // namespace zorva::boot
