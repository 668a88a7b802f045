// components/engine/pe_entry.cpp
#include "components/engine/pe_entry.h"

#include "components/engine/byte_util.h"

namespace zeng {

namespace {

constexpr uint32_t kNtHeadersOffsetField = 0x3C;
constexpr uint32_t kFileHeaderLength = 20;
constexpr uint32_t kSectionHeaderLength = 40;
constexpr uint32_t kEntryPointField = 16;  // in the optional header
constexpr uint32_t kMaxSections = 96;

}  // namespace

bool FindEntryPointOffset(const uint8_t* head, uint32_t headLength, uint64_t fileSize, uint32_t* offset)
{
    // At least 0x40 bytes are needed so the 4-byte field at 0x3C can be read.
    if (headLength < 0x40 || head[0] != 'M' || head[1] != 'Z')
        return false;
    const uint32_t nt = LoadLe32(head + kNtHeadersOffsetField);
    // The test on nt comes first, so headLength - nt cannot wrap. The signature, file header and
    // optional header through the entry point field must all lie in head.
    if (nt > headLength || headLength - nt < 4 + kFileHeaderLength + kEntryPointField + 4)
        return false;
    if (head[nt] != 'P' || head[nt + 1] != 'E' || head[nt + 2] != 0 || head[nt + 3] != 0)
        return false;
    const uint8_t* fileHeader = head + nt + 4;
    const uint32_t sections = LoadLe16(fileHeader + 2);
    const uint32_t optionalLength = LoadLe16(fileHeader + 16);
    const uint8_t* optional = fileHeader + kFileHeaderLength;
    const uint32_t entry = LoadLe32(optional + kEntryPointField);
    const uint32_t tableAt = nt + 4 + kFileHeaderLength + optionalLength;
    // The division avoids overflow in sections * 40. The whole section table must lie in head.
    if (sections > kMaxSections || tableAt > headLength ||
        (headLength - tableAt) / kSectionHeaderLength < sections)
        return false;

    // The lowest section address is kept for the header case after the loop; it stays at its
    // maximum when there are no sections.
    uint32_t lowestSection = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < sections; ++i) {
        const uint8_t* section = head + tableAt + i * kSectionHeaderLength;
        const uint32_t virtualSize = LoadLe32(section + 8);
        const uint32_t address = LoadLe32(section + 12);
        const uint32_t rawSize = LoadLe32(section + 16);
        const uint32_t rawAt = LoadLe32(section + 20);
        const uint32_t extent = virtualSize > rawSize ? virtualSize : rawSize;
        if (address < lowestSection)
            lowestSection = address;
        // The first section whose span (the larger of its virtual and raw sizes) holds the entry
        // wins. Example: address 0x1000, raw data at 0x400 and entry 0x1234 give offset 0x634.
        if (entry >= address && entry - address < extent) {
            const uint32_t into = entry - address;
            if (into >= rawSize || static_cast<uint64_t>(rawAt) + into >= fileSize)
                return false;  // the entry lies in data the file does not carry
            *offset = rawAt + into;
            return true;
        }
    }
    // An entry point inside the headers maps one to one.
    if (entry < lowestSection && entry < fileSize) {
        *offset = entry;
        return true;
    }
    return false;
}

}  // namespace zeng
