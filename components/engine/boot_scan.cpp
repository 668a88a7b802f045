// components/engine/boot_scan.cpp
#include "components/engine/boot_scan.h"

#include "components/engine/byte_util.h"
#include "components/engine/engine_host.h"
#include "components/engine/vdb_format.h"
#include "core/engine/engine_api.h"

namespace zeng {
namespace {

namespace api = zorva::engine;

// Every buffer here holds this many bytes: Matches never looks past it, and StandardBootSector
// fills exactly this many.
constexpr uint32_t kSectorBytes = vdb::kBootSectorBytes;
// An MBR's code ends where its disk signature and partition table begin.
constexpr uint32_t kMbrCodeEnd = 0x1B8;
// The parameter block a boot sector keeps: FAT12/16 up to 0x3E; FAT32 and
// NTFS up to 0x5A (partitions may carry either).
constexpr uint32_t kFloppyCodeStart = 0x3E;
constexpr uint32_t kPartitionCodeStart = 0x5A;
// Offset of the two-byte boot signature that ends the sector. LooksLikeBootSector tests it and
// StandardBootSector always writes it.
constexpr uint32_t kSignatureAt = 510;

// Disables interrupts, sets up a stack below 0x7C00, and hands over to the
// BIOS's next boot device (INT 18h); halts there should it return.
constexpr uint8_t kStandardCode[] = {0xFA, 0x31, 0xC0, 0x8E, 0xD0, 0xBC, 0x00,
                                     0x7C, 0xFB, 0xCD, 0x18, 0xF4, 0xEB, 0xFD};

// Gives the bit that a record's bootObjects mask must carry for this kind. An unknown kind gives
// 0, so FindBootSignature then matches no record.
uint8_t ObjectBit(uint32_t kind)
{
    switch (kind) {
    case api::kBootMasterRecord:
        return vdb::kBootObjectMbr;
    case api::kBootFloppySector:
        return vdb::kBootObjectFloppy;
    case api::kBootPartitionSector:
        return vdb::kBootObjectPartition;
    default:
        return 0;
    }
}

// An anchored pattern is tried only at its fixed offset. Any other pattern is tried at each start
// from 0 while the span still fits, stopping at the first hit. For example, a span of 10 tries
// starts 0 through 502.
bool Matches(const Pattern& pattern, const uint8_t* sector)
{
    if (pattern.anchorMode == vdb::kAnchorStart)
        return MatchPatternAt(pattern, sector, kSectorBytes, static_cast<uint32_t>(pattern.anchorOffset));
    for (uint32_t start = 0; start + pattern.span <= kSectorBytes; ++start) {
        if (MatchPatternAt(pattern, sector, kSectorBytes, start))
            return true;
    }
    return false;
}

bool LooksLikeBootSector(const uint8_t* sector)
{
    return sector[kSignatureAt] == 0x55 && sector[kSignatureAt + 1] == 0xAA;
}

// Writes one sector back at the object's own disk and CHS address. A host without the write
// service and a nonzero answer both give kResCannotCure, so a failed write is never reported as
// cured.
int32_t WriteObject(const BootObjectInfo& object, const uint8_t* replacement)
{
    const Host& host = CurrentHost();
    if (host.writeSectors == nullptr ||
        host.writeSectors(object.disk, object.head, object.cylinder, object.sector, 1, replacement) != 0)
        return api::kResCannotCure;
    return api::kResCured;
}

}  // namespace

// Databases are searched in load order and records in stored order. The first boot-sector record
// that has the object's bit and matches wins, so an earlier database takes precedence.
const Signature* FindBootSignature(const SignatureStore& store, const BootObjectInfo& object, const uint8_t* sector)
{
    const uint8_t bit = ObjectBit(object.kind);
    for (uint32_t d = 0; d < store.databases.count; ++d) {
        const LoadedDatabase& database = store.databases.items[d];
        for (uint32_t i = 0; i < database.signatureCount; ++i) {
            const Signature& signature = database.signatures[i];
            if (signature.type == vdb::kRecordBootSector && (signature.bootObjects & bit) != 0 &&
                Matches(signature.pattern, sector))
                return &signature;
        }
    }
    return nullptr;
}

// Starts from a zeroed sector. An MBR gets the code at offset 0 and keeps bytes 0x1B8 up to 510
// from the current sector. Other kinds get a short jump at 0, keep bytes 3 up to the code start,
// and get the code there.
void StandardBootSector(const BootObjectInfo& object, const uint8_t* sector, uint8_t* out)
{
    FillBytes(out, 0, kSectorBytes);
    uint32_t codeAt = 0;
    if (object.kind == api::kBootMasterRecord) {
        CopyBytes(out + kMbrCodeEnd, sector + kMbrCodeEnd, kSignatureAt - kMbrCodeEnd);
    } else {
        // Any kind other than floppy gets the partition layout, including a kind that ObjectBit
        // does not know.
        codeAt = object.kind == api::kBootFloppySector ? kFloppyCodeStart : kPartitionCodeStart;
        out[0] = 0xEB;  // jump over the parameter block
        // The jump counts from the end of its own two bytes. For a floppy, 0x3E - 2 = 0x3C lands
        // at 0x3E; for a partition, 0x5A - 2 = 0x58 lands at 0x5A.
        out[1] = static_cast<uint8_t>(codeAt - 2);
        out[2] = 0x90;
        CopyBytes(out + 3, sector + 3, codeAt - 3);
    }
    CopyBytes(out + codeAt, kStandardCode, sizeof(kStandardCode));
    out[kSignatureAt] = 0x55;
    out[kSignatureAt + 1] = 0xAA;
}

int32_t CureBootObject(const BootObjectInfo& object, const uint8_t* sector, const Signature& detection)
{
    const Host& host = CurrentHost();
    // A record with no cure, or a host without the read service, returns here before any memory is
    // allocated.
    if (detection.bootCure == vdb::kBootCureNone || host.readSectors == nullptr)
        return api::kResCannotCure;
    uint8_t* replacement = static_cast<uint8_t*>(host.allocate(api::kBootSectorBufferLength));
    if (replacement == nullptr)
        return api::kResCannotCure;
    // result stays 0 while the cure proceeds. The value -1 marks a declined question, and any api
    // code ends the cure.
    int32_t result = 0;
    bool saved = false;
    if (detection.bootCure == vdb::kBootCureSaved) {
        // The location as a partition entry holds it: head, sector with the
        // cylinder's top bits, cylinder.
        const uint8_t* at = sector + detection.bootSavedAt;
        // Example: bytes 01 41 05 give head 1, sector 0x41 & 0x3F = 1, and cylinder 5 | (0x40 <<
        // 2) = 0x105.
        const uint32_t head = at[0];
        const uint32_t savedSector = at[1] & 0x3Fu;
        const uint32_t cylinder = at[2] | ((at[1] & 0xC0u) << 2);
        // A saved sector number of 0 counts as nothing saved, so the standard-sector path below
        // takes over.
        saved = savedSector != 0;
        if (saved) {
            if (host.readSectors(object.disk, head, cylinder, savedSector, 1, replacement) != 0)
                result = api::kResCannotCure;
            else if (!LooksLikeBootSector(replacement) && host.question(api::kAskBootImproper) != 1)
                result = -1;  // declined
        }
    }
    // Also reached for any cure mode other than saved. Only an answer of 1 builds the standard
    // sector; any other answer declines.
    if (result == 0 && !saved) {
        if (host.question(api::kAskBootNoOriginal) == 1)
            StandardBootSector(object, sector, replacement);
        else
            result = -1;
    }
    if (result == 0)
        result = WriteObject(object, replacement);
    // Reached on every path after a successful allocation, so the buffer is always released.
    host.release(replacement);
    // A declined cure adds no result bits.
    return result == -1 ? 0 : result;
}

}  // namespace zeng
