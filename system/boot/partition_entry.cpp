// system/boot/partition_entry.cpp
#include "system/boot/partition_entry.h"

#include "common/byte_order.h"
#include "system/boot/boot_limits.h"

namespace zorva::boot {

// Entries are kPartitionTableOffset + index * kPartitionEntryLength into the sector. Byte 2 packs
// the sector into its low 6 bits and cylinder bits 8-9 into its top 2. For example, byte 2 = 0xC1
// and byte 3 = 0x05 give sector 1 and cylinder 0x305 = 773.
PartitionEntry ReadPartitionEntry(const uint8_t* mbr, int index)
{
    const uint8_t* at = mbr + kPartitionTableOffset + static_cast<size_t>(index) * kPartitionEntryLength;
    PartitionEntry entry;
    entry.bootIndicator = at[0];
    entry.startHead = at[1];
    entry.startSector = static_cast<uint8_t>(at[2] & 0x3F);
    entry.startCylinder = static_cast<uint16_t>(at[3] | ((at[2] & 0xC0) << 2));
    entry.type = at[4];
    entry.firstBlock = LoadLe32(at + 8);
    entry.blockCount = LoadLe32(at + 12);
    return entry;
}

bool DescribesPartition(const PartitionEntry& entry)
{
    // CHS sectors count from 1, so a start sector of 0 together with a type byte of 0 marks an
    // entry with nothing to locate.
    return entry.startSector != 0 && entry.type != 0;
}

bool ChsReachesPartition(const PartitionEntry& entry)
{
    // Partitioning tools write 1023 into the cylinder field of every start
    // they cannot express; the head and sector fields then mean nothing.
    if (entry.startCylinder >= kLastChsCylinder)
        return false;
    return entry.firstBlock < kChsAddressableBlocks;
}

SectorAddress PartitionBootSectorAddress(const PartitionEntry& entry)
{
    // An entry whose first block is 0 offers no usable block number. Its CHS fields are used in
    // that case even when ChsReachesPartition rejects them.
    if (ChsReachesPartition(entry) || entry.firstBlock == 0)
        return ChsSector(entry.startCylinder, entry.startHead, entry.startSector);
    return BlockSector(entry.firstBlock);
}

}  // namespace zorva::boot
