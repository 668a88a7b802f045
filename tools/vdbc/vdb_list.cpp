// tools/vdbc/vdb_list.cpp
// Lists a .vdb through the engine's own reader, so what is listed is what the
// engine loads. The listing is in the text form and compiles back to the same
// records.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "components/engine/byte_util.h"
#include "components/engine/signature_store.h"
#include "components/engine/vdb_format.h"
#include "tools/vdbc/vdb_source.h"

namespace vdbc {

namespace vdb = zeng::vdb;

namespace {

// calloc hands back zeroed memory. The unused first parameter fits the allocator's callback shape.
void* AllocateZeroed(void*, uint32_t size)
{
    return std::calloc(1, size);
}

void Release(void*, void* memory)
{
    std::free(memory);
}

const zeng::Allocator kHeapAllocator = {&AllocateZeroed, &Release, nullptr};

// Uppercase two-digit hex separated by spaces; for example, 0x4D 0x5A gives "4D 5A". `pair` fits "
// XX" and its terminator.
std::string Hex(const uint8_t* bytes, uint32_t length)
{
    std::string text;
    char pair[4];
    for (uint32_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof(pair), i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    return text;
}

// Each set flag adds a word with a leading space, giving for example "objects mbr floppy"; with no
// flag set the line is just "objects".
std::string BootObjectsText(uint8_t objects)
{
    std::string text;
    if ((objects & vdb::kBootObjectMbr) != 0)
        text += " mbr";
    if ((objects & vdb::kBootObjectFloppy) != 0)
        text += " floppy";
    if ((objects & vdb::kBootObjectPartition) != 0)
        text += " partition";
    return text;
}

// Byte elements print as hex. Other elements print as a gap: "[n]" when the length equals the
// maximum, otherwise a range such as "[2-5]".
std::string PatternText(const zeng::Pattern& pattern)
{
    std::string text;
    for (uint32_t i = 0; i < pattern.elementCount; ++i) {
        const zeng::PatternElement& element = pattern.elements[i];
        if (!text.empty())
            text += ' ';
        if (element.tag == vdb::kElementBytes)
            text += Hex(element.bytes, element.length);
        else if (element.length == element.maximum)
            text += "[" + std::to_string(element.length) + "]";
        else
            text += "[" + std::to_string(element.length) + "-" + std::to_string(element.maximum) + "]";
    }
    return text;
}

// Step layouts: delete is 1 byte; truncate is 1 byte plus a 32-bit little-endian length; any other
// step byte is read as restore. A restore has a 32-bit offset, a 16-bit count and the count bytes,
// so a restore of 3 bytes advances 10.
std::string RecipeText(const uint8_t* recipe, uint32_t length)
{
    std::string text;
    uint32_t at = 0;
    while (at < length) {
        const uint8_t step = recipe[at];
        if (step == vdb::kCureDelete) {
            text += "  cure delete\n";
            at += 1;
        } else if (step == vdb::kCureTruncate) {
            text += "  cure truncate " + std::to_string(zeng::LoadLe32(recipe + at + 1)) + "\n";
            at += 5;
        } else {
            const uint32_t count = zeng::LoadLe16(recipe + at + 5);
            text += "  cure restore " + std::to_string(zeng::LoadLe32(recipe + at + 1)) + " " +
                    Hex(recipe + at + 7, count) + "\n";
            at += 7 + count;
        }
    }
    return text;
}

// Any mode other than the three named ones is listed as "anywhere".
const char* AnchorText(uint8_t mode)
{
    switch (mode) {
    case vdb::kAnchorStart:
        return "start";
    case vdb::kAnchorEntryPoint:
        return "entry";
    case vdb::kAnchorEnd:
        return "end";
    default:
        return "anywhere";
    }
}

}  // namespace

bool ListDatabase(const std::vector<uint8_t>& image, std::string* listing, std::string* error)
{
    const int32_t headerAt = zeng::FindDatabaseHeader(image.data(), static_cast<uint32_t>(image.size()));
    if (headerAt < 0) {
        *error = "no IZRV header in the first 512 bytes";
        return false;
    }
    const uint8_t* header = image.data() + headerAt;
    const uint16_t addOn = zeng::LoadLe16(header + vdb::kAddOnOffset);
    const uint16_t version = zeng::LoadLe16(header + vdb::kVersionOffset);
    char line[256];
    // The version is split into a whole part and two decimals, so 412 prints as "4.12". The add-on
    // number is its low 15 bits, and the main flag is printed separately.
    std::snprintf(line, sizeof(line),
                  "# version %u.%02u, date %s, sequence %u, add-on %u%s, created %u, header count %u\n", version / 100u,
                  version % 100u, FormatPackedDate(zeng::LoadLe16(header + vdb::kPackedDateOffset)).c_str(),
                  zeng::LoadLe16(header + vdb::kSequenceOffset), addOn & 0x7FFFu,
                  (addOn & vdb::kMainDatabaseFlag) ? ", main" : "", zeng::LoadLe32(header + vdb::kCreationTimeOffset),
                  zeng::LoadLe32(header + vdb::kRecordCountOffset));
    std::string text = line;

    // The body starts right after the fixed-length header.
    const uint32_t bodyAt = static_cast<uint32_t>(headerAt) + vdb::kHeaderLength;
    zeng::LoadedDatabase database{};
    // A negative count is an error code, and kDatabaseTooNew is reported apart from all other
    // failures.
    const int32_t count = zeng::ParseDatabaseBody(image.data() + bodyAt, static_cast<uint32_t>(image.size() - bodyAt),
                                                  kHeapAllocator, &database);
    if (count < 0) {
        *error = count == zeng::kDatabaseTooNew ? "the body is of a newer format than this tool reads"
                                                : "the body is damaged (checksum, lengths or records)";
        return false;
    }
    // The record count printed is the parser's return value, while the loop walks
    // database.signatureCount.
    text += "# " + std::to_string(count) + " records\n";
    for (uint32_t i = 0; i < database.signatureCount; ++i) {
        const zeng::Signature& signature = database.signatures[i];
        text += "\n";
        // There are three record shapes: a file hash, a boot sector, and any other type listed as
        // a pattern signature.
        if (signature.type == vdb::kRecordFileHash) {
            std::snprintf(line, sizeof(line), "  size %u\n  fnv64 %016llX\n", signature.fileSize,
                          static_cast<unsigned long long>(signature.fileHash));
            text += std::string("hash ") + signature.name + "\n  kind " + KindName(signature.kind) + "\n" + line;
        } else if (signature.type == vdb::kRecordBootSector) {
            text += std::string("boot ") + signature.name + "\n  kind " + KindName(signature.kind) + "\n";
            text += "  objects" + BootObjectsText(signature.bootObjects) + "\n";
            text += std::string("  at ") + AnchorText(signature.pattern.anchorMode);
            // Only anchored modes carry an offset.
            if (signature.pattern.anchorMode != vdb::kAnchorAnywhere)
                text += " " + std::to_string(signature.pattern.anchorOffset);
            text += "\n  pattern " + PatternText(signature.pattern) + "\n";
            if (signature.bootCure == vdb::kBootCureSaved)
                text += "  cure saved " + std::to_string(signature.bootSavedAt) + "\n";
            else if (signature.bootCure == vdb::kBootCureStandard)
                text += "  cure standard\n";
        } else {
            text += std::string("signature ") + signature.name + "\n  kind " + KindName(signature.kind) + "\n";
            text += std::string("  at ") + AnchorText(signature.pattern.anchorMode);
            if (signature.pattern.anchorMode != vdb::kAnchorAnywhere)
                text += " " + std::to_string(signature.pattern.anchorOffset);
            text += "\n  pattern " + PatternText(signature.pattern) + "\n";
        }
        // Every record type gets its recipe lines, then the closing "end".
        text += RecipeText(signature.recipe, signature.recipeLength);
        text += "end\n";
    }
    // Released with the same allocator that loaded it, before the listing is handed back.
    zeng::ReleaseDatabase(&database, kHeapAllocator);
    *listing = text;
    return true;
}

}  // namespace vdbc
