// tests/core/engine/pe_exports_test.cpp
// Export resolution and PE_Lib: the three-name rule, forwarders, the export
// list cache, identifiers, and the files the loader cannot use.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "core/engine/pe_exports.h"
#include "core/engine/pe_lib.h"
#include "tests/core/engine/pe_builder.h"
#include "tests/core/engine/simulated_allocator.h"

namespace zorva::engine {
namespace {

using test::EngineLikeImage;
using test::ExportSpec;
using test::SimulatedAllocator;

struct NamingCase {
    std::vector<ExportSpec> exports;
    ExportLookup expected;
    uint32_t expectedRva;  // when found
};

class InitDllNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(InitDllNaming, TriesTheNameThenAppendedThenPrefixed)
{
    const NamingCase& c = GetParam();
    std::vector<uint8_t> bytes = EngineLikeImage(c.exports).Build();
    SimulatedAllocator allocator;
    ImageRecord image;
    ASSERT_EQ(MapImage(bytes.data(), bytes.size(), allocator, &image), LoaderError::kNone);

    uint32_t address = 0;
    // Only the plain entry name is asked for. The table shows FindExport also accepts
    // "ZORVA_InitDll_" and "_ZORVA_InitDll". When several forms are exported, the plain name beats
    // the appended form, and the appended form beats the prefixed one.
    EXPECT_EQ(FindExport(image, "ZORVA_InitDll", &address), c.expected);
    if (c.expected == ExportLookup::kFound) {
        EXPECT_EQ(address, image.sections[test::kText].header.memoryAddress + (c.expectedRva - 0x1000));
    }
    UnmapImage(allocator, &image);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, InitDllNaming,
    ::testing::Values(
        NamingCase{{{"ZORVA_InitDll", 0x1010}}, ExportLookup::kFound, 0x1010},
        NamingCase{{{"ZORVA_InitDll_", 0x1020}}, ExportLookup::kFound, 0x1020},
        NamingCase{{{"_ZORVA_InitDll", 0x1030}}, ExportLookup::kFound, 0x1030},
        NamingCase{{{"_ZORVA_InitDll", 0x1030}, {"ZORVA_InitDll_", 0x1020}}, ExportLookup::kFound, 0x1020},
        NamingCase{{{"_ZORVA_InitDll", 0x1030}, {"ZORVA_InitDll", 0x1010}}, ExportLookup::kFound, 0x1010},
        NamingCase{{{"zorva_initdll", 0x1010}}, ExportLookup::kAbsent, 0},
        NamingCase{{{"ZORVA_InitDl", 0x1010}, {"ZORVA_InitDll__", 0x1010}}, ExportLookup::kAbsent, 0},
        NamingCase{{}, ExportLookup::kAbsent, 0},
        // A forwarder ("MODULE.name" inside the export directory) is no code.
        NamingCase{{{"ZORVA_InitDll", 0x3000 + 8}}, ExportLookup::kUnusable, 0},
        // Code in the discardable section, freed before exports are resolved.
        NamingCase{{{"ZORVA_InitDll", 0x4000}}, ExportLookup::kUnusable, 0},
        // Inside the image but in no section.
        NamingCase{{{"ZORVA_InitDll", 0x8000}}, ExportLookup::kUnusable, 0}));

// "Alph" is a prefix of two real exports yet is absent, so FindExportExact never matches
// partially. "alpha" and "Alpha" resolve separately, to RVA 0x1030 and RVA 0x1010, each translated
// to the .text address plus the RVA minus 0x1000.
TEST(FindExportExact, ComparesWholeNamesCaseSensitively)
{
    std::vector<uint8_t> bytes = EngineLikeImage({{"Alpha", 0x1010}, {"AlphaBeta", 0x1020}, {"alpha", 0x1030}}).Build();
    SimulatedAllocator allocator;
    ImageRecord image;
    ASSERT_EQ(MapImage(bytes.data(), bytes.size(), allocator, &image), LoaderError::kNone);
    const uint32_t text = image.sections[test::kText].header.memoryAddress;
    uint32_t address = 0;
    ASSERT_EQ(FindExportExact(image, "AlphaBeta", &address), ExportLookup::kFound);
    EXPECT_EQ(address, text + 0x20);
    ASSERT_EQ(FindExportExact(image, "alpha", &address), ExportLookup::kFound);
    EXPECT_EQ(address, text + 0x30);
    EXPECT_EQ(FindExportExact(image, "Alph", &address), ExportLookup::kAbsent);
    UnmapImage(allocator, &image);
}

// Loading the same bytes twice yields two nonzero ids, the second larger than the first. Unloading
// an id twice reports false the second time, and Find then returns nullptr for that id.
TEST(PeLib, LoadsResolvesTheEntryAndUnloads)
{
    std::vector<uint8_t> bytes = EngineLikeImage().Build();
    SimulatedAllocator allocator;
    PE_Lib lib(allocator);
    uint32_t first = 0, second = 0;
    ASSERT_EQ(lib.LoadFromBytes("first.dll", bytes.data(), bytes.size(), &first), LoaderError::kNone);
    ASSERT_EQ(lib.LoadFromBytes("second.dll", bytes.data(), bytes.size(), &second), LoaderError::kNone);
    EXPECT_NE(first, 0u);
    EXPECT_GT(second, first);
    EXPECT_EQ(lib.Count(), 2u);

    const PE_File* file = lib.Find(first);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path, "first.dll");
    uint32_t entry = 0;
    ASSERT_TRUE(file->exports.Find("ZORVA_InitDll", &entry));
    EXPECT_EQ(entry, file->image.sections[test::kText].header.memoryAddress + 0x10);

    EXPECT_TRUE(lib.Unload(first));
    EXPECT_FALSE(lib.Unload(first));
    EXPECT_EQ(lib.Find(first), nullptr);
    // Each engine-like image maps five sections and frees the discardable .reloc while loading, so
    // one loaded image holds four blocks.
    EXPECT_EQ(allocator.LiveBlockCount(), 4u);  // the second image only
    EXPECT_TRUE(lib.Unload(second));
    EXPECT_EQ(allocator.LiveBlockCount(), 0u);
}

// The image exports only "_ZORVA_InitDll". The export list still answers the plain entry name, at
// RVA 0x1040, which is the .text address plus 0x40.
TEST(PeLib, ThePrefixedEntryIsCachedUnderTheEntryName)
{
    std::vector<uint8_t> bytes = EngineLikeImage({{"_ZORVA_InitDll", 0x1040}}).Build();
    SimulatedAllocator allocator;
    PE_Lib lib(allocator);
    uint32_t id = 0;
    ASSERT_EQ(lib.LoadFromBytes("engine.dll", bytes.data(), bytes.size(), &id), LoaderError::kNone);
    uint32_t entry = 0;
    ASSERT_TRUE(lib.Find(id)->exports.Find("ZORVA_InitDll", &entry));
    EXPECT_EQ(entry, lib.Find(id)->image.sections[test::kText].header.memoryAddress + 0x40);
}

TEST(PeLib, GetExportResolvesOnceAndThenReadsTheList)
{
    std::vector<uint8_t> bytes = EngineLikeImage().Build();
    SimulatedAllocator allocator;
    PE_Lib lib(allocator);
    uint32_t id = 0;
    ASSERT_EQ(lib.LoadFromBytes("engine.dll", bytes.data(), bytes.size(), &id), LoaderError::kNone);
    const size_t before = lib.Find(id)->exports.Count();
    uint32_t first = 0, again = 0;
    ASSERT_TRUE(lib.GetExport(id, "Other", &first));
    ASSERT_TRUE(lib.GetExport(id, "Other", &again));
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, lib.Find(id)->image.sections[test::kText].header.memoryAddress + 0x20);
    // Two lookups of "Other" add exactly one list entry, which shows the second call read the
    // cached entry instead of resolving again.
    EXPECT_EQ(lib.Find(id)->exports.Count(), before + 1);
    uint32_t missing = 0;
    // Both an unknown name and an unknown id return false.
    EXPECT_FALSE(lib.GetExport(id, "Missing", &missing));
    EXPECT_FALSE(lib.GetExport(id + 1000, "Other", &missing));
}

// Missing entry: the id is left at its sentinel 77, nothing is registered, and every block mapped
// for the image is freed again.
TEST(PeLib, AnImageWithoutTheEntryIsRefusedAndUnmapped)
{
    std::vector<uint8_t> bytes = EngineLikeImage({{"Something", 0x1010}}).Build();
    SimulatedAllocator allocator;
    PE_Lib lib(allocator);
    uint32_t id = 77;
    EXPECT_EQ(lib.LoadFromBytes("engine.dll", bytes.data(), bytes.size(), &id), LoaderError::kInvalidImage);
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(lib.Count(), 0u);
    EXPECT_EQ(allocator.LiveBlockCount(), 0u);
}

// 0x3008 lies in .edata, which FindExport reports as kUnusable. Unlike an absent entry, this does
// not refuse the load; the image stays mapped with no list entry for the entry name.
TEST(PeLib, AnEntryThatIsNoCodeStaysMappedWithoutAnExportEntry)
{
    std::vector<uint8_t> bytes = EngineLikeImage({{"ZORVA_InitDll", 0x3008}}).Build();
    SimulatedAllocator allocator;
    PE_Lib lib(allocator);
    uint32_t id = 0;
    ASSERT_EQ(lib.LoadFromBytes("engine.dll", bytes.data(), bytes.size(), &id), LoaderError::kNone);
    uint32_t entry = 0;
    EXPECT_FALSE(lib.Find(id)->exports.Find("ZORVA_InitDll", &entry));
}

// The file name is appended directly to the gtest temporary directory, with no separator inserted.
std::string TempPath(const char* name)
{
    return ::testing::TempDir() + name;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Binary mode keeps the bytes unchanged, and trunc makes a leftover file from an earlier run
    // shorter, not appended to.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(PeLib, LoadsFromAFile)
{
    const std::string path = TempPath("zorva_pe_lib_engine.dll");
    WriteFile(path, EngineLikeImage().Build());
    SimulatedAllocator allocator;
    PE_Lib lib(allocator);
    uint32_t id = 0;
    ASSERT_EQ(lib.Load(path, &id), LoaderError::kNone);
    EXPECT_EQ(lib.Find(id)->path, path);
    std::remove(path.c_str());
}

// Each input must be refused as kInvalidImage, not kCannotOpen, because the file itself opens. The
// fixed seed makes the noise identical on every run.
TEST(PeLib, FilesThatAreNoImage)
{
    std::mt19937 random(12345);
    std::vector<uint8_t> noise(4096);
    for (uint8_t& byte : noise)
        byte = static_cast<uint8_t>(random());
    std::vector<uint8_t> truncated = EngineLikeImage().Build();
    // 300 bytes ends before the section table, which starts at 0x80 + 248 = 376, so the optional
    // header is the last thing present.
    truncated.resize(300);
    std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c : {Case{"empty", {}}, Case{"text", text}, Case{"random", noise}, Case{"truncated", truncated}}) {
        const std::string path = TempPath("zorva_pe_lib_bad.dll");
        WriteFile(path, c.bytes);
        // A fresh allocator per case means LiveBlockCount sees only that case's blocks.
        SimulatedAllocator allocator;
        PE_Lib lib(allocator);
        uint32_t id = 0;
        EXPECT_EQ(lib.Load(path, &id), LoaderError::kInvalidImage) << c.what;
        EXPECT_EQ(allocator.LiveBlockCount(), 0u) << c.what;
        std::remove(path.c_str());
    }
}

TEST(PeLib, AMissingFileCannotBeOpened)
{
    SimulatedAllocator allocator;
    PE_Lib lib(allocator);
    uint32_t id = 0;
    // A file that does not exist gives kCannotOpen, which is kept apart from the kInvalidImage of
    // an unreadable file.
    EXPECT_EQ(lib.Load(TempPath("zorva_no_such_engine.dll"), &id), LoaderError::kCannotOpen);
}

}  // namespace
}  // namespace zorva::engine
