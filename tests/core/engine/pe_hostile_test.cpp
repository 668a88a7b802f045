// tests/core/engine/pe_hostile_test.cpp
// Hostile and broken images: each is a valid engine-like image with one
// thing wrong. Every one is refused as not valid, and nothing it made the
// loader allocate stays allocated. The sanitizers catch any access outside
// the file buffer or the blocks.
#include <gtest/gtest.h>

#include <functional>

#include "core/engine/pe_lib.h"
#include "tests/core/engine/pe_builder.h"
#include "tests/core/engine/simulated_allocator.h"

namespace zorva::engine {
namespace {

using test::DataDirectoryOffset;
using test::EngineLikeImage;
using test::ExportLayout;
using test::PeBuilder;
using test::PutU16;
using test::PutU32;
using test::SectionHeaderOffset;

// What a case may patch: the built bytes, the builder that made them (for
// file offsets) and the export layout.
struct Image {
    // The built image that spoil patches; the test copies it at exact size before loading.
    std::vector<uint8_t> bytes;
    // Kept so that FileOffsetOf can turn RVAs into offsets in bytes. Patching section headers in
    // bytes does not change the builder, so these offsets stay those of the unpatched layout.
    PeBuilder builder;
    // Filled in by EngineLikeImage through its layout pointer, so export patches can find the
    // directory, the arrays and the first name pointer.
    ExportLayout exports;

    // Writes at the file offset where the builder placed the raw data for that RVA. The RVA must
    // lie inside some section's raw data.
    void Put32AtRva(uint32_t rva, uint32_t value) { PutU32(&bytes, builder.FileOffsetOf(rva), value); }
    // field is one of the kSection* offsets inside the 40-byte header of section number section.
    void PutSection32(uint32_t section, uint32_t field, uint32_t value)
    {
        PutU32(&bytes, SectionHeaderOffset(section) + field, value);
    }
};

struct HostileCase {
    const char* what;
    // Receives a freshly built, valid image and introduces exactly one fault into it.
    std::function<void(Image*)> spoil;
};

// gtest prints parameters through this operator, so a failing case is reported by its what text.
std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.what; }

class HostileImage : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileImage, IsRefusedAsNotValidAndLeavesNothingMapped)
{
    Image image;
    // The exports are the defaults spelled out. The layout pointer is what makes image.exports
    // usable by the Exports cases.
    image.builder = EngineLikeImage({{"Other", 0x1020}, {"ZORVA_InitDll", 0x1010}}, &image.exports);
    image.bytes = image.builder.Build();
    GetParam().spoil(&image);

    // An exact-size copy, so any read past the file's end is caught.
    std::vector<uint8_t> file(image.bytes);
    test::SimulatedAllocator allocator;
    PE_Lib lib(allocator);
    uint32_t id = 0;
    // A refused load must leave no registered file and no live block, so any sections mapped
    // before the fault was found must be released.
    EXPECT_EQ(lib.LoadFromBytes("hostile.dll", file.data(), file.size(), &id), LoaderError::kInvalidImage);
    EXPECT_EQ(lib.Count(), 0u);
    EXPECT_EQ(allocator.LiveBlockCount(), 0u);
}

// The RVAs where EngineLikeImage places .reloc and .data. A relocation block starts with its page
// RVA at +0 and its size at +4, and its 16-bit entries begin at +8.
constexpr uint32_t kRelocationRva = 0x4000;
constexpr uint32_t kDataRva = 0x2000;

// Offset 60 holds the DOS header's pointer to the NT headers. The signature is "PE" followed by
// two zero bytes, so setting its third byte to 1 breaks it. Machine 0x8664 is x64, and 240 is the
// optional header size of the 64-bit format. The 96-section case passes the count but needs more
// table than the file holds.
INSTANTIATE_TEST_SUITE_P(
    Headers, HostileImage,
    ::testing::Values(
        HostileCase{"empty file", [](Image* i) { i->bytes.clear(); }},
        HostileCase{"shorter than the DOS header", [](Image* i) { i->bytes.resize(63); }},
        HostileCase{"no MZ", [](Image* i) { i->bytes[1] = 'X'; }},
        HostileCase{"NT headers past the end",
                    [](Image* i) { PutU32(&i->bytes, 60, static_cast<uint32_t>(i->bytes.size()) - 100); }},
        HostileCase{"NT header offset wraps 32 bits", [](Image* i) { PutU32(&i->bytes, 60, 0xFFFFFFF0); }},
        HostileCase{"no PE signature", [](Image* i) { i->bytes[test::kBuiltNtOffset + 2] = 1; }},
        HostileCase{"optional header of 240 bytes", [](Image* i) { PutU16(&i->bytes, test::kOffsetOptionalSize, 240); }},
        HostileCase{"machine x64", [](Image* i) { PutU16(&i->bytes, test::kOffsetMachine, 0x8664); }},
        HostileCase{"no sections", [](Image* i) { PutU16(&i->bytes, test::kOffsetSectionCount, 0); }},
        HostileCase{"0xFFFF sections", [](Image* i) { PutU16(&i->bytes, test::kOffsetSectionCount, 0xFFFF); }},
        HostileCase{"97 sections", [](Image* i) { PutU16(&i->bytes, test::kOffsetSectionCount, 97); }},
        HostileCase{"section table past the end", [](Image* i) { PutU16(&i->bytes, test::kOffsetSectionCount, 96); }}));

INSTANTIATE_TEST_SUITE_P(
    Sections, HostileImage,
    ::testing::Values(
        HostileCase{"section alignment of 128 KiB",
                    [](Image* i) { PutU32(&i->bytes, test::kOffsetSectionAlignment, 0x20000); }},
        HostileCase{"image of 2 GiB", [](Image* i) { PutU32(&i->bytes, test::kOffsetSizeOfImage, 0x80000000); }},
        HostileCase{"section of 2 GiB",
                    [](Image* i) { i->PutSection32(test::kText, test::kSectionVirtualSize, 0x7FFFFFFF); }},
        HostileCase{"section end wraps 32 bits",
                    [](Image* i) {
                        // .bss now spans 0xFFFFF000 plus 0x2000, which ends past 2^32.
                        i->PutSection32(test::kBss, test::kSectionVirtualAddress, 0xFFFFF000);
                        i->PutSection32(test::kBss, test::kSectionVirtualSize, 0x2000);
                        // The entry at .reloc+12 is the type 1 high-half entry for .data+8.
                        // Zeroing it makes it type 0 padding, so moving .bss away from RVA 0x10000
                        // breaks no relocation and the wrap is the only fault.
                        PutU16(&i->bytes, i->builder.FileOffsetOf(kRelocationRva + 12), 0);
                    }},
        HostileCase{"raw data past the end",
                    [](Image* i) {
                        // .text has 0x200 raw bytes, so starting them 0x100 before the file's end
                        // runs 0x100 bytes past it.
                        i->PutSection32(test::kText, test::kSectionRawPointer,
                                        static_cast<uint32_t>(i->bytes.size()) - 0x100);
                    }},
        HostileCase{"raw data offset wraps 32 bits",
                    [](Image* i) { i->PutSection32(test::kText, test::kSectionRawPointer, 0xFFFFFF00); }},
        // .bss moved onto .text; its high-half relocation is dropped so that
        // the overlap is the only fault.
        HostileCase{"overlapping sections",
                    [](Image* i) {
                        // 0x1800 lies in the middle of .text's page at 0x1000.
                        i->PutSection32(test::kBss, test::kSectionVirtualAddress, 0x1800);
                        PutU16(&i->bytes, i->builder.FileOffsetOf(kRelocationRva + 12), 0);
                    }},
        HostileCase{"sections at the same address",
                    [](Image* i) {
                        i->PutSection32(test::kBss, test::kSectionVirtualAddress, 0x1000);
                        PutU16(&i->bytes, i->builder.FileOffsetOf(kRelocationRva + 12), 0);
                    }}));

INSTANTIATE_TEST_SUITE_P(
    Relocations, HostileImage,
    ::testing::Values(
        HostileCase{"block of size 0", [](Image* i) { i->Put32AtRva(kRelocationRva + 4, 0); }},
        HostileCase{"block below 8 bytes", [](Image* i) { i->Put32AtRva(kRelocationRva + 4, 6); }},
        // One entry and a stray byte: the entry itself would be valid.
        HostileCase{"block of odd size",
                    [](Image* i) {
                        // A size of 9 holds the 8-byte header, one 2-byte entry minus one byte, so
                        // the entry count is not whole.
                        i->Put32AtRva(kRelocationRva + 4, 9);
                        // Index 5 is the base relocation directory, and +4 is its size. Shrinking
                        // it to 9 keeps the block inside the directory, so the odd size is the
                        // only fault.
                        PutU32(&i->bytes, DataDirectoryOffset(5) + 4, 9);
                    }},
        HostileCase{"block longer than the directory", [](Image* i) { i->Put32AtRva(kRelocationRva + 4, 24); }},
        HostileCase{"directory outside every section",
                    [](Image* i) { PutU32(&i->bytes, DataDirectoryOffset(5), 0x8000); }},
        HostileCase{"directory longer than its section",
                    [](Image* i) { PutU32(&i->bytes, DataDirectoryOffset(5) + 4, 0x2000); }},
        HostileCase{"directory too short for a block header",
                    [](Image* i) { PutU32(&i->bytes, DataDirectoryOffset(5) + 4, 4); }},
        HostileCase{"target outside every section", [](Image* i) { i->Put32AtRva(kRelocationRva, 0x50000); }},
        HostileCase{"target crosses the end of its section",
                    [](Image* i) { PutU16(&i->bytes, i->builder.FileOffsetOf(kRelocationRva + 8), 0x3FFE); }},
        HostileCase{"target address wraps 32 bits",
                    [](Image* i) {
                        // The page is 0xFFFFF800, and the entry 0x3FFF (type 3, offset 0xFFF)
                        // gives 0xFFFFF800 + 0xFFF, which overflows 32 bits.
                        i->Put32AtRva(kRelocationRva, 0xFFFFF800);
                        PutU16(&i->bytes, i->builder.FileOffsetOf(kRelocationRva + 8), 0x3FFF);
                    }},
        HostileCase{"type 2", [](Image* i) { PutU16(&i->bytes, i->builder.FileOffsetOf(kRelocationRva + 8), 0x2000); }},
        HostileCase{"type 10", [](Image* i) { PutU16(&i->bytes, i->builder.FileOffsetOf(kRelocationRva + 8), 0xA000); }},
        HostileCase{"relocated address outside every section",
                    [](Image* i) { i->Put32AtRva(kDataRva, i->builder.imageBase + 0x8000); }},
        HostileCase{"relocated high half outside every section",
                    [](Image* i) { PutU16(&i->bytes, i->builder.FileOffsetOf(kDataRva + 8), 0x2000); }}));

// Index 0 is the export directory. Within it, +20 is the function count, +24 the name count, and
// +28, +32 and +36 are the RVAs of the functions, names and name-ordinals arrays. A directory at
// 0x3FF0 runs past 0x4000, where .reloc begins.
INSTANTIATE_TEST_SUITE_P(
    Exports, HostileImage,
    ::testing::Values(
        HostileCase{"directory outside every section",
                    [](Image* i) { PutU32(&i->bytes, DataDirectoryOffset(0), 0x8000); }},
        HostileCase{"directory crosses the end of its section",
                    [](Image* i) { PutU32(&i->bytes, DataDirectoryOffset(0), 0x3FF0); }},
        HostileCase{"names array outside every section",
                    [](Image* i) { i->Put32AtRva(i->exports.directory + 32, 0x9000); }},
        HostileCase{"name ordinals outside every section",
                    [](Image* i) { i->Put32AtRva(i->exports.directory + 36, 0x9000); }},
        HostileCase{"functions array outside every section",
                    [](Image* i) { i->Put32AtRva(i->exports.directory + 28, 0x9000); }},
        HostileCase{"name count of 0xFFFFFFFF",
                    [](Image* i) { i->Put32AtRva(i->exports.directory + 24, 0xFFFFFFFF); }},
        HostileCase{"names run past their section",
                    [](Image* i) { i->Put32AtRva(i->exports.directory + 24, 2000); }},
        HostileCase{"no functions for the names",
                    [](Image* i) { i->Put32AtRva(i->exports.directory + 20, 0); }},
        HostileCase{"name text outside every section", [](Image* i) { i->Put32AtRva(i->exports.names, 0x9000); }},
        HostileCase{"name text without its terminator",
                    [](Image* i) {
                        // .text maps only its 0x200 raw bytes, none of them zero.
                        i->PutSection32(test::kText, test::kSectionVirtualSize, 0);
                        // The first name pointer moves to 0x1100, only 0x100 bytes before the end
                        // of what .text maps. A search for the terminator therefore finds none
                        // before the section ends.
                        i->Put32AtRva(i->exports.names, 0x1100);
                    }},
        HostileCase{"ordinal past the functions",
                    [](Image* i) { PutU16(&i->bytes, i->builder.FileOffsetOf(i->exports.ordinals + 2), 2); }},
        HostileCase{"function address past the image",
                    [](Image* i) { i->Put32AtRva(i->exports.functions + 4, 0x7FFFFFFF); }}));

}  // namespace
}  // namespace zorva::engine
