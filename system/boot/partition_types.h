// system/boot/partition_types.h
// The names of partition types in boot object names ("Active OS/2 or WinNT
// Boot Sector HDD1"): a table from the type byte to a message of the message
// table, in the order the types were assigned.
// Platform-independent.
#pragma once

#include <cstdint>

namespace zorva::boot {

// The message naming partitions of `type`; 0 when the table does not list it.
uint32_t PartitionTypeMessage(uint8_t type);

// The name a partition of a type the table does not list goes by ("Boot Sector").
uint32_t UnlistedPartitionTypeMessage();

}  // namespace zorva::boot
