// system/boot/boot_limits.h
// The limits of the boot-sector walk and of the disk access beneath it, with
// what each one costs.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorva::boot {

// The bytes of a sector that the walk and the engine look at.
constexpr size_t kSectorLength = 512;
// Every sector is read into a buffer of this many bytes: the disk library's
// contract leaves room for disks whose sectors are 4 KiB. One buffer per
// object being scanned; the walk holds two at a time.
constexpr size_t kSectorBufferLength = 4096;
// A boot object's name, as the engine and the log get it (with its end).
constexpr size_t kMaxBootObjectName = 260;
// A boot object is read and scanned again while the engine says it cured it;
// an engine that claims a cure on every pass is cut off here so it cannot hang
// the scan. Each pass is one sector read and one engine call; real cures end
// within two passes.
constexpr int kMaxBootScanPasses = 16;

// The partition table of a master boot record.
constexpr size_t kPartitionTableOffset = 0x1BE;
constexpr size_t kPartitionEntryLength = 16;
constexpr int kPartitionEntryCount = 4;

// Cylinder-head-sector addressing ends at cylinder 1023, head 254, sector 63
// (the translation of 255 heads of 63 sectors): 1024 * 255 * 63 sectors, about
// 8 GB. A partition that starts at or past this block cannot be reached by its
// CHS fields.
constexpr uint32_t kLastChsCylinder = 1023;
constexpr uint32_t kChsAddressableBlocks = 1024u * 255u * 63u;

// BIOS drive numbers: floppies below 0x80, hard disks from 0x80 on.
constexpr uint32_t kFirstHardDisk = 0x80;

}  // namespace zorva::boot
