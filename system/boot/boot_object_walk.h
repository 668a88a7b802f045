// system/boot/boot_object_walk.h
// The walk over one disk's boot objects. A floppy has one, its boot sector.
// A hard disk has its master boot record and, for each entry of its partition
// table that describes a partition of a scanned type, that partition's boot
// sector; extended partitions are not followed into their logical drives.
// Each object is read, handed to the engine and, while the engine says it
// cured it (result bit 0x8), read and handed over again, at most
// kMaxBootScanPasses times. A sector that cannot be read ends the walk of
// the disk. Sectors come through a BootSectorReader, the engine's verdicts
// through a BootObjectScanner, so the walk is tested over disks in memory.
// Platform-independent.
#pragma once

#include <cstdint>

#include "system/boot/boot_object.h"
#include "system/boot/sector_address.h"

namespace zorva::boot {

class BootSectorReader {
public:
    virtual ~BootSectorReader() = default;
    // Reads the sector of `disk` at `address` into `buffer`, which holds
    // kSectorBufferLength bytes. False when it cannot be read.
    virtual bool ReadBootSector(uint32_t disk, const SectorAddress& address, uint8_t* buffer) = 0;
};

class BootObjectScanner {
public:
    virtual ~BootObjectScanner() = default;
    // The engine's result word for `object`, whose sector is in `sector`
    // (kSectorBufferLength bytes): -1 failure, else flags; 0x8 means the
    // engine changed the sector on the disk.
    virtual int32_t ScanBootObject(const BootObject& object, uint8_t* sector) = 0;
};

// Walks the boot objects of `disk` (a BIOS drive number). Returns how many
// objects were scanned (each once, however many passes it took).
int ScanBootObjects(uint32_t disk, BootSectorReader& reader, BootObjectScanner& scanner);

}  // namespace zorva::boot
