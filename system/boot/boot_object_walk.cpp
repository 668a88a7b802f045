// system/boot/boot_object_walk.cpp
#include "system/boot/boot_object_walk.h"

#include <memory>
#include <new>

#include "common/result_flags.h"
#include "system/boot/boot_limits.h"
#include "system/boot/boot_object_names.h"
#include "system/boot/partition_entry.h"

namespace zorva::boot {
namespace {

using SectorBuffer = std::unique_ptr<uint8_t[]>;

// Returns a zero-filled buffer of kSectorBufferLength bytes. When allocation fails it yields null
// instead of throwing, and callers check for that.
SectorBuffer NewSectorBuffer()
{
    return SectorBuffer(new (std::nothrow) uint8_t[kSectorBufferLength]());
}

bool Cured(int32_t result)
{
    // -1 has every bit set, so it would read as cured; it is excluded first.
    return result != -1 && (static_cast<uint32_t>(result) & kResultCured) != 0;
}

// Reads the object's sector and scans it, again while the engine cures it.
// False when a read failed: the walk of the disk ends there.
bool ReadAndScan(const BootObject& object, BootSectorReader& reader, BootObjectScanner& scanner, uint8_t* buffer)
{
    // Each pass rereads the sector so the engine sees what its cure wrote. After
    // kMaxBootScanPasses cured passes, the object still counts as scanned.
    for (int pass = 0; pass < kMaxBootScanPasses; ++pass) {
        if (!reader.ReadBootSector(object.disk, object.address, buffer))
            return false;
        if (!Cured(scanner.ScanBootObject(object, buffer)))
            return true;
    }
    return true;
}

int ScanFloppy(uint32_t disk, BootSectorReader& reader, BootObjectScanner& scanner, uint8_t* buffer)
{
    BootObject object;
    object.kind = BootObjectKind::kFloppyBootSector;
    object.disk = disk;
    object.address = FirstSector();
    object.name = FloppyBootSectorName();
    // A floppy has a single object, so a failed read gives 0.
    return ReadAndScan(object, reader, scanner, buffer) ? 1 : 0;
}

int ScanHardDisk(uint32_t disk, BootSectorReader& reader, BootObjectScanner& scanner, uint8_t* buffer)
{
    BootObject mbr;
    mbr.kind = BootObjectKind::kMasterBootRecord;
    mbr.disk = disk;
    mbr.address = FirstSector();
    mbr.name = MasterBootRecordName(disk);
    // An unreadable master boot record ends the disk with nothing counted.
    if (!ReadAndScan(mbr, reader, scanner, buffer))
        return 0;
    int scanned = 1;
    // The table is read afresh before each entry: curing one object may
    // have rewritten the master boot record.
    SectorBuffer table = NewSectorBuffer();
    // Without a table buffer the partitions are skipped, but the master boot record still counts.
    if (table == nullptr)
        return scanned;
    for (int index = 0; index < kPartitionEntryCount; ++index) {
        // A failed table read abandons the remaining entries. Entries that describe no partition,
        // or that get an empty name, are skipped and not counted.
        if (!reader.ReadBootSector(disk, FirstSector(), table.get()))
            break;
        const PartitionEntry entry = ReadPartitionEntry(table.get(), index);
        if (!DescribesPartition(entry))
            continue;
        BootObject partition;
        partition.kind = BootObjectKind::kPartitionBootSector;
        partition.disk = disk;
        partition.address = PartitionBootSectorAddress(entry);
        partition.partitionType = entry.type;
        partition.bootIndicator = entry.bootIndicator;
        partition.name = PartitionBootSectorName(disk, entry.type, entry.bootIndicator);
        if (partition.name.empty())
            continue;
        // An unreadable partition sector ends the walk of the disk; the count so far is returned.
        if (!ReadAndScan(partition, reader, scanner, buffer))
            break;
        ++scanned;
    }
    return scanned;
}

}  // namespace

int ScanBootObjects(uint32_t disk, BootSectorReader& reader, BootObjectScanner& scanner)
{
    SectorBuffer buffer = NewSectorBuffer();
    if (buffer == nullptr)
        return 0;
    // Drive numbers below 0x80 are floppies. A single buffer serves every object read from the
    // disk.
    if (disk < kFirstHardDisk)
        return ScanFloppy(disk, reader, scanner, buffer.get());
    return ScanHardDisk(disk, reader, scanner, buffer.get());
}

}  // namespace zorva::boot
