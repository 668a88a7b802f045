// tests/core/engine/pe_image_test.cpp
// Mapping an image: section placement, mapped sizes, raw data, relocation,
// discardable sections and protections, in a simulated 32-bit address space.
#include <gtest/gtest.h>

#include <cstring>

#include "core/engine/pe_image.h"
#include "tests/core/engine/pe_builder.h"
#include "tests/core/engine/simulated_allocator.h"

namespace zorva::engine {
namespace {

using test::EngineLikeImage;
using test::GetU16;
using test::GetU32;
using test::SimulatedAllocator;

// Each test maps the default engine-like image afresh in SetUp and unmaps it in TearDown.
struct MappedEngineLike : ::testing::Test {
    void SetUp() override
    {
        bytes = EngineLikeImage().Build();
        ASSERT_EQ(MapImage(bytes.data(), bytes.size(), allocator, &image), LoaderError::kNone);
    }
    void TearDown() override { UnmapImage(allocator, &image); }

    // This is an address in the simulated 32-bit space. Sections that get no memory, and the freed
    // .reloc, report 0.
    uint32_t SectionAddress(uint32_t index) const { return image.sections[index].header.memoryAddress; }

    std::vector<uint8_t> bytes;
    SimulatedAllocator allocator;
    ImageRecord image;
};

TEST_F(MappedEngineLike, PlacesEverySectionAtAnAlignedAddressInsideItsBlock)
{
    ASSERT_EQ(image.sections.size(), 5u);
    // .reloc is skipped because it is freed while mapping. A non-null At over the whole mapped
    // size shows the section lies inside a live block.
    for (uint32_t index : {test::kText, test::kData, test::kEdata, test::kBss}) {
        const uint32_t address = SectionAddress(index);
        EXPECT_EQ(address % 0x1000, 0u) << "section " << index;
        EXPECT_NE(allocator.At(address, image.sections[index].mappedSize), nullptr) << "section " << index;
    }
}

TEST_F(MappedEngineLike, MappedSizeIsTheVirtualSizeRoundedToTheAlignment)
{
    EXPECT_EQ(image.sections[test::kText].mappedSize, 0x1000u);
    EXPECT_EQ(image.sections[test::kBss].mappedSize, 0x1000u);
}

TEST_F(MappedEngineLike, CopiesRawDataAndLeavesTheRestZero)
{
    // Reading the raw pointer back from the built header keeps the comparison independent of where
    // the builder put .text in the file.
    const uint8_t* text = allocator.At(SectionAddress(test::kText), 0x1000);
    ASSERT_NE(text, nullptr);
    const uint32_t raw = GetU32(&bytes[test::SectionHeaderOffset(test::kText) + test::kSectionRawPointer]);
    // The first 0x200 bytes must equal the file's raw data, and the rest of the 0x1000 page must
    // be zero. .bss has no raw data, so all of it must be zero.
    EXPECT_EQ(std::memcmp(text, &bytes[raw], 0x200), 0);
    for (uint32_t i = 0x200; i < 0x1000; ++i)
        ASSERT_EQ(text[i], 0) << "offset " << i;
    const uint8_t* bss = allocator.At(SectionAddress(test::kBss), 0x1000);
    ASSERT_NE(bss, nullptr);
    for (uint32_t i = 0; i < 0x1000; ++i)
        ASSERT_EQ(bss[i], 0) << "offset " << i;
}

TEST_F(MappedEngineLike, RelocatesAddressesToWhereTheirSectionsWereMapped)
{
    const uint8_t* data = allocator.At(SectionAddress(test::kData), 0x10);
    ASSERT_NE(data, nullptr);
    // .data+0 held the image base plus 0x1010. After mapping it must point at the mapped .text
    // plus 0x10, and likewise +4 must point at the mapped .data plus 8.
    EXPECT_EQ(GetU32(data), SectionAddress(test::kText) + 0x10);
    EXPECT_EQ(GetU32(data + 4), SectionAddress(test::kData) + 8);
    // Type 1: the high half of translate(0x10010000 - image base), i.e. of .bss.
    EXPECT_EQ(GetU16(data + 8), SectionAddress(test::kBss) >> 16);
}

TEST_F(MappedEngineLike, FreesDiscardableSectionsAndProtectsTheOthers)
{
    // .reloc is discardable, so it is freed: address 0, no host memory, four of five blocks live,
    // and its RVA 0x4000 no longer translates.
    EXPECT_EQ(SectionAddress(test::kReloc), 0u);
    EXPECT_EQ(image.blocks[test::kReloc].host, nullptr);
    EXPECT_EQ(allocator.LiveBlockCount(), 4u);
    uint32_t ignored = 0;
    EXPECT_FALSE(TranslateAddress(image, 0x4000, &ignored));

    struct Expected {
        uint32_t section;
        PageProtection protection;
    };
    for (const Expected& expected : {Expected{test::kText, PageProtection::kExecuteRead},
                                     Expected{test::kData, PageProtection::kReadWrite},
                                     Expected{test::kEdata, PageProtection::kReadOnly},
                                     Expected{test::kBss, PageProtection::kReadWrite}}) {
        bool found = false;
        // Every protection call recorded at the section's address is checked, and each must use
        // the section's protection and cover exactly its mapped size.
        for (const auto& call : allocator.protections) {
            if (call.address == SectionAddress(expected.section)) {
                found = true;
                EXPECT_EQ(call.protection, expected.protection) << "section " << expected.section;
                EXPECT_EQ(call.length, image.sections[expected.section].mappedSize);
            }
        }
        EXPECT_TRUE(found) << "section " << expected.section;
    }
}

TEST_F(MappedEngineLike, TranslatesOnlyAddressesInsideMappedSections)
{
    uint32_t address = 0;
    // 0x1FFF is the last byte of .text's page. Below 0x1000 are the headers, 0x5000 falls between
    // .reloc and .bss, and 0x11000 is .bss at 0x10000 plus its 0x1000.
    ASSERT_TRUE(TranslateAddress(image, 0x1FFF, &address));
    EXPECT_EQ(address, SectionAddress(test::kText) + 0xFFF);
    EXPECT_FALSE(TranslateAddress(image, 0x0FFF, &address));   // headers
    EXPECT_FALSE(TranslateAddress(image, 0x5000, &address));   // gap
    EXPECT_FALSE(TranslateAddress(image, 0x11000, &address));  // one past .bss

    MappedRange range;
    // 0x1FFC plus 4 ends exactly at 0x2000, so all 4 bytes are available. 0x1FFD plus 4 crosses
    // into .data and fails even though .data is mapped next to it, so a range never spans two
    // sections.
    EXPECT_TRUE(TranslateRange(image, 0x1FFC, 4, &range));
    EXPECT_EQ(range.available, 4u);
    EXPECT_FALSE(TranslateRange(image, 0x1FFD, 4, &range));
}

TEST_F(MappedEngineLike, UnmapReleasesEveryBlock)
{
    // The fixture's TearDown unmaps this same record once more after the test.
    UnmapImage(allocator, &image);
    EXPECT_EQ(allocator.LiveBlockCount(), 0u);
}

TEST(ProtectionForCharacteristics, FollowsExecuteThenReadWriteThenReadOnly)
{
    struct Case {
        uint32_t characteristics;
        PageProtection protection;
    };
    // Bit 0x20000000 (execute) gives execute-read whatever else is set. Read-write needs both
    // 0x40000000 and 0x80000000, as 0xC0000000 shows. Anything else is read-only, including write
    // without read (0x80000040) and every bit except write and execute.
    for (const Case& c : {Case{0x60000020, PageProtection::kExecuteRead},
                          Case{0xE0000020, PageProtection::kExecuteRead},
                          Case{0x20000000, PageProtection::kExecuteRead},
                          Case{0xC0000040, PageProtection::kReadWrite},
                          Case{0xC0000000, PageProtection::kReadWrite},
                          Case{0xBFFFFFFF & ~0x20000000u, PageProtection::kReadOnly},
                          Case{0x80000040, PageProtection::kReadOnly},
                          Case{0x40000040, PageProtection::kReadOnly}})
        EXPECT_EQ(ProtectionForCharacteristics(c.characteristics), c.protection) << std::hex << c.characteristics;
}

// One section at 0x1000 with the given sizes; what gets mapped.
struct SizeCase {
    const char* what;
    // Copied into the builder's sectionAlignment; 0 is a valid case.
    uint32_t alignment;
    uint32_t virtualSize;
    uint32_t rawLength;
    // Bit 0x80 marks uninitialised data, whose raw bytes are never copied.
    uint32_t characteristics;
    uint32_t expectedMapped;  // 0: the section gets no memory
};

class MappedSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MappedSize, FollowsTheSizeRules)
{
    const SizeCase& c = GetParam();
    test::PeBuilder builder;
    builder.sectionAlignment = c.alignment;
    std::vector<uint8_t> raw(c.rawLength);
    // A varied byte pattern, so that copying from a wrong offset shows up as a mismatch.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t>(i * 7 + 1);
    builder.AddSection(".one", 0x1000, c.virtualSize, c.characteristics, raw);
    std::vector<uint8_t> bytes = builder.Build();

    SimulatedAllocator allocator;
    ImageRecord image;
    ASSERT_EQ(MapImage(bytes.data(), bytes.size(), allocator, &image), LoaderError::kNone) << c.what;
    const SectionRecord& section = image.sections[0];
    EXPECT_EQ(section.mappedSize, c.expectedMapped) << c.what;
    if (c.expectedMapped == 0) {
        EXPECT_EQ(section.header.memoryAddress, 0u) << c.what;
        EXPECT_EQ(allocator.LiveBlockCount(), 0u) << c.what;
        return;
    }
    // The block is one alignment larger than the mapped size, for example 0x1000 + 0x1000 =
    // 0x2000, which leaves room to start the section at an aligned address inside it.
    EXPECT_EQ(image.blocks[0].length, c.expectedMapped + c.alignment) << c.what;
    const uint8_t* memory = allocator.At(section.header.memoryAddress, section.mappedSize);
    ASSERT_NE(memory, nullptr) << c.what;
    const bool read = !(c.characteristics & 0x80);
    // copied is the smaller of the mapped size and the raw length, or 0 for uninitialised data.
    // For example, 0x1400 raw bytes in a 0x1000 mapping copy 0x1000 bytes.
    const uint32_t copied = read ? std::min<uint32_t>(c.expectedMapped, c.rawLength) : 0;
    for (uint32_t i = 0; i < section.mappedSize; ++i)
        ASSERT_EQ(memory[i], i < copied ? raw[i] : 0) << c.what << " offset " << i;
    UnmapImage(allocator, &image);
}

// Worked sizes: 0x10 rounds up to 0x1000. A virtual size of 0 takes the raw 0x200 unrounded. 0x301
// with alignment 0x300 rounds to 0x600. With no sizes, or with alignment 0, nothing is mapped.
INSTANTIATE_TEST_SUITE_P(
    Sections, MappedSize,
    ::testing::Values(SizeCase{"virtual size rounds up", 0x1000, 0x10, 0x200, 0x40000040, 0x1000},
                      SizeCase{"raw size when virtual size is 0", 0x1000, 0, 0x200, 0x40000040, 0x200},
                      SizeCase{"raw data longer than the section is cut", 0x1000, 0x10, 0x1400, 0x40000040,
                               0x1000},
                      SizeCase{"odd alignment", 0x300, 0x301, 0x200, 0x40000040, 0x600},
                      SizeCase{"no sizes: no memory", 0x1000, 0, 0, 0x40000040, 0},
                      SizeCase{"alignment 0: no memory", 0, 0x100, 0x200, 0x40000040, 0},
                      SizeCase{"uninitialised data is not read", 0x1000, 0x800, 0x200, 0xC0000080, 0x1000}));

TEST(MapImage, UninitialisedDataMayPointPastTheFile)
{
    test::PeBuilder builder;
    builder.AddSection(".bss", 0x1000, 0x800, 0xC0000080, {});
    std::vector<uint8_t> bytes = builder.Build();
    const uint32_t header = test::SectionHeaderOffset(0);
    // With bit 0x80 set, a raw pointer 0x7FFFFFF0 and a raw size of 0x1000 far past the file must
    // still load, because that data is never read.
    test::PutU32(&bytes, header + test::kSectionRawPointer, 0x7FFFFFF0);
    test::PutU32(&bytes, header + test::kSectionRawSize, 0x1000);

    SimulatedAllocator allocator;
    ImageRecord image;
    EXPECT_EQ(MapImage(bytes.data(), bytes.size(), allocator, &image), LoaderError::kNone);
    UnmapImage(allocator, &image);
}

TEST(MapImage, NoMemoryForASectionReleasesTheOthers)
{
    std::vector<uint8_t> bytes = EngineLikeImage().Build();
    // failAllocationNumber picks which allocation fails, running through each of the five section
    // allocations in turn. Every time, MapImage must return kNoMemory, free the earlier blocks and
    // leave no section records.
    for (int failing = 0; failing < 5; ++failing) {
        SimulatedAllocator allocator;
        allocator.failAllocationNumber = failing;
        ImageRecord image;
        EXPECT_EQ(MapImage(bytes.data(), bytes.size(), allocator, &image), LoaderError::kNoMemory)
            << "allocation " << failing;
        EXPECT_EQ(allocator.LiveBlockCount(), 0u) << "allocation " << failing;
        EXPECT_TRUE(image.sections.empty());
    }
}

// An allocator that maps but refuses to change protections.
class NoProtectAllocator final : public SectionAllocator {
public:
    // Allocate and Free go to a simulated allocator, so blocks are counted as usual. Only Protect
    // is made to fail.
    bool Allocate(uint32_t length, SectionBlock* block) override { return inner.Allocate(length, block); }
    void Free(const SectionBlock& block) override { inner.Free(block); }
    bool Protect(uint32_t, uint32_t, PageProtection) override { return false; }
    SimulatedAllocator inner;
};

TEST(MapImage, AFailedProtectionIsAnOtherFailure)
{
    std::vector<uint8_t> bytes = EngineLikeImage().Build();
    NoProtectAllocator allocator;
    ImageRecord image;
    // A refused protection makes MapImage return kOther, and every block already mapped must be
    // freed.
    EXPECT_EQ(MapImage(bytes.data(), bytes.size(), allocator, &image), LoaderError::kOther);
    EXPECT_EQ(allocator.inner.LiveBlockCount(), 0u);
}

TEST(LoadResult, LoaderErrorsBecomeLoadResults)
{
    // The numeric codes are 0 to 3 in the order none, no memory, cannot open, invalid image, with
    // kOther mapped to 255.
    EXPECT_EQ(LoadResultFromLoaderError(LoaderError::kNone), 0);
    EXPECT_EQ(LoadResultFromLoaderError(LoaderError::kNoMemory), 1);
    EXPECT_EQ(LoadResultFromLoaderError(LoaderError::kCannotOpen), 2);
    EXPECT_EQ(LoadResultFromLoaderError(LoaderError::kInvalidImage), 3);
    EXPECT_EQ(LoadResultFromLoaderError(LoaderError::kOther), 255);
}

}  // namespace
}  // namespace zorva::engine
