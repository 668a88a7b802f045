// tests/components/llio/image_map_test.cpp
// The disk library's image map: which images stand for which drives, the
// geometry each image gets, and the blocks its CHS addresses name.
#include <gtest/gtest.h>

#include <string>

#include "components/llio/image_map.h"

namespace {

using zllio::Geometry;
using zllio::ImageMap;

// Kind letters are matched in any case ("HD0" counts as hard disk 0), a trailing ";" adds no
// entry, and a path keeps its inner spaces up to the next ";".
TEST(ImageMapTest, NamesFloppiesAndHardDisksByTheirNumbers)
{
    ImageMap map;
    ASSERT_TRUE(zllio::ParseImageMap("fd0=C:\\img\\floppy.img;HD0=Z:\\disk 0.img;hd1=Z:\\d1.img;", &map));
    EXPECT_EQ(map.floppyCount, 1);
    EXPECT_EQ(map.hardDiskCount, 2);
    EXPECT_EQ(std::string(map.floppies[0].path), "C:\\img\\floppy.img");
    EXPECT_EQ(std::string(map.hardDisks[0].path), "Z:\\disk 0.img");
    EXPECT_EQ(std::string(map.hardDisks[1].path), "Z:\\d1.img");
}

TEST(ImageMapTest, AnEmptyMapServesNothing)
{
    ImageMap map;
    ASSERT_TRUE(zllio::ParseImageMap("", &map));
    EXPECT_EQ(map.floppyCount + map.hardDiskCount, 0);
}

// Each text breaks exactly one rule, and a failed parse must leave both counts at zero, so no
// partial map ever serves the drives that did parse.
TEST(ImageMapTest, AMalformedMapServesNothingRatherThanOtherDisks)
{
    const char* const kMalformed[] = {
        "hd1=a.img",            // a gap: no hard disk 0
        "hd0=a.img;hd0=b.img",  // the same drive twice
        "cd0=a.img",            // no such kind
        "hd0=",                 // no path
        "hd0a.img",             // no "="
        "hd9=a.img",            // beyond the drives served
    };
    for (const char* text : kMalformed) {
        ImageMap map;
        EXPECT_FALSE(zllio::ParseImageMap(text, &map)) << text;
        EXPECT_EQ(map.floppyCount + map.hardDiskCount, 0) << text;
    }
    ImageMap map;
    // A 300-character path is refused as too long, rather than being cut short to fit.
    EXPECT_FALSE(zllio::ParseImageMap(("hd0=" + std::string(300, 'x')).c_str(), &map));
}

TEST(ImageMapTest, FloppyImagesOfStandardSizesGetTheirFormatsGeometry)
{
    struct Case {
        uint64_t length;
        uint32_t cylinders, heads, sectors;
    };
    // Each length is cylinders × heads × sectors × 512 bytes, e.g. 1474560 / 512 = 2880 = 80 × 2 ×
    // 18, and 737280 / 512 = 1440 = 80 × 2 × 9.
    const Case kCases[] = {{1474560, 80, 2, 18}, {737280, 80, 2, 9}, {1228800, 80, 2, 15}, {2949120, 80, 2, 36}};
    for (const Case& c : kCases) {
        const Geometry geometry = zllio::FloppyImageGeometry(c.length);
        EXPECT_EQ(geometry.cylinders, c.cylinders) << c.length;
        EXPECT_EQ(geometry.heads, c.heads) << c.length;
        EXPECT_EQ(geometry.sectorsPerTrack, c.sectors) << c.length;
        EXPECT_EQ(geometry.totalSectors, c.length / 512) << c.length;
    }
}

TEST(ImageMapTest, HardDiskImagesUseTheTranslationOf255HeadsAnd63Sectors)
{
    // 1 MiB is 2048 sectors, less than one 255 × 63 = 16065-sector cylinder, yet the cylinder
    // count is still 1.
    const Geometry small = zllio::HardDiskImageGeometry(1024 * 1024);
    EXPECT_EQ(small.heads, 255u);
    EXPECT_EQ(small.sectorsPerTrack, 63u);
    EXPECT_EQ(small.cylinders, 1u);
    EXPECT_EQ(small.totalSectors, 2048u);
    // 20e9 / 512 = 39062500 sectors, and 39062500 / 16065 = 2431.5, so the partial cylinder is
    // dropped.
    const Geometry large = zllio::HardDiskImageGeometry(20ull * 1000 * 1000 * 1000);
    EXPECT_EQ(large.cylinders, 2431u);
}

TEST(ImageMapTest, ChsAddressesNameBlocksInsideTheDiskOnly)
{
    const Geometry floppy = zllio::FloppyImageGeometry(1474560);
    uint64_t block = 99;
    // Sectors count from 1, so a block is (cylinder × heads + head) × sectorsPerTrack + sector −
    // 1: (0,1,1) gives 18, and (79,1,18) gives 159 × 18 + 17 = 2879.
    ASSERT_TRUE(zllio::ChsToBlock(floppy, 0, 0, 1, &block));
    EXPECT_EQ(block, 0u);
    ASSERT_TRUE(zllio::ChsToBlock(floppy, 0, 1, 1, &block));
    EXPECT_EQ(block, 18u);
    ASSERT_TRUE(zllio::ChsToBlock(floppy, 79, 1, 18, &block));
    EXPECT_EQ(block, 2879u);
    // Cylinder 80, head 2, sector 0 and sector 19 each fall just outside the 80 × 2 × 18 floppy.
    EXPECT_FALSE(zllio::ChsToBlock(floppy, 80, 0, 1, &block));
    EXPECT_FALSE(zllio::ChsToBlock(floppy, 0, 2, 1, &block));
    EXPECT_FALSE(zllio::ChsToBlock(floppy, 0, 0, 0, &block));
    EXPECT_FALSE(zllio::ChsToBlock(floppy, 0, 0, 19, &block));
    // (0,32,33) gives 32 × 63 + 32 = 2048, a block only reachable through the 255-head
    // translation.
    const Geometry disk = zllio::HardDiskImageGeometry(64ull * 1024 * 1024);
    ASSERT_TRUE(zllio::ChsToBlock(disk, 0, 32, 33, &block));
    EXPECT_EQ(block, 2048u);
}

}  // namespace
