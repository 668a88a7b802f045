// system/boot/disk_library_loader.h
// The reference-counted loader of the disk library. Loading and initialising
// are counted apart; every device call needs the two counts equal and the
// library loaded, and fails with a loader code otherwise. The scan start
// loads and initialises, the exit path deinitialises and unloads until the
// counts reach 0 (scan start, scan thread and exit never overlap, so the
// counts are not locked).
// Platform-independent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "system/boot/disk_library.h"

namespace zorva::boot {

// Loader results besides the library's own answers.
enum DiskLibraryCode : int32_t {
    kLibraryDone = 0,
    kLibraryCannotLoad = 104,
    kLibraryAlreadyDone = 105,  // counted up: it was loaded (or initialised) already
    kLibraryNotLoaded = 106,
    kLibraryStillReferenced = 107,  // counted down, still in use
    kLibraryOutOfStep = 121,        // the load and init counts disagree
};

class DiskLibraryLoader {
public:
    // `fileName` is the library's file name (empty: there is none to load).
    DiskLibraryLoader(DiskLibraryPlatform& platform, std::string fileName);
    ~DiskLibraryLoader();
    DiskLibraryLoader(const DiskLibraryLoader&) = delete;
    DiskLibraryLoader& operator=(const DiskLibraryLoader&) = delete;

    // Loads `folder` + the file name (the program's folder when `folder` is
    // empty) and keeps it when it reports id 1000 and has every export the
    // program calls.
    int32_t Load(const std::string& folder);
    // LLIOi_Init(0, argument) the first time; counts up.
    int32_t Init(int32_t argument);
    // Load, then Init; a failed Init unloads again. Init's answer (114 when
    // the platform denies raw disk access), or Load's failure.
    int32_t LoadAndInit(const std::string& folder, int32_t argument);
    // Counts down; LLIOi_DeInit when the count reaches 0.
    int32_t DeInit();
    // Counts down; unloads when the count reaches 0.
    int32_t Unload();

    // The device calls: the library's answer, or kLibraryOutOfStep /
    // kLibraryNotLoaded when it cannot be called.
    int32_t GetPhysDriveInfo(int32_t index, uint8_t* record);
    int32_t OpenPhysDrive(int32_t index, int32_t mode, uint32_t* handle);
    int32_t ClosePhysDrive(uint32_t handle);
    int32_t ReadPhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head, uint32_t sector,
                           uint32_t count, uint8_t* buffer, uint32_t bufferLength);
    int32_t WritePhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head, uint32_t sector,
                            uint32_t count, const uint8_t* buffer);
    // The counts: 0 when the library cannot be called.
    int32_t GetFloppyDevCount();
    int32_t GetHardDevCount();

    bool Loaded() const { return module_ != nullptr; }
    uint32_t LoadCount() const { return loadCount_; }
    uint32_t InitCount() const { return initCount_; }
    const std::string& FileName() const { return fileName_; }

private:
    // 0 when a device call may go through, else the loader's code.
    int32_t DeviceCallBlocked() const;

    DiskLibraryPlatform& platform_;
    std::string fileName_;
    std::unique_ptr<DiskLibraryModule> module_;
    uint32_t loadCount_ = 0;
    uint32_t initCount_ = 0;
};

}  // namespace zorva::boot
