// tests/core/engine/pe_builder.cpp
#include "tests/core/engine/pe_builder.h"

#include <algorithm>
#include <cstring>

namespace zorva::test {
namespace {

// An alignment of 0 leaves the value as it is; otherwise it rounds up to the next multiple, for
// example 0x1F0 with 0x200 gives 0x200. Values near UINT32_MAX wrap around.
uint32_t RoundUp(uint32_t value, uint32_t alignment)
{
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// Little-endian: the low byte goes first, as PE fields are stored.
void Append16(std::vector<uint8_t>* bytes, uint16_t value)
{
    bytes->push_back(static_cast<uint8_t>(value));
    bytes->push_back(static_cast<uint8_t>(value >> 8));
}

void Append32(std::vector<uint8_t>* bytes, uint32_t value)
{
    Append16(bytes, static_cast<uint16_t>(value));
    Append16(bytes, static_cast<uint16_t>(value >> 16));
}

}  // namespace

// Overwrites bytes already in the vector; operator[] does no bounds check, so offset + 1 must be
// below the size.
void PutU16(std::vector<uint8_t>* bytes, uint32_t offset, uint16_t value)
{
    (*bytes)[offset] = static_cast<uint8_t>(value);
    (*bytes)[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::vector<uint8_t>* bytes, uint32_t offset, uint32_t value)
{
    PutU16(bytes, offset, static_cast<uint16_t>(value));
    PutU16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

uint16_t GetU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

uint32_t GetU32(const uint8_t* at) { return GetU16(at) | uint32_t{GetU16(at + 2)} << 16; }

// Sections are kept in the order they are added, which is also the order of their raw data in the
// file; the returned value is the section's index.
uint32_t PeBuilder::AddSection(const std::string& name, uint32_t virtualAddress, uint32_t virtualSize,
                               uint32_t characteristics, std::vector<uint8_t> data)
{
    sections_.push_back({name, virtualAddress, virtualSize, characteristics, std::move(data)});
    return static_cast<uint32_t>(sections_.size() - 1);
}

// Lays out, from virtualAddress: the 40-byte directory, then 4*count bytes of function RVAs,
// 4*count bytes of name RVAs, 2*count bytes of ordinals, then the strings. With two exports at
// 0x3000: functions 0x3028, names 0x3030, ordinals 0x3038, and "fixture.dll" at 0x303C (12 bytes
// with its terminator), so the first export name is at 0x3048.
ExportLayout PeBuilder::AddExports(uint32_t virtualAddress, const std::vector<ExportSpec>& exports)
{
    const uint32_t count = static_cast<uint32_t>(exports.size());
    ExportLayout layout;
    layout.directory = virtualAddress;
    layout.functions = virtualAddress + 40;
    layout.names = layout.functions + 4 * count;
    layout.ordinals = layout.names + 4 * count;
    uint32_t strings = layout.ordinals + 2 * count;

    std::vector<uint8_t> text;
    const std::string dllName = "fixture.dll";
    const uint32_t dllNameRva = strings;
    text.insert(text.end(), dllName.begin(), dllName.end());
    text.push_back(0);
    std::vector<uint32_t> nameRvas;
    for (const ExportSpec& spec : exports) {
        nameRvas.push_back(strings + static_cast<uint32_t>(text.size()));
        text.insert(text.end(), spec.name.begin(), spec.name.end());
        text.push_back(0);
    }
    // With no exports this is the RVA of the DLL name instead.
    layout.lastName = nameRvas.empty() ? dllNameRva : nameRvas.back();

    std::vector<uint8_t> blob;
    Append32(&blob, 0);                   // characteristics
    Append32(&blob, 0);                   // time stamp
    Append32(&blob, 0);                   // versions
    Append32(&blob, dllNameRva);
    Append32(&blob, 1);                   // ordinal base
    Append32(&blob, count);               // functions
    Append32(&blob, count);               // names
    Append32(&blob, layout.functions);
    Append32(&blob, layout.names);
    Append32(&blob, layout.ordinals);
    for (const ExportSpec& spec : exports)
        Append32(&blob, spec.rva);
    for (uint32_t rva : nameRvas)
        Append32(&blob, rva);
    // Name i maps to function i, because the ordinal table is simply 0, 1, 2 and so on.
    for (uint32_t i = 0; i < count; ++i)
        Append16(&blob, static_cast<uint16_t>(i));
    blob.insert(blob.end(), text.begin(), text.end());

    // Data directory 0 is filled from these two values when Build runs, so AddExports must be
    // called before Build.
    exportDirectory_[0] = virtualAddress;
    exportDirectory_[1] = static_cast<uint32_t>(blob.size());
    const uint32_t size = static_cast<uint32_t>(blob.size());
    AddSection(".edata", virtualAddress, size, 0x40000040, std::move(blob));
    return layout;
}

void PeBuilder::AddRelocations(uint32_t virtualAddress, const std::vector<RelocationBlock>& blocks)
{
    std::vector<uint8_t> blob;
    for (const RelocationBlock& block : blocks) {
        Append32(&blob, block.pageRva);
        // Each block's size is its 8-byte header plus 2 bytes per entry; four entries give 16.
        // Entries are not padded, so callers supply an even count to keep blocks 4-byte aligned.
        Append32(&blob, 8 + 2 * static_cast<uint32_t>(block.entries.size()));
        for (uint16_t entry : block.entries)
            Append16(&blob, entry);
    }
    relocationDirectory_[0] = virtualAddress;
    relocationDirectory_[1] = static_cast<uint32_t>(blob.size());
    const uint32_t size = static_cast<uint32_t>(blob.size());
    AddSection(".reloc", virtualAddress, size, 0x42000040, std::move(blob));
}

uint32_t PeBuilder::HeadersLength() const
{
    // The headers are followed by one 40-byte header per section, so adding a section can move
    // every raw pointer.
    return RoundUp(kBuiltSectionTableOffset + 40 * static_cast<uint32_t>(sections_.size()), fileAlignment);
}

std::vector<uint32_t> PeBuilder::RawPointers() const
{
    std::vector<uint32_t> pointers;
    uint32_t at = HeadersLength();
    for (const Section& section : sections_) {
        // A section with no data gets raw pointer 0 and takes no space in the file, as .bss does.
        pointers.push_back(section.data.empty() ? 0 : at);
        at += RoundUp(static_cast<uint32_t>(section.data.size()), fileAlignment);
    }
    return pointers;
}

uint32_t PeBuilder::FileOffsetOf(uint32_t rva) const
{
    const std::vector<uint32_t> pointers = RawPointers();
    for (size_t i = 0; i < sections_.size(); ++i) {
        const Section& section = sections_[i];
        // Only RVAs backed by raw data map to an offset; the virtual-only tail of a section and
        // RVAs outside every section give 0.
        if (rva >= section.virtualAddress && rva - section.virtualAddress < section.data.size())
            return pointers[i] + (rva - section.virtualAddress);
    }
    return 0;
}

std::vector<uint8_t> PeBuilder::Build() const
{
    const std::vector<uint32_t> pointers = RawPointers();
    uint32_t fileLength = HeadersLength();
    // The image is at least one section alignment long, for the headers; each section reaches to
    // the larger of its virtual size and its data size, rounded up.
    uint32_t imageEnd = sectionAlignment;
    for (const Section& section : sections_) {
        fileLength += RoundUp(static_cast<uint32_t>(section.data.size()), fileAlignment);
        const uint32_t extent = std::max(section.virtualSize, static_cast<uint32_t>(section.data.size()));
        imageEnd = std::max(imageEnd, RoundUp(section.virtualAddress + extent, sectionAlignment));
    }

    std::vector<uint8_t> image(fileLength, 0);
    image[0] = 'M';
    image[1] = 'Z';
    // e_lfanew at offset 60 points to the PE signature.
    PutU32(&image, 60, kBuiltNtOffset);
    std::memcpy(&image[kBuiltNtOffset], "PE\0\0", 4);
    PutU16(&image, kOffsetMachine, 0x14C);
    PutU16(&image, kOffsetSectionCount, static_cast<uint16_t>(sections_.size()));
    // 224 bytes is the size of a PE32 optional header with 16 data directories, which matches the
    // count written below.
    PutU16(&image, kOffsetOptionalSize, 224);
    PutU16(&image, kBuiltFileHeaderOffset + 18, 0x2102);  // executable, 32-bit, DLL
    PutU16(&image, kBuiltOptionalOffset, 0x10B);
    PutU32(&image, kOffsetImageBase, imageBase);
    PutU32(&image, kOffsetSectionAlignment, sectionAlignment);
    PutU32(&image, kBuiltOptionalOffset + 36, fileAlignment);
    PutU32(&image, kOffsetSizeOfImage, imageEnd);
    // SizeOfHeaders, then NumberOfRvaAndSizes, which is 16.
    PutU32(&image, kBuiltOptionalOffset + 60, HeadersLength());
    PutU32(&image, kBuiltOptionalOffset + 92, 16);
    PutU32(&image, DataDirectoryOffset(0), exportDirectory_[0]);
    PutU32(&image, DataDirectoryOffset(0) + 4, exportDirectory_[1]);
    PutU32(&image, DataDirectoryOffset(5), relocationDirectory_[0]);
    PutU32(&image, DataDirectoryOffset(5) + 4, relocationDirectory_[1]);

    for (size_t i = 0; i < sections_.size(); ++i) {
        const Section& section = sections_[i];
        const uint32_t header = SectionHeaderOffset(static_cast<uint32_t>(i));
        // Names longer than 8 bytes are cut off; shorter ones end in zeros because the image
        // starts zero-filled.
        std::memcpy(&image[header], section.name.data(), std::min<size_t>(8, section.name.size()));
        PutU32(&image, header + kSectionVirtualSize, section.virtualSize);
        PutU32(&image, header + kSectionVirtualAddress, section.virtualAddress);
        // The raw size is the data size rounded up to the file alignment, matching the space
        // RawPointers gives each section.
        PutU32(&image, header + kSectionRawSize, RoundUp(static_cast<uint32_t>(section.data.size()), fileAlignment));
        PutU32(&image, header + kSectionRawPointer, pointers[i]);
        PutU32(&image, header + kSectionCharacteristics, section.characteristics);
        if (!section.data.empty())
            std::memcpy(&image[pointers[i]], section.data.data(), section.data.size());
    }
    return image;
}

PeBuilder EngineLikeImage(const std::vector<ExportSpec>& exports, ExportLayout* layout)
{
    PeBuilder builder;
    std::vector<uint8_t> code(0x200);
    for (size_t i = 0; i < code.size(); ++i)
        code[i] = static_cast<uint8_t>(0x90 + i % 7);
    builder.AddSection(".text", 0x1000, 0x200, 0x60000020, code);

    std::vector<uint8_t> data(0x100, 0);
    PutU32(&data, 0, builder.imageBase + 0x1010);
    PutU32(&data, 4, builder.imageBase + 0x2008);
    PutU16(&data, 8, 0x1001);
    builder.AddSection(".data", 0x2000, 0x100, 0xC0000040, data);

    ExportLayout exportLayout = builder.AddExports(0x3000, exports);
    if (layout != nullptr)
        *layout = exportLayout;
    builder.AddRelocations(0x4000, {{0x2000, {0x3000, 0x3004, 0x1008, 0x0000}}});
    // .bss has no file data, but its virtual size still sets SizeOfImage: 0x10000 + 0x1000 rounds
    // to 0x11000 with a 0x1000 alignment.
    builder.AddSection(".bss", 0x10000, 0x1000, 0xC0000080, {});
    return builder;
}

}  // namespace zorva::test
