// core/engine/pe_format.h
// The parts of the 32-bit PE file format the loader reads, laid out exactly
// as in the file (all fields little-endian, naturally aligned, so no packing
// is needed). Platform-independent.
#pragma once

#include <cstdint>

namespace zorva::engine {

constexpr uint32_t kDosHeaderLength = 64;
constexpr uint32_t kDosNewHeaderOffset = 60;  // e_lfanew, 32-bit
constexpr uint16_t kMachineI386 = 0x14C;
constexpr uint16_t kOptionalHeader32Length = 224;
constexpr uint32_t kNtHeaders32Length = 248;
constexpr uint32_t kSectionHeaderLength = 40;
constexpr uint32_t kDataDirectoryCount = 16;

constexpr uint32_t kDirectoryExport = 0;
constexpr uint32_t kDirectoryBaseRelocation = 5;

// Section characteristics the loader acts on.
constexpr uint32_t kSectionUninitialisedData = 0x00000080;
constexpr uint32_t kSectionDiscardable = 0x02000000;
constexpr uint32_t kSectionExecute = 0x20000000;
constexpr uint32_t kSectionReadWrite = 0xC0000000;  // readable and writable

// Base relocation entry types the loader knows.
constexpr uint16_t kRelocationAbsolute = 0;  // padding, skipped
constexpr uint16_t kRelocationHigh = 1;      // high 16 bits of an address
constexpr uint16_t kRelocationHighLow = 3;   // a whole 32-bit address
constexpr uint32_t kRelocationBlockHeaderLength = 8;

struct DataDirectory {
    uint32_t virtualAddress;
    uint32_t size;
};

struct FileHeader {
    uint16_t machine;
    uint16_t numberOfSections;
    uint32_t timeDateStamp;
    uint32_t pointerToSymbolTable;
    uint32_t numberOfSymbols;
    uint16_t sizeOfOptionalHeader;
    uint16_t characteristics;
};

struct OptionalHeader32 {
    uint16_t magic;
    uint8_t majorLinkerVersion;
    uint8_t minorLinkerVersion;
    uint32_t sizeOfCode;
    uint32_t sizeOfInitializedData;
    uint32_t sizeOfUninitializedData;
    uint32_t addressOfEntryPoint;
    uint32_t baseOfCode;
    uint32_t baseOfData;
    uint32_t imageBase;
    uint32_t sectionAlignment;
    uint32_t fileAlignment;
    uint16_t majorOperatingSystemVersion;
    uint16_t minorOperatingSystemVersion;
    uint16_t majorImageVersion;
    uint16_t minorImageVersion;
    uint16_t majorSubsystemVersion;
    uint16_t minorSubsystemVersion;
    uint32_t win32VersionValue;
    uint32_t sizeOfImage;
    uint32_t sizeOfHeaders;
    uint32_t checkSum;
    uint16_t subsystem;
    uint16_t dllCharacteristics;
    uint32_t sizeOfStackReserve;
    uint32_t sizeOfStackCommit;
    uint32_t sizeOfHeapReserve;
    uint32_t sizeOfHeapCommit;
    uint32_t loaderFlags;
    uint32_t numberOfRvaAndSizes;
    DataDirectory dataDirectory[kDataDirectoryCount];
};

struct NtHeaders32 {
    uint8_t signature[4];  // "PE\0\0"
    FileHeader fileHeader;
    OptionalHeader32 optionalHeader;
};

// A section header as read from the file, except that once the section is
// mapped its virtual-size field holds the address of the section's memory
// (0 when the section has none).
struct SectionHeader {
    uint8_t name[8];
    uint32_t memoryAddress;  // the virtual size in the file
    uint32_t virtualAddress;
    uint32_t sizeOfRawData;
    uint32_t pointerToRawData;
    uint32_t pointerToRelocations;
    uint32_t pointerToLinenumbers;
    uint16_t numberOfRelocations;
    uint16_t numberOfLinenumbers;
    uint32_t characteristics;
};

struct ExportDirectory {
    uint32_t characteristics;
    uint32_t timeDateStamp;
    uint16_t majorVersion;
    uint16_t minorVersion;
    uint32_t name;
    uint32_t base;
    uint32_t numberOfFunctions;
    uint32_t numberOfNames;
    uint32_t addressOfFunctions;
    uint32_t addressOfNames;
    uint32_t addressOfNameOrdinals;
};

static_assert(sizeof(FileHeader) == 20, "file header layout");
static_assert(sizeof(OptionalHeader32) == kOptionalHeader32Length, "optional header layout");
static_assert(sizeof(NtHeaders32) == kNtHeaders32Length, "NT headers layout");
static_assert(sizeof(SectionHeader) == kSectionHeaderLength, "section header layout");
static_assert(sizeof(ExportDirectory) == 40, "export directory layout");

}  // namespace zorva::engine
