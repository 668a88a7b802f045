// components/llio/llio_disks_win32.h
// The disks the library serves: the image files of the image map when the
// environment names them, otherwise the machine's own drives (the floppy
// drives A: and B:, then \\.\PhysicalDrive0 on). Drive indexes are the
// library's: floppies first, then hard disks.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "components/llio/image_map.h"

namespace zllio {

constexpr int kMaxFloppies = 2;
constexpr int kMaxHardDisks = 16;
constexpr int kMaxOpenDrives = 16;
// LLIOi_Init's answers.
constexpr int32_t kInitDone = 0;
constexpr int32_t kInitAccessDenied = 114;
constexpr int32_t kInitBadImageMap = 87;

// Finds the disks; 0, kInitAccessDenied when raw access is refused, another
// non-zero value when the configured images cannot be opened.
int32_t FindDisks();
void ForgetDisks();
int32_t FloppyCount();
int32_t HardDiskCount();
// The geometry of drive `index`; false when there is no such drive or it
// cannot be asked (a floppy drive without a disk).
bool DriveGeometry(int32_t index, Geometry* geometry);

// Opens drive `index` for reading and, where allowed, writing; the handle is
// a slot number from 1 on. False when it cannot be opened.
bool OpenDrive(int32_t index, uint32_t* handle);
bool CloseDrive(uint32_t handle);
// `count` sectors from `block` on, one after another in `buffer`.
bool ReadDriveSectors(uint32_t handle, uint64_t block, uint32_t count, void* buffer, uint32_t bufferLength);
bool WriteDriveSectors(uint32_t handle, uint64_t block, uint32_t count, const void* buffer);
// The geometry of an open drive.
bool OpenDriveGeometry(uint32_t handle, Geometry* geometry);

}  // namespace zllio
