// system/boot/sector_address.h
// Where a sector lies on a disk: by cylinder, head and sector (the way boot
// records and the BIOS number them), or by logical block for a partition that
// CHS cannot reach. The disk services and the disk library carry an address as
// three words; a sector word of 0, which CHS never uses (its sectors count
// from 1), marks a logical block held in the cylinder word.
// Platform-independent.
#pragma once

#include <cstdint>

namespace zorva::boot {

struct SectorAddress {
    uint32_t cylinder = 0;
    uint32_t head = 0;
    uint32_t sector = 1;  // 1..63 by CHS; 0: `cylinder` is a logical block number

    bool ByBlock() const { return sector == 0; }
    uint32_t Block() const { return cylinder; }
    bool operator==(const SectorAddress& other) const
    {
        return cylinder == other.cylinder && head == other.head && sector == other.sector;
    }
    bool operator!=(const SectorAddress& other) const { return !(*this == other); }
};

inline SectorAddress ChsSector(uint32_t cylinder, uint32_t head, uint32_t sector)
{
    return SectorAddress{cylinder, head, sector};
}

inline SectorAddress BlockSector(uint32_t block)
{
    return SectorAddress{block, 0, 0};
}

// The first sector of a disk: the master boot record, or a floppy's boot sector.
inline SectorAddress FirstSector()
{
    return ChsSector(0, 0, 1);
}

}  // namespace zorva::boot
