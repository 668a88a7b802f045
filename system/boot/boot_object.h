// system/boot/boot_object.h
// One boot object of a disk as the walk hands it to the engine: what it is,
// where its sector lies and the name it is reported under.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "system/boot/sector_address.h"

namespace zorva::boot {

enum class BootObjectKind {
    kMasterBootRecord,     // the first sector of a hard disk
    kFloppyBootSector,     // the first sector of a floppy
    kPartitionBootSector,  // the first sector of a partition of a hard disk
};

struct BootObject {
    BootObjectKind kind = BootObjectKind::kMasterBootRecord;
    uint32_t disk = 0;  // BIOS drive number: below 0x80 a floppy, 0x80 and up a hard disk
    SectorAddress address;
    uint8_t partitionType = 0;  // partition boot sectors only
    uint8_t bootIndicator = 0;  // partition boot sectors only; 0x80 active
    std::string name;
};

}  // namespace zorva::boot
