// system/boot/boot_object_names.h
// The names boot objects are scanned and reported under: "Master Boot Record
// HDD1", "Boot Sector" for a floppy, "Active OS/2 or WinNT Boot Sector HDD1"
// for a partition. The words come from the message table; a name is cut to
// kMaxBootObjectName - 1 characters.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::boot {

// `disk` is the BIOS drive number (0x80 is "HDD1").
std::string MasterBootRecordName(uint32_t disk);
std::string FloppyBootSectorName();
// Empty when a partition of this type and boot indicator is not scanned: a
// type the table does not list is scanned only when the partition is active.
std::string PartitionBootSectorName(uint32_t disk, uint8_t type, uint8_t bootIndicator);

}  // namespace zorva::boot
