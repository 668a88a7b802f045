// core/engine/pe_image.cpp
#include "core/engine/pe_image.h"

#include <algorithm>
#include <cstring>

#include "common/byte_order.h"
#include "core/engine/pe_limits.h"

namespace zorva::engine {
namespace {

// One past the highest 32-bit address. Range ends are computed in 64 bits and compared with this,
// so a sum such as 0xFFFFF000 + 0x2000 is refused instead of wrapping.
constexpr uint64_t kAddressSpaceEnd = uint64_t{1} << 32;

// `alignment` must be nonzero. For example, 0x1234 at 0x1000 gives 0x2000, and an already aligned
// value is unchanged.
uint64_t RoundUp(uint64_t value, uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Mapped size of one section: the virtual size rounded up to the section
// alignment, or the raw size when the virtual size is 0; 0 means no memory.
uint64_t MappedSizeOf(const SectionHeader& header, uint32_t sectionAlignment)
{
    // Read before MapImageSections overwrites the field with the memory address. For example,
    // virtual size 0x1234 at alignment 0x1000 maps 0x2000 bytes, and virtual size 0 with raw size
    // 0x600 maps 0x600, unrounded. A zero alignment yields 0, so every section that later gets
    // memory has a nonzero alignment for RoundUp.
    uint32_t virtualSize = header.memoryAddress;  // still the file's value here
    if (sectionAlignment == 0 || (header.sizeOfRawData == 0 && virtualSize == 0))
        return 0;
    if (virtualSize == 0)
        return header.sizeOfRawData;
    return RoundUp(virtualSize, sectionAlignment);
}

bool Overlaps(const SectionRecord& a, const SectionRecord& b)
{
    // The ranges are half-open, so [0x1000, 0x3000) and [0x3000, 0x4000) touch but do not overlap.
    uint64_t aEnd = uint64_t{a.header.virtualAddress} + a.mappedSize;
    uint64_t bEnd = uint64_t{b.header.virtualAddress} + b.mappedSize;
    return a.header.virtualAddress < bEnd && b.header.virtualAddress < aEnd;
}

// Checks every section before anything is allocated, and fills in the
// mapped sizes.
LoaderError SizeSections(size_t fileLength, ImageRecord* image)
{
    const OptionalHeader32& optional = image->ntHeaders.optionalHeader;
    // Bounding the alignment keeps the block length MapImageSections asks for (mappedSize +
    // alignment, at most 64 MiB + 64 KiB) within 32 bits.
    if (optional.sectionAlignment > kMaxSectionAlignment || optional.sizeOfImage > kMaxImageMappedLength)
        return LoaderError::kInvalidImage;

    uint64_t total = 0;
    for (SectionRecord& section : image->sections) {
        const SectionHeader& header = section.header;
        uint64_t mapped = MappedSizeOf(header, optional.sectionAlignment);
        // The section must end at or below 4 GiB, so every RVA inside it fits in 32 bits.
        if (mapped > kMaxSectionMappedLength || header.virtualAddress + mapped > kAddressSpaceEnd)
            return LoaderError::kInvalidImage;
        total += mapped;
        // Checking the running total at each step keeps it far from overflow and refuses the image
        // as soon as the sum passes the limit.
        if (total > kMaxImageMappedLength)
            return LoaderError::kInvalidImage;
        section.mappedSize = static_cast<uint32_t>(mapped);

        // Only sections filled from the file need their raw bytes inside it. The length checked is
        // the same min(mapped, raw size) that MapImageSections copies, so that copy stays inside
        // the buffer.
        if (mapped != 0 && !(header.characteristics & kSectionUninitialisedData)) {
            uint64_t copied = std::min<uint64_t>(mapped, header.sizeOfRawData);
            if (uint64_t{header.pointerToRawData} + copied > fileLength)
                return LoaderError::kInvalidImage;
        }
    }

    // Every pair of sections with memory is compared. Sections with mapped size 0 get no block and
    // are skipped, so an RVA can belong to at most one live section.
    for (size_t i = 0; i < image->sections.size(); ++i) {
        if (image->sections[i].mappedSize == 0)
            continue;
        for (size_t j = i + 1; j < image->sections.size(); ++j)
            if (image->sections[j].mappedSize != 0 && Overlaps(image->sections[i], image->sections[j]))
                return LoaderError::kInvalidImage;
    }
    return LoaderError::kNone;
}

// Index of the live section holding `rva`, or -1.
int FindSection(const ImageRecord& image, uint32_t rva)
{
    // Sections and blocks share indices. A null host marks a section with no memory or one freed
    // as discardable, so RVAs in it do not translate.
    for (size_t i = 0; i < image.sections.size(); ++i) {
        const SectionRecord& section = image.sections[i];
        if (image.blocks[i].host == nullptr || section.mappedSize == 0)
            continue;
        // Testing the lower bound first makes the subtraction nonnegative, and comparing the
        // difference avoids computing virtualAddress + mappedSize.
        if (rva >= section.header.virtualAddress && rva - section.header.virtualAddress < section.mappedSize)
            return static_cast<int>(i);
    }
    return -1;
}

LoaderError RelocateEntry(ImageRecord* image, uint32_t pageRva, uint16_t entry)
{
    const uint32_t imageBase = image->ntHeaders.optionalHeader.imageBase;
    // The top 4 bits are the type and the low 12 bits the offset in the page, so entry 0x3A10 is
    // type 3 at pageRva + 0xA10.
    const uint16_t type = entry >> 12;
    const uint64_t place = uint64_t{pageRva} + (entry & 0x0FFF);
    if (type == kRelocationAbsolute)
        return LoaderError::kNone;
    // pageRva comes from the file, so pageRva plus up to 0xFFF may pass 4 GiB.
    if (place >= kAddressSpaceEnd)
        return LoaderError::kInvalidImage;

    MappedRange target;
    uint32_t translated = 0;
    if (type == kRelocationHighLow) {
        if (!TranslateRange(*image, static_cast<uint32_t>(place), 4, &target))
            return LoaderError::kInvalidImage;
        // The stored value assumes the preferred base. Subtracting imageBase gives an RVA, which
        // is translated to wherever its section really lies. For example, with base 0x10000000,
        // stored value 0x10001234 and the section at RVA 0x1000 mapped at 0x00520000, the result
        // is 0x00520234.
        if (!TranslateAddress(*image, LoadLe32(target.host) - imageBase, &translated))
            return LoaderError::kInvalidImage;
        StoreLe32(target.host, translated);
        return LoaderError::kNone;
    }
    if (type == kRelocationHigh) {
        if (!TranslateRange(*image, static_cast<uint32_t>(place), 2, &target))
            return LoaderError::kInvalidImage;
        // Only the high half is stored in the image. The low half is taken as 0, and only the
        // translated address's high 16 bits are written back.
        uint32_t value = uint32_t{LoadLe16(target.host)} << 16;
        if (!TranslateAddress(*image, value - imageBase, &translated))
            return LoaderError::kInvalidImage;
        StoreLe16(target.host, static_cast<uint16_t>(translated >> 16));
        return LoaderError::kNone;
    }
    // Any other type refuses the whole image.
    return LoaderError::kInvalidImage;
}

}  // namespace

LoaderError ReadImageHeaders(const uint8_t* file, size_t length, ImageRecord* image)
{
    // The DOS header must be complete because the NT header offset is read from byte 60.
    if (file == nullptr || length < kDosHeaderLength || file[0] != 'M' || file[1] != 'Z')
        return LoaderError::kInvalidImage;
    // Held in 64 bits, so an offset near 0xFFFFFFFF plus 248 cannot wrap.
    const uint64_t ntOffset = LoadLe32(file + kDosNewHeaderOffset);
    if (ntOffset + kNtHeaders32Length > length)
        return LoaderError::kInvalidImage;

    NtHeaders32 headers;
    // The headers are copied into a local, so the buffer need not be aligned and `image` changes
    // only after every check passes.
    std::memcpy(&headers, file + ntOffset, sizeof headers);
    if (std::memcmp(headers.signature, "PE\0\0", 4) != 0 ||
        headers.fileHeader.sizeOfOptionalHeader != kOptionalHeader32Length ||
        headers.fileHeader.machine != kMachineI386)
        return LoaderError::kInvalidImage;

    const uint16_t count = headers.fileHeader.numberOfSections;
    const uint64_t tableOffset = ntOffset + kNtHeaders32Length;
    // count is at most 96, so the table end cannot overflow, and the whole table must lie inside
    // the file.
    if (count == 0 || count > kMaxSectionCount || tableOffset + uint64_t{count} * kSectionHeaderLength > length)
        return LoaderError::kInvalidImage;

    std::vector<SectionRecord> sections(count);
    for (uint16_t i = 0; i < count; ++i) {
        std::memcpy(&sections[i].header, file + tableOffset + uint64_t{i} * kSectionHeaderLength, kSectionHeaderLength);
        sections[i].mappedSize = 0;
    }
    image->ntHeaders = headers;
    image->sections = std::move(sections);
    // One empty block per section keeps `blocks` the same length as `sections`, so index i names
    // the same section in both.
    image->blocks.assign(count, SectionBlock{});
    return LoaderError::kNone;
}

LoaderError MapImageSections(const uint8_t* file, size_t length, SectionAllocator& allocator, ImageRecord* image)
{
    // All sizes, file ranges and overlaps are checked before the first allocation.
    LoaderError sized = SizeSections(length, image);
    if (sized != LoaderError::kNone)
        return sized;

    const uint32_t alignment = image->ntHeaders.optionalHeader.sectionAlignment;
    for (size_t i = 0; i < image->sections.size(); ++i) {
        SectionRecord& section = image->sections[i];
        // The field holds 0 until the section's address is known, and a section with nothing
        // mapped keeps 0.
        section.header.memoryAddress = 0;
        if (section.mappedSize == 0)
            continue;

        SectionBlock block;
        // The extra alignment lets the start be rounded up inside the block.
        if (!allocator.Allocate(section.mappedSize + alignment, &block))
            return LoaderError::kNoMemory;
        image->blocks[i] = block;

        // The block is one alignment longer than the section, so the rounded
        // start still leaves the whole section inside it.
        const uint64_t sectionAddress = RoundUp(block.address, alignment);
        if (sectionAddress - block.address + section.mappedSize > block.length ||
            sectionAddress + section.mappedSize > kAddressSpaceEnd)
            return LoaderError::kNoMemory;
        // For example, a block at 0x00401200 with alignment 0x1000 puts the section at 0x00402000,
        // so skip is 0xE00.
        const uint32_t skip = static_cast<uint32_t>(sectionAddress - block.address);
        section.header.memoryAddress = static_cast<uint32_t>(sectionAddress);

        // Uninitialised-data sections are not copied and rely on Allocate's zero fill. Other
        // sections get their raw bytes, and any bytes beyond the raw size stay zero.
        if (!(section.header.characteristics & kSectionUninitialisedData)) {
            uint32_t copied = std::min(section.mappedSize, section.header.sizeOfRawData);
            if (copied != 0)
                std::memcpy(block.host + skip, file + section.header.pointerToRawData, copied);
        }
    }
    return LoaderError::kNone;
}

LoaderError ApplyBaseRelocations(ImageRecord* image)
{
    const DataDirectory directory = image->ntHeaders.optionalHeader.dataDirectory[kDirectoryBaseRelocation];
    if (directory.size == 0)
        return LoaderError::kNone;

    MappedRange table;
    // The whole table must lie in one live section. Every later read stays below offset +
    // blockSize, which is at most directory.size, so it is inside that range.
    if (!TranslateRange(*image, directory.virtualAddress, directory.size, &table))
        return LoaderError::kInvalidImage;

    uint32_t offset = 0;
    while (offset < directory.size) {
        const uint32_t left = directory.size - offset;
        if (left < kRelocationBlockHeaderLength)
            return LoaderError::kInvalidImage;
        const uint32_t pageRva = LoadLe32(table.host + offset);
        const uint32_t blockSize = LoadLe32(table.host + offset + 4);
        // An even size means whole 2-byte entries: blockSize 12 holds the 8-byte header and
        // entries at 8 and 10. The minimum of 8 also makes each pass advance, so the loop ends.
        if (blockSize < kRelocationBlockHeaderLength || (blockSize & 1) != 0 || blockSize > left)
            return LoaderError::kInvalidImage;
        for (uint32_t at = kRelocationBlockHeaderLength; at < blockSize; at += 2) {
            LoaderError error = RelocateEntry(image, pageRva, LoadLe16(table.host + offset + at));
            if (error != LoaderError::kNone)
                return error;
        }
        offset += blockSize;
    }
    return LoaderError::kNone;
}

PageProtection ProtectionForCharacteristics(uint32_t characteristics)
{
    if (characteristics & kSectionExecute)
        return PageProtection::kExecuteRead;
    // A 32-bit value is at least 0xC0000000 exactly when both top bits, read and write, are set.
    if (characteristics >= kSectionReadWrite)
        return PageProtection::kReadWrite;
    return PageProtection::kReadOnly;
}

LoaderError FinaliseImageSections(SectionAllocator& allocator, ImageRecord* image)
{
    for (size_t i = 0; i < image->sections.size(); ++i) {
        SectionRecord& section = image->sections[i];
        if (image->blocks[i].host == nullptr)
            continue;
        if (section.header.characteristics & kSectionDiscardable) {
            // Discardable sections are freed only after relocation, so a discardable relocation
            // table was still readable when it was applied. Afterwards its RVAs no longer
            // translate.
            allocator.Free(image->blocks[i]);
            image->blocks[i] = SectionBlock{};
            section.header.memoryAddress = 0;
            continue;
        }
        // On failure this returns kOther, and MapImage then frees every block.
        if (!allocator.Protect(section.header.memoryAddress, section.mappedSize,
                               ProtectionForCharacteristics(section.header.characteristics)))
            return LoaderError::kOther;
    }
    return LoaderError::kNone;
}

void UnmapImage(SectionAllocator& allocator, ImageRecord* image)
{
    // Every block and memory address is reset, so a second call frees nothing.
    for (SectionBlock& block : image->blocks) {
        if (block.host != nullptr)
            allocator.Free(block);
        block = SectionBlock{};
    }
    for (SectionRecord& section : image->sections)
        section.header.memoryAddress = 0;
}

LoaderError MapImage(const uint8_t* file, size_t length, SectionAllocator& allocator, ImageRecord* image)
{
    // The phases work on a local record, so `*image` is assigned only after all four succeed.
    // Relocation needs every section mapped and must come before finalising, which removes write
    // access and discardable sections.
    ImageRecord mapped;
    LoaderError error = ReadImageHeaders(file, length, &mapped);
    if (error == LoaderError::kNone)
        error = MapImageSections(file, length, allocator, &mapped);
    if (error == LoaderError::kNone)
        error = ApplyBaseRelocations(&mapped);
    if (error == LoaderError::kNone)
        error = FinaliseImageSections(allocator, &mapped);
    if (error != LoaderError::kNone) {
        UnmapImage(allocator, &mapped);
        return error;
    }
    *image = std::move(mapped);
    return LoaderError::kNone;
}

bool TranslateAddress(const ImageRecord& image, uint32_t rva, uint32_t* address)
{
    int index = FindSection(image, rva);
    if (index < 0)
        return false;
    const SectionHeader& header = image.sections[static_cast<size_t>(index)].header;
    *address = header.memoryAddress + (rva - header.virtualAddress);
    return true;
}

bool TranslateRange(const ImageRecord& image, uint32_t rva, uint32_t length, MappedRange* range)
{
    int index = FindSection(image, rva);
    if (index < 0)
        return false;
    const SectionRecord& section = image.sections[static_cast<size_t>(index)];
    const SectionBlock& block = image.blocks[static_cast<size_t>(index)];
    const uint32_t offset = rva - section.header.virtualAddress;
    // FindSection ensures offset < mappedSize, so available is at least 1, and a range ending
    // exactly at the section end is accepted.
    const uint32_t available = section.mappedSize - offset;
    if (length > available)
        return false;
    // skip is the rounding gap between the block start and the section start, so `host` points at
    // the same byte as `address`.
    const uint32_t skip = section.header.memoryAddress - block.address;
    range->address = section.header.memoryAddress + offset;
    range->host = block.host + skip + offset;
    range->available = available;
    return true;
}

}  // namespace zorva::engine
