// components/engine/boot_scan.h
// Boot objects (command 5): the boot-sector records of the loaded databases
// matched against one sector, and the cure of an infected sector. The
// infection keeps the location of the sector it displaced (its CHS at the
// record's offset): the cure reads that sector and writes it back in place,
// asking first (question 3) when it does not look like a boot sector. An
// infection that kept nothing is cured by a standard boot sector, which keeps
// the MBR's partition table or the boot sector's parameter block, after the
// program agrees (question 2). Sectors are read and written through the
// host's disk services; a failed write is a failed cure.
#pragma once

#include <stdint.h>

#include "components/engine/signature_store.h"

namespace zeng {

struct BootObjectInfo {
    uint32_t kind;  // zorva::engine::BootObjectKind
    uint32_t disk;  // BIOS number
    uint32_t head;
    uint32_t cylinder;
    uint32_t sector;  // 0: `cylinder` is a logical block
    uint32_t partitionType;
    uint32_t bootIndicator;
    const char* name;
};

// The first boot-sector record that applies to `object` and matches its
// 512-byte `sector`; null when none does.
const Signature* FindBootSignature(const SignatureStore& store, const BootObjectInfo& object, const uint8_t* sector);

// Cures `object` after `detection` was found in `sector` (its current bytes):
// the result bits to add, 0x8 when the sector was rewritten, 0x10 when it
// cannot be cured, 0 when the program declined.
int32_t CureBootObject(const BootObjectInfo& object, const uint8_t* sector, const Signature& detection);

// A standard boot sector for `object` in place of `sector`: standard code,
// with the partition table of an MBR or the parameter block of a boot sector
// kept. `out` receives 512 bytes.
void StandardBootSector(const BootObjectInfo& object, const uint8_t* sector, uint8_t* out);

}  // namespace zeng
