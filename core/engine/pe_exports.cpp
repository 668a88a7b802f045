// core/engine/pe_exports.cpp
#include "core/engine/pe_exports.h"

#include <cstring>

#include "common/byte_order.h"
#include "core/engine/pe_limits.h"

namespace zorva::engine {
namespace {

// The name at `rva` must be zero-terminated inside its section.
bool ReadExportName(const ImageRecord& image, uint32_t rva, const char** name, size_t* length)
{
    // The range is asked for only one byte, and memchr is bounded by range.available, so the name
    // must end inside the mapped bytes.
    MappedRange range;
    if (!TranslateRange(image, rva, 1, &range))
        return false;
    const void* end = std::memchr(range.host, 0, range.available);
    if (end == nullptr)
        return false;
    *name = reinterpret_cast<const char*>(range.host);
    *length = static_cast<size_t>(static_cast<const uint8_t*>(end) - range.host);
    return true;
}

}  // namespace

ExportLookup FindExportExact(const ImageRecord& image, const std::string& name, uint32_t* address)
{
    const DataDirectory directory = image.ntHeaders.optionalHeader.dataDirectory[kDirectoryExport];
    // An image with no export directory answers kAbsent, which is not an error.
    if (directory.virtualAddress == 0 || directory.size == 0)
        return ExportLookup::kAbsent;

    MappedRange where;
    if (!TranslateRange(image, directory.virtualAddress, sizeof(ExportDirectory), &where))
        return ExportLookup::kInvalid;
    ExportDirectory exports;
    std::memcpy(&exports, where.host, sizeof exports);
    // Both counts are bounded here, before they are multiplied into the table lengths below.
    if (exports.numberOfNames > kMaxExportCount || exports.numberOfFunctions > kMaxExportCount)
        return ExportLookup::kInvalid;
    if (exports.numberOfNames == 0)
        return ExportLookup::kAbsent;

    MappedRange names, ordinals, functions;
    // The names, ordinals and functions tables must all translate in full, and the function table
    // must not be empty, else the lookup is kInvalid.
    if (!TranslateRange(image, exports.addressOfNames, exports.numberOfNames * 4, &names) ||
        !TranslateRange(image, exports.addressOfNameOrdinals, exports.numberOfNames * 2, &ordinals) ||
        exports.numberOfFunctions == 0 ||
        !TranslateRange(image, exports.addressOfFunctions, exports.numberOfFunctions * 4, &functions))
        return ExportLookup::kInvalid;

    // The names are scanned in table order and the first exact match wins; an unreadable name
    // before the match makes the whole lookup kInvalid.
    for (uint32_t i = 0; i < exports.numberOfNames; ++i) {
        const char* exported = nullptr;
        size_t length = 0;
        if (!ReadExportName(image, LoadLe32(names.host + i * 4), &exported, &length))
            return ExportLookup::kInvalid;
        if (length != name.size() || std::memcmp(exported, name.data(), length) != 0)
            continue;

        // The name's ordinal entry indexes the function table and is bounds-checked against
        // numberOfFunctions.
        const uint16_t index = LoadLe16(ordinals.host + i * 2);
        if (index >= exports.numberOfFunctions)
            return ExportLookup::kInvalid;
        const uint32_t functionRva = LoadLe32(functions.host + uint32_t{index} * 4);
        if (functionRva >= image.ntHeaders.optionalHeader.sizeOfImage)
            return ExportLookup::kInvalid;
        // A forwarder points at a "MODULE.name" text inside the directory.
        if (functionRva >= directory.virtualAddress && functionRva - directory.virtualAddress < directory.size)
            return ExportLookup::kUnusable;
        // TranslateAddress turns the RVA into the address the engine uses; when it fails, the
        // export is kUnusable.
        uint32_t translated = 0;
        if (!TranslateAddress(image, functionRva, &translated))
            return ExportLookup::kUnusable;
        *address = translated;
        return ExportLookup::kFound;
    }
    return ExportLookup::kAbsent;
}

ExportLookup FindExport(const ImageRecord& image, const std::string& name, uint32_t* address)
{
    // The +1 counts the terminator; an empty or over-long name is kAbsent without any search.
    if (name.empty() || name.size() + 1 > kMaxExportNameLength)
        return ExportLookup::kAbsent;
    // For "Init" the candidates are "Init", "Init_" and "_Init", in that order; the first answer
    // other than kAbsent ends the search, so an earlier kInvalid or kUnusable hides any later
    // candidate.
    const std::string candidates[] = {name, name + "_", "_" + name};
    for (const std::string& candidate : candidates) {
        ExportLookup lookup = FindExportExact(image, candidate, address);
        if (lookup != ExportLookup::kAbsent)
            return lookup;
    }
    // This is reached only when all three candidates are absent.
    return ExportLookup::kAbsent;
}

}  // namespace zorva::engine
