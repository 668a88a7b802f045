// system/boot/boot_object_names.cpp
#include "system/boot/boot_object_names.h"

#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "system/boot/boot_limits.h"
#include "system/boot/partition_entry.h"
#include "system/boot/partition_types.h"

namespace zorva::boot {
namespace {

// Keeps at most kMaxBootObjectName - 1 characters (259), so the name fits kMaxBootObjectName
// together with its end.
std::string Cut(std::string name)
{
    if (name.size() >= kMaxBootObjectName)
        name.resize(kMaxBootObjectName - 1);
    return name;
}

// "HDD1" for the first hard disk.
std::string HardDiskLabel(uint32_t disk)
{
    // Numbers hard disks from 1: drive 0x80 gives 0x80 - 0x7F = 1, and 0x81 gives 2.
    return std::string(i18n::Message(i18n::kMsgHdd)) + std::to_string(disk - (kFirstHardDisk - 1));
}

}  // namespace

std::string MasterBootRecordName(uint32_t disk)
{
    return Cut(std::string(i18n::Message(i18n::kMsgMasterBootRecord)) + " " + HardDiskLabel(disk));
}

std::string FloppyBootSectorName()
{
    return Cut(i18n::Message(i18n::kMsgBootSector));
}

std::string PartitionBootSectorName(uint32_t disk, uint8_t type, uint8_t bootIndicator)
{
    // A partition type the table does not list (message 0) gets a name, and so is scanned, only
    // when the partition is active; it then uses the unlisted-type message. An inactive unlisted
    // partition returns an empty name, which the walk skips. Only active partitions get the
    // prefix.
    const bool active = bootIndicator == kActivePartition;
    uint32_t message = PartitionTypeMessage(type);
    if (message == 0) {
        if (!active)
            return std::string();
        message = UnlistedPartitionTypeMessage();
    }
    const std::string prefix = active ? i18n::Message(i18n::kMsgActivePrefix) : "";
    return Cut(prefix + i18n::Message(message) + " " + HardDiskLabel(disk));
}

}  // namespace zorva::boot
