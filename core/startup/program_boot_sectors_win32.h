// core/startup/program_boot_sectors_win32.h
// The boot sectors as the program reaches them: at start the disk library is
// written out of the program's resource (or, on the 9x family, found beside
// the program) and the engine's disk services are pointed at it; at the start
// of a job that scans boot sectors it is loaded and initialised (or boot
// objects are skipped for the rest of the run); at exit it is unloaded and its
// file removed. The scan job reaches the disks through scan::BootDisks.
#pragma once

#include <functional>
#include <memory>

#include "core/scan/boot_sector_scanner.h"
#include "system/boot/boot_scan_gate.h"
#include "system/boot/disk_access.h"
#include "system/boot/disk_library_file_win32.h"
#include "system/boot/disk_library_loader.h"
#include "system/boot/disk_library_win32.h"

namespace zorva {

class ProgramBootSectors final : public scan::BootDisks {
public:
    // `windows9x`: the library is the installed one, not written out.
    ProgramBootSectors(bool windows9x, std::function<void()> playErrorSound);
    ~ProgramBootSectors() override;
    ProgramBootSectors(const ProgramBootSectors&) = delete;
    ProgramBootSectors& operator=(const ProgramBootSectors&) = delete;

    // At the start of a job with TestBootSectors, on the thread that runs it.
    void PrepareScan();

    bool Skipped() override { return gate_.Skipped(); }
    int32_t HardDiskCount() override { return access_->HardDiskCount(); }
    boot::BootSectorReader& Reader() override { return *access_; }

private:
    boot::Win32DiskLibraryFiles files_;
    boot::Win32DiskLibraryPlatform platform_;
    boot::DiskLibraryRecord record_;
    std::unique_ptr<boot::DiskLibraryLoader> loader_;
    std::unique_ptr<boot::DiskAccess> access_;
    boot::BootScanGate gate_;
};

}  // namespace zorva
