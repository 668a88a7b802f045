// tests/components/containers/walk_test.cpp
// Commands 11-15 as a protocol: container types, the unpack switch, failed
// opens, walks the program abandons, nesting limits, stop requests, and that
// every walk gives back all memory and files it took.
#include <gtest/gtest.h>

#include "components/containers/container_test_host.h"
#include "components/containers/fake_scanner.h"
#include "components/engine/engine_containers.h"
#include "components/engine/formats/container_limits.h"
#include "core/engine/engine_api.h"

namespace containers_test {
namespace {

namespace api = zorva::engine;

class WalkTest : public ::testing::Test {
protected:
    // Scanned objects are kept outside the fixture, so each test starts with an empty list.
    void SetUp() override { ScannedObjects().clear(); }

    // A fresh host per test; its counts of live allocations and open files are what the tests
    // check for balance.
    ContainerTestHost host;
    // One member record of the size the API defines, reused across commands.
    std::vector<uint8_t> record = std::vector<uint8_t>(api::kMemberRecordSize);
};

TEST_F(WalkTest, ContainerTypesByContent)
{
    // Names carry no extension, so each type has to come from the bytes.
    host.files["zip"] = BuildZip({{"a", ToBytes("a"), 8}});
    host.files["tar"] = BuildTar({{"a", ToBytes("a")}});
    host.files["gz"] = BuildGzip(ToBytes("a"));
    host.files["eml"] = ToBytes("From: x\r\nMIME-Version: 1.0\r\n\r\nhi");
    ZipOptions selfExtractor;
    // A zip behind a 3002-byte prefix that starts with MZ still counts as a zip.
    selfExtractor.prefix = Concat(ToBytes("MZ"), Bytes(3000, 0x90));
    host.files["sfx"] = BuildZip({{"a", ToBytes("a"), 8}}, selfExtractor);
    host.files["text"] = ToBytes("just some text\r\n");
    host.files["empty"] = {};
    // Starts with the letters PK but is no archive.
    host.files["pk-text"] = ToBytes("PKZIP is a program");
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"zip", zeng::kContainerZip},   {"tar", zeng::kContainerTar},   {"gz", zeng::kContainerGzip},
        {"eml", zeng::kContainerMail},  {"sfx", zeng::kContainerZip},   {"text", zeng::kContainerNone},
        {"empty", zeng::kContainerNone}, {"pk-text", zeng::kContainerNone}, {"missing", zeng::kContainerUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(zeng::ProbeContainerType(c.first.c_str()), c.second);
        // Both entry points must give the same answer, and probing leaves no file open.
        EXPECT_EQ(zeng::ContainerType(c.first.c_str()), c.second);
    }
    EXPECT_EQ(host.openFiles, 0);
}

TEST_F(WalkTest, ArchivesTypeKeepsOutOfTheAlwaysOpenedAndMailCodes)
{
    // The program opens 6, 7, 9, 10, 11, 13, 18, 19, 21, 40 and 41 always and
    // 8 only for mail; our archives must be none of them.
    const int32_t alwaysOpened[] = {6, 7, 8, 9, 10, 11, 13, 18, 19, 21, 40, 41};
    for (int32_t archive : {zeng::kContainerZip, zeng::kContainerTar, zeng::kContainerGzip}) {
        EXPECT_GT(archive, 0);
        for (int32_t code : alwaysOpened)
            EXPECT_NE(archive, code);
    }
    EXPECT_EQ(zeng::kContainerMail, 8);
}

TEST_F(WalkTest, UnpackSwitchOffOpensNothing)
{
    host.files["a.zip"] = BuildZip({{"x", ToBytes(MarkerText()), 8}});
    WalkRecord walk;
    // With the trailing arguments 0, 0, the open answers kResNoMoreMembers and nothing inside is
    // listed or scanned, marker text included.
    WalkContainer("a.zip", &walk, 0, 0);
    EXPECT_EQ(walk.opens["a.zip"], static_cast<int32_t>(api::kResNoMoreMembers));
    EXPECT_TRUE(walk.members.empty());
    EXPECT_TRUE(ScannedObjects().empty());
    EXPECT_EQ(host.liveAllocations, 0);
    EXPECT_EQ(host.openFiles, 0);
}

TEST_F(WalkTest, FailedOpensAnswerWithTheirBitsAndStillBalance)
{
    host.files["plain.txt"] = ToBytes("no container");
    WalkRecord walk;
    WalkContainer("plain.txt", &walk);
    WalkContainer("gone.zip", &walk);
    EXPECT_EQ(walk.types["plain.txt"], zeng::kContainerNone);
    EXPECT_EQ(walk.opens["plain.txt"], static_cast<int32_t>(api::kResNoMoreMembers));
    EXPECT_EQ(walk.types["gone.zip"], zeng::kContainerUnreadable);
    EXPECT_EQ(walk.opens["gone.zip"], static_cast<int32_t>(api::kResReadError));
    EXPECT_EQ(host.liveAllocations, 0);
}

TEST_F(WalkTest, ANewObjectAfterAnAbandonedWalkStartsAfresh)
{
    host.files["first.zip"] = BuildZip({{"inner.zip", BuildZip({{"x", ToBytes("x"), 8}}), 8}});
    host.files["second.zip"] = BuildZip({{"y.txt", ToBytes(MarkerText()), 8}});
    ASSERT_EQ(zeng::ContainerType("first.zip"), zeng::kContainerZip);
    // Two levels are opened, and the nested walk is left without a close.
    ASSERT_EQ(zeng::OpenContainer(1), 0);
    ASSERT_EQ(zeng::NextMember(record.data(), 0), 0);
    ASSERT_EQ(zeng::ScanMember(record.data(), 0), static_cast<int32_t>(api::kResContainer));
    ASSERT_EQ(zeng::ContainerType("first.zip/inner.zip"), zeng::kContainerZip);
    ASSERT_EQ(zeng::OpenContainer(1), 0);
    // The program stops here (no command 15) and goes on with another file.
    WalkRecord walk;
    WalkContainer("second.zip", &walk);
    // Only the new file's member appears, named under second.zip, and the abandoned levels leak no
    // memory or file.
    ASSERT_EQ(walk.members.size(), 1u);
    EXPECT_EQ(walk.members[0].fullName, "second.zip/y.txt");
    EXPECT_EQ(walk.members[0].result, static_cast<int32_t>(api::kResDetected1));
    EXPECT_EQ(host.liveAllocations, 0);
    EXPECT_EQ(host.openFiles, 0);
}

TEST_F(WalkTest, OpenWithoutAnnouncedContainerIsEndedByItsClose)
{
    host.files["a.zip"] = BuildZip({{"inner.zip", BuildZip({{"x", ToBytes("x"), 8}}), 8}, {"b", ToBytes("b"), 8}});
    ASSERT_EQ(zeng::ContainerType("a.zip"), zeng::kContainerZip);
    ASSERT_EQ(zeng::OpenContainer(1), 0);
    ASSERT_EQ(zeng::NextMember(record.data(), 0), 0);
    ASSERT_EQ(zeng::ScanMember(record.data(), 0), static_cast<int32_t>(api::kResContainer));
    // Without memory for another level the program sends 12 with 0 directly.
    EXPECT_EQ(zeng::OpenContainer(0), static_cast<int32_t>(api::kResNoMoreMembers));
    // Closing the failed open ends only that level; the outer walk goes on after inner.zip.
    zeng::CloseContainer(record.data());
    // The outer walk is intact.
    ASSERT_EQ(zeng::NextMember(record.data(), 0), 0);
    // The member name starts at byte 8 of the record.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&record[8])), "b");
    EXPECT_EQ(zeng::NextMember(record.data(), 0), static_cast<int32_t>(api::kResNoMoreMembers));
    zeng::CloseContainer(record.data());
    EXPECT_EQ(host.liveAllocations, 0);
}

TEST_F(WalkTest, NestingStopsAtTheDepthLimit)
{
    Bytes archive = BuildZip({{"bottom.txt", ToBytes(MarkerText()), 8}});
    // layers archives in all: bottom.txt's zip plus one wrapper per loop turn, three levels beyond
    // the limit.
    const int layers = zeng::limits::kMaxNestingDepth + 3;
    for (int i = 1; i < layers; ++i)
        archive = BuildZip({{"layer" + std::to_string(i) + ".zip", archive, 8}});
    host.files["deep.zip"] = archive;
    WalkRecord walk;
    WalkContainer("deep.zip", &walk);
    // Only kMaxNestingDepth containers are opened. The archive at that depth is scanned as a plain
    // object and answers kResNoMemory.
    EXPECT_EQ(walk.opens.size(), static_cast<size_t>(zeng::limits::kMaxNestingDepth));
    ASSERT_FALSE(walk.members.empty());
    const WalkedMember& last = walk.members.back();
    EXPECT_EQ(last.result, static_cast<int32_t>(api::kResNoMemory));  // a container it did not open
    EXPECT_EQ(FindScanned(last.fullName)->depth, zeng::limits::kMaxNestingDepth);
    EXPECT_EQ(host.liveAllocations, 0);
}

TEST_F(WalkTest, StopRequestEndsADecompression)
{
    // The host asks to stop at the first progress tick, while the member spans three ticks.
    host.stopAtTick = 1;
    Bytes big = TextBytes(3 * zeng::limits::kProgressTickBytes, 2);
    host.files["big.zip"] = BuildZip({{"big.txt", big, 8}});
    WalkRecord walk;
    WalkContainer("big.zip", &walk);
    ASSERT_EQ(walk.members.size(), 1u);
    // The read error bit is set, possibly along with others, and less than the whole member
    // reaches the scanner.
    EXPECT_EQ(walk.members[0].result & api::kResReadError, static_cast<int32_t>(api::kResReadError));
    EXPECT_LT(FindScanned("big.zip/big.txt")->data.size(), big.size());
    EXPECT_EQ(host.liveAllocations, 0);
}

}  // namespace
}  // namespace containers_test
