// system/boot/boot_scan_gate.h
// Whether boot objects are scanned at all. When a scan that includes boot
// sectors starts, the disk library is loaded and initialised; when that fails
// the log says why ("Low level disk access denied. Boot sectors not scanned."
// when the library answered 114, "Cannot load disk access library. Boot
// sectors not scanned." otherwise) and every boot object is skipped for the
// rest of the run, even should a later load succeed: one run does not scan
// the boot sectors of some jobs and not of others.
// Platform-independent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "system/boot/disk_library_loader.h"

namespace zorva::boot {

class BootScanGate {
public:
    // `log` writes a text to the log; `playErrorSound` sounds the failure.
    BootScanGate(std::function<void(const std::string& text)> log, std::function<void()> playErrorSound);

    // At the start of a scan with boot sectors: loads and initialises the
    // library from `folder` (counted: the exit path unwinds it). Returns the
    // loader's answer.
    int32_t PrepareScan(DiskLibraryLoader& loader, const std::string& folder);
    bool Skipped() const { return skipped_; }

private:
    std::function<void(const std::string& text)> log_;
    std::function<void()> playErrorSound_;
    bool skipped_ = false;
};

// At exit: deinitialises and unloads until nothing holds the library.
void ReleaseDiskLibrary(DiskLibraryLoader& loader);

}  // namespace zorva::boot
