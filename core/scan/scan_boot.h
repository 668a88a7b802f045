// core/scan/scan_boot.h
// The boot-sector scan as the walk schedules it: the walk decides when a
// drive's boot sector or the hard disks' boot records are due (once per job);
// reading and scanning them belongs to the boot-sector module. Until that
// module is plugged in, this default does nothing.
// Platform-independent.
#pragma once

namespace zorva::scan {

class ScanBootSectors {
public:
    virtual ~ScanBootSectors() = default;
    // The boot sector of a removable drive (0 = A).
    virtual void ScanDriveBootSector(int /*drive*/) {}
    // The master boot records and partition boot records of all hard disks.
    virtual void ScanHardDiskBootRecords() {}
};

}  // namespace zorva::scan
