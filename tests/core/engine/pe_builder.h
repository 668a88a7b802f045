// tests/core/engine/pe_builder.h
// Builds small 32-bit PE images in memory for the loader tests, the fuzz
// seed corpus and hostile variants (tests patch the built bytes at the
// offsets below).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::test {

// File offsets in every image Build() makes.
constexpr uint32_t kBuiltNtOffset = 0x80;
constexpr uint32_t kBuiltFileHeaderOffset = kBuiltNtOffset + 4;
constexpr uint32_t kBuiltOptionalOffset = kBuiltNtOffset + 24;
constexpr uint32_t kBuiltSectionTableOffset = kBuiltNtOffset + 248;

// Offsets of fields inside the headers.
constexpr uint32_t kOffsetMachine = kBuiltFileHeaderOffset + 0;
constexpr uint32_t kOffsetSectionCount = kBuiltFileHeaderOffset + 2;
constexpr uint32_t kOffsetOptionalSize = kBuiltFileHeaderOffset + 16;
constexpr uint32_t kOffsetImageBase = kBuiltOptionalOffset + 28;
constexpr uint32_t kOffsetSectionAlignment = kBuiltOptionalOffset + 32;
constexpr uint32_t kOffsetSizeOfImage = kBuiltOptionalOffset + 56;
constexpr uint32_t DataDirectoryOffset(uint32_t index) { return kBuiltOptionalOffset + 96 + index * 8; }
constexpr uint32_t SectionHeaderOffset(uint32_t index) { return kBuiltSectionTableOffset + index * 40; }
// Fields inside a section header.
constexpr uint32_t kSectionVirtualSize = 8;
constexpr uint32_t kSectionVirtualAddress = 12;
constexpr uint32_t kSectionRawSize = 16;
constexpr uint32_t kSectionRawPointer = 20;
constexpr uint32_t kSectionCharacteristics = 36;

void PutU16(std::vector<uint8_t>* bytes, uint32_t offset, uint16_t value);
void PutU32(std::vector<uint8_t>* bytes, uint32_t offset, uint32_t value);
uint16_t GetU16(const uint8_t* at);
uint32_t GetU32(const uint8_t* at);

struct ExportSpec {
    std::string name;
    uint32_t rva;
};

struct RelocationBlock {
    uint32_t pageRva;
    std::vector<uint16_t> entries;  // type << 12 | offset
};

// Where the parts of an export directory made by AddExports lie (RVAs).
struct ExportLayout {
    uint32_t directory;
    uint32_t functions;
    uint32_t names;
    uint32_t ordinals;
    uint32_t lastName;  // the last exported name's text
};

class PeBuilder {
public:
    uint32_t imageBase = 0x10000000;
    uint32_t sectionAlignment = 0x1000;
    uint32_t fileAlignment = 0x200;

    // Returns the section's index.
    uint32_t AddSection(const std::string& name, uint32_t virtualAddress, uint32_t virtualSize,
                        uint32_t characteristics, std::vector<uint8_t> data);
    // A read-only data section at `virtualAddress` holding an export directory.
    ExportLayout AddExports(uint32_t virtualAddress, const std::vector<ExportSpec>& exports);
    // A discardable section at `virtualAddress` holding the base relocations.
    void AddRelocations(uint32_t virtualAddress, const std::vector<RelocationBlock>& blocks);

    std::vector<uint8_t> Build() const;
    // File offset of an image-relative address inside a section's raw data.
    uint32_t FileOffsetOf(uint32_t rva) const;

private:
    struct Section {
        std::string name;
        uint32_t virtualAddress;
        uint32_t virtualSize;
        uint32_t characteristics;
        std::vector<uint8_t> data;
    };
    uint32_t HeadersLength() const;
    std::vector<uint32_t> RawPointers() const;

    std::vector<Section> sections_;
    uint32_t exportDirectory_[2] = {0, 0};
    uint32_t relocationDirectory_[2] = {0, 0};
};

// A small image shaped like an engine (image base 0x10000000, alignment 0x1000):
//   .text  0x1000  code, execute-read; ZORVA_InitDll at 0x1010, "Other" at 0x1020
//   .data  0x2000  read-write: +0 pointer to .text+0x10, +4 pointer to .data+8,
//                  +8 16-bit high half 0x1001 (of the address 0x10010000)
//   .edata 0x3000  exports (read-only)
//   .reloc 0x4000  discardable: type 3 at .data+0, +4; type 1 at .data+8; padding
//   .bss   0x10000 uninitialised, read-write
PeBuilder EngineLikeImage(const std::vector<ExportSpec>& exports = {{"Other", 0x1020}, {"ZORVA_InitDll", 0x1010}},
                          ExportLayout* layout = nullptr);

// Section indexes of EngineLikeImage.
enum EngineLikeSection : uint32_t { kText, kData, kEdata, kReloc, kBss };

}  // namespace zorva::test
