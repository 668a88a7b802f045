// components/llio/llio_exports_win32.cpp
// The library's exports: the call contract of the low-level disk library
// (system/boot/disk_library.h) over the disks of llio_disks_win32.h. cdecl,
// every argument a 32-bit word.
#include <windows.h>

#include <stdint.h>

#include "common/byte_order.h"
#include "components/llio/llio_disks_win32.h"
#include "system/boot/disk_library.h"

namespace {

namespace boot = zorva::boot;

// Every failing export answers -1; success is 0.
constexpr int32_t kFailed = -1;
constexpr uint32_t kLibraryVersion = 0x00010000;  // 1.0, the record's third word

// Turns the caller's address into a block of the open drive. In block addressing the block number
// travels in the cylinder argument, and head and sector are ignored. In CHS addressing the drive's
// cached geometry converts the address. Any other mode fails.
bool BlockOf(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head, uint32_t sector, uint64_t* block)
{
    zllio::Geometry geometry;
    if (!zllio::OpenDriveGeometry(handle, &geometry))
        return false;
    if (addressing == boot::kAddressByBlock) {
        *block = cylinder;
        return *block < geometry.totalSectors;
    }
    if (addressing != boot::kAddressByChs)
        return false;
    return zllio::ChsToBlock(geometry, cylinder, head, sector, block);
}

}  // namespace

extern "C" {

__attribute__((cdecl)) int32_t LLAC_GetLibID(uint8_t* record)
{
    // The record's first word is its length, which must cover three 32-bit words. The id goes to
    // offset 4 and the version to offset 8.
    if (record == nullptr || zorva::LoadLe32(record) < 12)
        return kFailed;
    zorva::StoreLe32(record + 4, boot::kDiskLibraryId);
    zorva::StoreLe32(record + 8, kLibraryVersion);
    return 0;
}

// Both arguments are ignored; the answer is FindDisks's code.
__attribute__((cdecl)) int32_t LLIOi_Init(int32_t, int32_t)
{
    return zllio::FindDisks();
}

__attribute__((cdecl)) void LLIOi_DeInit()
{
    zllio::ForgetDisks();
}

__attribute__((cdecl)) int32_t LLIOi_GetFloppyDevCount()
{
    return zllio::FloppyCount();
}

__attribute__((cdecl)) int32_t LLIOi_GetHardDevCount()
{
    return zllio::HardDiskCount();
}

__attribute__((cdecl)) int32_t LLIOi_GetPhysDriveInfo(int32_t index, uint8_t* record)
{
    // The record's first word must equal the record length exactly, so a record of any other
    // layout is refused.
    if (record == nullptr || zorva::LoadLe32(record) != boot::kDriveInfoRecordLength)
        return kFailed;
    zllio::Geometry geometry;
    if (!zllio::DriveGeometry(index, &geometry))
        return kFailed;
    zorva::StoreLe32(record + boot::kDriveInfoCylindersOffset, geometry.cylinders);
    zorva::StoreLe32(record + boot::kDriveInfoHeadsOffset, geometry.heads);
    zorva::StoreLe32(record + boot::kDriveInfoSectorsPerTrackOffset, geometry.sectorsPerTrack);
    zorva::StoreLe64(record + boot::kDriveInfoTotalSectorsOffset, geometry.totalSectors);
    zorva::StoreLe32(record + boot::kDriveInfoBytesPerSectorOffset, geometry.bytesPerSector);
    return 0;
}

__attribute__((cdecl)) int32_t LLIOi_OpenPhysDrive(int32_t index, int32_t mode, uint32_t* handle)
{
    // Only the direct open mode is served.
    if (handle == nullptr || mode != boot::kOpenDriveDirect)
        return kFailed;
    return zllio::OpenDrive(index, handle) ? 0 : kFailed;
}

__attribute__((cdecl)) int32_t LLIOi_ClosePhysDrive(uint32_t handle)
{
    return zllio::CloseDrive(handle) ? 0 : kFailed;
}

__attribute__((cdecl)) int32_t LLIOi_ReadPhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder,
                                                    uint32_t head, uint32_t sector, uint32_t count, uint8_t* buffer,
                                                    uint32_t bufferLength, int32_t)
{
    uint64_t block = 0;
    // A null buffer or an address outside the drive fails before any disk access. The final
    // argument is not used.
    if (buffer == nullptr || !BlockOf(handle, addressing, cylinder, head, sector, &block))
        return kFailed;
    return zllio::ReadDriveSectors(handle, block, count, buffer, bufferLength) ? 0 : kFailed;
}

__attribute__((cdecl)) int32_t LLIOi_WritePhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder,
                                                     uint32_t head, uint32_t sector, uint32_t count,
                                                     const uint8_t* buffer, int32_t)
{
    uint64_t block = 0;
    if (buffer == nullptr || !BlockOf(handle, addressing, cylinder, head, sector, &block))
        return kFailed;
    // Unlike reading, no buffer length is passed here, so the buffer must hold count times the
    // drive's sector size.
    return zllio::WriteDriveSectors(handle, block, count, buffer) ? 0 : kFailed;
}

}  // extern "C"
