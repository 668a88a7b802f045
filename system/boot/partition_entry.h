// system/boot/partition_entry.h
// One of the four entries of a master boot record's partition table: which of
// them lead to a partition boot sector, and where that sector lies.
// Platform-independent.
#pragma once

#include <cstdint>

#include "system/boot/sector_address.h"

namespace zorva::boot {

constexpr uint8_t kActivePartition = 0x80;

struct PartitionEntry {
    uint8_t bootIndicator = 0;   // 0x80 active
    uint8_t startHead = 0;       // byte 1
    uint8_t startSector = 0;     // low 6 bits of byte 2
    uint16_t startCylinder = 0;  // byte 3, with the top 2 bits of byte 2 as bits 8 and 9
    uint8_t type = 0;            // byte 4
    uint32_t firstBlock = 0;     // bytes 8-11
    uint32_t blockCount = 0;     // bytes 12-15
};

// Entry `index` (0..3) of the table in `mbr`, a whole sector of 512 bytes.
PartitionEntry ReadPartitionEntry(const uint8_t* mbr, int index);

// An entry with a start sector and a type describes a partition; the others
// (empty entries, or ones that give only a block number) are passed over.
bool DescribesPartition(const PartitionEntry& entry);

// Whether the entry's CHS fields can locate the partition's first sector:
// not when they hold the overflow value (cylinder 1023), and not when the
// partition starts beyond what CHS reaches (about 8 GB).
bool ChsReachesPartition(const PartitionEntry& entry);

// The partition's boot sector: by CHS when that reaches it, else by its
// first logical block.
SectorAddress PartitionBootSectorAddress(const PartitionEntry& entry);

}  // namespace zorva::boot
