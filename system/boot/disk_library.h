// system/boot/disk_library.h
// The low-level disk library (zorvllio.dll) as the program sees it: its
// exports, the records they fill, and the seam through which a library is
// loaded. The loader (disk_library_loader.h) works over this seam, so its
// counting is tested with libraries in memory; disk_library_win32.h loads the
// real file. The calling contract of each export is fixed here; how the
// library reaches the disks is its own affair.
// Platform-independent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zorva::boot {

enum class DiskLibraryExport {
    kGetLibId,           // LLAC_GetLibID(record of 108 bytes)
    kInit,               // LLIOi_Init(0, argument) -> 0, 114 denied, else failure
    kDeInit,             // LLIOi_DeInit()
    kGetFloppyDevCount,  // LLIOi_GetFloppyDevCount() -> floppy drives
    kGetHardDevCount,    // LLIOi_GetHardDevCount() -> hard disks
    kGetPhysDriveInfo,   // LLIOi_GetPhysDriveInfo(index, record of 44 bytes) -> 0
    kOpenPhysDrive,      // LLIOi_OpenPhysDrive(index, mode, &handle) -> 0
    kClosePhysDrive,     // LLIOi_ClosePhysDrive(handle) -> 0
    kReadPhysSector,     // LLIOi_ReadPhysSector(handle, addressing, c, h, s, count, buffer, length, 0) -> 0
    kWritePhysSector,    // LLIOi_WritePhysSector(handle, addressing, c, h, s, count, buffer, 0) -> 0
};
constexpr int kDiskLibraryExportCount = 10;
// The export's name in the library.
const char* DiskLibraryExportName(DiskLibraryExport which);

// LLAC_GetLibID's record: its length first, then the library's id, then a
// non-zero word.
constexpr uint32_t kLibraryIdRecordLength = 108;
constexpr uint32_t kDiskLibraryId = 1000;
// LLIOi_GetPhysDriveInfo's record: its length first, then the cylinders (at 4),
// the heads (at 8) and the sectors per track (at 12), then the total sectors
// (64-bit at 16) and the bytes per sector (at 24).
constexpr uint32_t kDriveInfoRecordLength = 44;
constexpr uint32_t kDriveInfoCylindersOffset = 4;
constexpr uint32_t kDriveInfoHeadsOffset = 8;
constexpr uint32_t kDriveInfoSectorsPerTrackOffset = 12;
constexpr uint32_t kDriveInfoTotalSectorsOffset = 16;
constexpr uint32_t kDriveInfoBytesPerSectorOffset = 24;
// LLIOi_OpenPhysDrive's mode: the drive itself, for reading and writing.
constexpr int32_t kOpenDriveDirect = -3;
// The addressing word of a sector read or write: cylinder, head and sector,
// or (for a partition CHS cannot reach) a logical block in the cylinder word.
constexpr int32_t kAddressByChs = -1;
constexpr int32_t kAddressByBlock = -2;
// The sectors of a read or write lie one after another in the buffer; a read
// is given this many bytes of buffer per sector, room for 4 KiB sectors.
constexpr uint32_t kLibrarySectorBuffer = 4096;
// LLIOi_Init's answer when the platform denies raw access to the disks.
constexpr int32_t kInitAccessDenied = 114;

// One loaded library. Destroying it unloads it. A call to an export the
// library lacks answers -1 (the loader never makes one).
class DiskLibraryModule {
public:
    virtual ~DiskLibraryModule() = default;
    virtual bool HasExport(DiskLibraryExport which) const = 0;
    virtual int32_t GetLibId(uint8_t* record) = 0;
    virtual int32_t Init(int32_t reserved, int32_t argument) = 0;
    virtual void DeInit() = 0;
    virtual int32_t GetFloppyDevCount() = 0;
    virtual int32_t GetHardDevCount() = 0;
    virtual int32_t GetPhysDriveInfo(int32_t index, uint8_t* record) = 0;
    virtual int32_t OpenPhysDrive(int32_t index, int32_t mode, uint32_t* handle) = 0;
    virtual int32_t ClosePhysDrive(uint32_t handle) = 0;
    virtual int32_t ReadPhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head,
                                   uint32_t sector, uint32_t count, uint8_t* buffer, uint32_t bufferLength) = 0;
    virtual int32_t WritePhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head,
                                    uint32_t sector, uint32_t count, const uint8_t* buffer) = 0;
};

class DiskLibraryPlatform {
public:
    virtual ~DiskLibraryPlatform() = default;
    // Loads the library file at `path`; null when it cannot be loaded.
    virtual std::unique_ptr<DiskLibraryModule> LoadModule(const std::string& path) = 0;
    // The program's own folder, for a load without a folder.
    virtual std::string ProgramFolder() = 0;
};

}  // namespace zorva::boot
