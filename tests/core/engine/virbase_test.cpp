// tests/core/engine/virbase_test.cpp
// The database header finder and the order in which databases are loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/engine/virbase.h"
#include "tests/core/engine/database_files.h"

namespace zorva::engine {
namespace {

using test::DatabaseBytes;
using test::DatabaseHeaderValues;
using test::PackDate;

TEST(FindDatabaseHeader, ReadsEveryValue)
{
    DatabaseHeaderValues values;
    values.recordValue = 123456;
    values.version = 512;
    values.packedDate = PackDate(2006, 11, 30);
    values.sequence = 77;
    values.addOnNumber = 0;
    values.mainFlag = true;
    values.creationTime = 1150000000;
    // DatabaseBytes is called with the header values alone, and every value is checked to come
    // back unchanged from the finder.
    std::vector<uint8_t> bytes = DatabaseBytes(values);

    DatabaseHeader header;
    ASSERT_TRUE(FindDatabaseHeader(bytes.data(), bytes.size(), &header));
    EXPECT_EQ(header.recordValue, 123456u);
    EXPECT_EQ(header.version, 512);
    EXPECT_EQ(header.packedDate, PackDate(2006, 11, 30));
    EXPECT_EQ(header.sequence, 77);
    EXPECT_EQ(header.addOnNumber, 0);
    EXPECT_TRUE(header.mainFlag);
    EXPECT_EQ(header.creationTime, 1150000000u);
    EXPECT_TRUE(IsMainDatabase(header));
}

TEST(FindDatabaseHeader, SplitsTheAddOnNumberFromTheMainFlag)
{
    struct Case {
        uint16_t addOn;
        bool mainFlag;
        bool isMain;
    };
    // 0x7FFF, with the flag clear, shows that a large add-on number doesn't turn the flag on.
    // IsMainDatabase needs both the flag and add-on 0.
    for (const Case& c : {Case{0, true, true}, Case{3, true, false}, Case{0, false, false}, Case{0x7FFF, false, false}}) {
        DatabaseHeaderValues values;
        values.addOnNumber = c.addOn;
        values.mainFlag = c.mainFlag;
        std::vector<uint8_t> bytes = DatabaseBytes(values);
        DatabaseHeader header;
        ASSERT_TRUE(FindDatabaseHeader(bytes.data(), bytes.size(), &header));
        EXPECT_EQ(header.addOnNumber, c.addOn);
        EXPECT_EQ(header.mainFlag, c.mainFlag);
        EXPECT_EQ(IsMainDatabase(header), c.isMain) << c.addOn << " " << c.mainFlag;
    }
}

// offset is where the header starts in the generated bytes, and tail is how many bytes follow it.
struct PlacementCase {
    const char* what;
    uint32_t offset;
    uint32_t tail;
    bool found;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.what; }

class HeaderPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Because 416 is found as "ending at byte 512" and 417 is not, a header takes 96 bytes (416 + 96 =
// 512) and must lie wholly within the first 512.
TEST_P(HeaderPlacement, IsFoundOnlyWhollyInsideTheFirst512Bytes)
{
    const PlacementCase& c = GetParam();
    DatabaseHeaderValues values;
    values.version = 601;
    std::vector<uint8_t> bytes = DatabaseBytes(values, c.offset, c.tail);
    DatabaseHeader header;
    EXPECT_EQ(FindDatabaseHeader(bytes.data(), bytes.size(), &header), c.found) << c.what;
    if (c.found) {
        EXPECT_EQ(header.version, 601) << c.what;
    }
}

// The last case has no tail bytes: a header that ends exactly at the end of the file still counts.
INSTANTIATE_TEST_SUITE_P(
    Offsets, HeaderPlacement,
    ::testing::Values(PlacementCase{"at 0", 0, 0, true}, PlacementCase{"at 1", 1, 10, true},
                      PlacementCase{"at 300", 300, 500, true},
                      PlacementCase{"ending at byte 512", 416, 200, true},
                      PlacementCase{"running past byte 512", 417, 200, false},
                      PlacementCase{"past byte 512", 600, 0, false},
                      PlacementCase{"cut short by the end of the file", 0, 0, true}));

TEST(FindDatabaseHeader, ATruncatedHeaderIsNotFound)
{
    std::vector<uint8_t> bytes = DatabaseBytes(DatabaseHeaderValues{}, 10, 0);
    // The header starts at byte 10 with no tail, so dropping the last byte cuts off the header's
    // final byte.
    bytes.resize(bytes.size() - 1);
    DatabaseHeader header;
    EXPECT_FALSE(FindDatabaseHeader(bytes.data(), bytes.size(), &header));
}

TEST(FindDatabaseHeader, TheTagMustMatch)
{
    std::vector<uint8_t> bytes = DatabaseBytes(DatabaseHeaderValues{});
    // Byte 44 of a header placed at offset 0 is part of the tag. Changing it leaves the rest
    // intact, and the header is still rejected.
    bytes[44] = 'R';
    DatabaseHeader header;
    EXPECT_FALSE(FindDatabaseHeader(bytes.data(), bytes.size(), &header));
}

TEST(FindDatabaseHeader, ASignatureWithAWrongTagDoesNotHideALaterHeader)
{
    DatabaseHeaderValues values;
    values.version = 777;
    // The real header sits at 200. The signature copied to 20 would need its tag at 64, which
    // isn't there, so the finder must move past it and keep scanning.
    std::vector<uint8_t> bytes = DatabaseBytes(values, 200);
    std::memcpy(&bytes[20], "IZRV", 4);  // no tag at 64
    DatabaseHeader header;
    ASSERT_TRUE(FindDatabaseHeader(bytes.data(), bytes.size(), &header));
    EXPECT_EQ(header.version, 777);
}

TEST(ReadDatabaseHeader, ReadsTheFileAndIgnoresOthers)
{
    const std::string good = ::testing::TempDir() + "zorva_header_good.vdb";
    const std::string other = ::testing::TempDir() + "zorva_header_other.txt";
    DatabaseHeaderValues values;
    values.sequence = 9;
    // The header sits at 100 with 2000 bytes after it. ReadDatabaseHeader reads into a caller
    // buffer of kDatabaseProbeLength bytes.
    test::WriteBytes(good, DatabaseBytes(values, 100, 2000));
    test::WriteBytes(other, std::vector<uint8_t>(1000, 'x'));

    uint8_t buffer[kDatabaseProbeLength];
    DatabaseHeader header;
    ASSERT_TRUE(ReadDatabaseHeader(good, buffer, &header));
    EXPECT_EQ(header.sequence, 9);
    EXPECT_FALSE(ReadDatabaseHeader(other, buffer, &header));
    // A path that doesn't exist gives false, the same as a file without a header.
    EXPECT_FALSE(ReadDatabaseHeader(::testing::TempDir() + "zorva_header_missing.vdb", buffer, &header));
    std::remove(good.c_str());
    std::remove(other.c_str());
}

// --- Ordering -------------------------------------------------------------

struct Listed {
    const char* name;
    uint16_t version;
    uint16_t packedDate;
    uint16_t sequence;
    uint32_t creationTime;
};

struct OrderCase {
    const char* what;
    std::vector<Listed> inserted;  // in this order
    std::vector<std::string> expected;
};

std::ostream& operator<<(std::ostream& out, const OrderCase& c) { return out << c.what; }

class DatabaseOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DatabaseOrder, ListsEntriesInRankOrder)
{
    const OrderCase& c = GetParam();
    DatabaseList list;
    // Each entry goes in through InsertDatabaseEntry in the listed order. Ties depend on that
    // order, as the "equal entry" case shows.
    for (const Listed& listed : c.inserted) {
        DatabaseHeader header;
        header.version = listed.version;
        header.packedDate = listed.packedDate;
        header.sequence = listed.sequence;
        header.creationTime = listed.creationTime;
        DatabaseEntry* entry = CreateDatabaseEntry(listed.name, header);
        ASSERT_NE(entry, nullptr);
        InsertDatabaseEntry(&list, entry);
    }

    std::vector<std::string> forward, backward;
    for (const DatabaseEntry* e = list.head; e != nullptr; e = e->next)
        forward.push_back(e->path);
    // The backward walk checks that the previous links agree with the next links, and that tail
    // really is the last entry.
    for (const DatabaseEntry* e = list.tail; e != nullptr; e = e->previous)
        backward.insert(backward.begin(), e->path);
    EXPECT_EQ(forward, c.expected);
    EXPECT_EQ(backward, c.expected);
    EXPECT_EQ(list.count, c.expected.size());
    // DestroyDatabaseList frees the entries and also resets head and count, so the list struct can
    // be reused.
    DestroyDatabaseList(&list);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 0u);
}

constexpr uint16_t kMarch = PackDate(2005, 3, 1);
constexpr uint16_t kApril = PackDate(2005, 4, 1);

// The expected outcomes: version decides first. With no creation times, only the date decides, and
// the sequence is not compared. Once a creation time is set, the higher sequence wins whatever the
// date, then the later creation time. An equal entry lands in front of the ones already listed.
INSTANTIATE_TEST_SUITE_P(
    Rules, DatabaseOrder,
    ::testing::Values(
        OrderCase{"higher version first",
                  {{"v5", 500, kApril, 0, 0}, {"v6", 600, kMarch, 0, 0}, {"v55", 550, kMarch, 0, 0}},
                  {"v6", "v55", "v5"}},
        OrderCase{"same version, no creation times: later date first",
                  {{"march", 500, kMarch, 9, 0}, {"april", 500, kApril, 1, 0}},
                  {"april", "march"}},
        OrderCase{"only the 13 date bits count",
                  {{"high-bits", 500, static_cast<uint16_t>(0xE000 | kMarch), 0, 0}, {"april", 500, kApril, 0, 0}},
                  {"april", "high-bits"}},
        OrderCase{"a creation time: higher sequence first, whatever the date",
                  {{"seq1", 500, kApril, 1, 100}, {"seq2", 500, kMarch, 2, 0}},
                  {"seq2", "seq1"}},
        OrderCase{"same sequence: later creation time first",
                  {{"early", 500, kApril, 4, 100}, {"late", 500, kMarch, 4, 200}},
                  {"late", "early"}},
        OrderCase{"an equal entry goes in front of the one listed",
                  {{"first", 500, kMarch, 3, 50}, {"second", 500, kMarch, 3, 50}, {"third", 500, kMarch, 3, 50}},
                  {"third", "second", "first"}},
        OrderCase{"no creation times and equal dates: sequence is not compared",
                  {{"seq9", 500, kMarch, 9, 0}, {"seq1", 500, kMarch, 1, 0}},
                  {"seq1", "seq9"}},
        OrderCase{"a mix",
                  {{"c", 500, kMarch, 0, 0},
                   {"a", 700, kMarch, 0, 0},
                   {"d", 400, kApril, 0, 0},
                   {"b", 500, kApril, 0, 0}},
                  {"a", "b", "c", "d"}}));

TEST(CreateDatabaseEntry, KeepsTheHeaderValuesAndRefusesOverlongPaths)
{
    DatabaseHeader header;
    header.recordValue = 42;
    header.addOnNumber = 5;
    header.mainFlag = true;
    // recordCount starts as the header's recordValue; the add-on number, flag and path are copied
    // too.
    DatabaseEntry* entry = CreateDatabaseEntry("C:\\bases\\daily.vdb", header);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->recordCount, 42);
    EXPECT_EQ(entry->addOnNumber, 5);
    EXPECT_TRUE(entry->mainFlag);
    EXPECT_STREQ(entry->path, "C:\\bases\\daily.vdb");
    // The entry was never put in a list, so it is deleted directly. A path of exactly
    // kMaxPathLength characters is refused with null.
    delete entry;
    EXPECT_EQ(CreateDatabaseEntry(std::string(kMaxPathLength, 'x'), header), nullptr);
}

}  // namespace
}  // namespace zorva::engine
