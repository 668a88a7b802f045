// tests/components/containers/zip_test.cpp
// ZIP archives walked with commands 11-15 as the program walks them: member
// names, sizes, first bytes and data, nested archives, and the result bits
// of every kind of damage.
#include <gtest/gtest.h>

#include "components/containers/container_test_host.h"
#include "components/containers/fake_scanner.h"
#include "components/engine/engine_containers.h"
#include "components/engine/formats/container_limits.h"
#include "core/engine/engine_api.h"

namespace containers_test {
namespace {

namespace api = zorva::engine;

class ZipTest : public ::testing::Test {
protected:
    // Scanned objects persist across tests, so each test starts with an empty list.
    void SetUp() override { ScannedObjects().clear(); }

    // Stores the archive under name in the host and walks it fully. Member names are expected as
    // that name, then '/', then the entry name.
    WalkRecord Walk(const Bytes& archive, const std::string& name = "C:\\test\\a.zip")
    {
        host.files[name] = archive;
        WalkRecord record;
        WalkContainer(name, &record);
        return record;
    }

    ContainerTestHost host;
};

TEST_F(ZipTest, MembersComeWithNameSizeFirstBytesAndData)
{
    Bytes text = TextBytes(3000, 1);
    Bytes infected = Concat(RandomBytes(700, 2), ToBytes(MarkerText()));
    // Method 8 is deflated and 0 is stored; the folder entry has no data.
    Bytes archive = BuildZip({
        {"readme.txt", text, 8},
        {"dir/", {}, 0},
        {"dir/tool.exe", infected, 0},
    });
    WalkRecord walk = Walk(archive);
    EXPECT_EQ(walk.types["C:\\test\\a.zip"], zeng::kContainerZip);
    EXPECT_EQ(walk.opens["C:\\test\\a.zip"], 0);
    EXPECT_EQ(walk.ends["C:\\test\\a.zip"], static_cast<int32_t>(api::kResNoMoreMembers));
    ASSERT_EQ(walk.members.size(), 2u);  // the folder entry is no member

    const WalkedMember& readme = walk.members[0];
    EXPECT_EQ(readme.fullName, "C:\\test\\a.zip/readme.txt");
    EXPECT_EQ(readme.size, text.size());
    // head holds the first 512 bytes of the member.
    EXPECT_TRUE(readme.head == Bytes(text.begin(), text.begin() + 512));
    EXPECT_EQ(readme.result, 0);
    const ScannedObject* scanned = FindScanned(readme.fullName);
    ASSERT_NE(scanned, nullptr);
    EXPECT_TRUE(scanned->data == text);
    // Depth 1: a direct member of the outer file.
    EXPECT_EQ(scanned->depth, 1);

    const WalkedMember& tool = walk.members[1];
    EXPECT_EQ(tool.fullName, "C:\\test\\a.zip/dir/tool.exe");
    EXPECT_EQ(tool.size, infected.size());
    // The marker behind 700 random bytes is found in a stored member.
    EXPECT_EQ(tool.result, static_cast<int32_t>(api::kResDetected1));
}

TEST_F(ZipTest, MemberRecordHeadIsCutToTheMemberAndZeroFilled)
{
    Bytes archive = BuildZip({{"short.txt", ToBytes("hello"), 8}});
    host.files["s.zip"] = archive;
    // Filled with 0xCC so that bytes the call does not write stay visible.
    std::vector<uint8_t> record(api::kMemberRecordSize, 0xCC);
    ASSERT_EQ(zeng::ContainerType("s.zip"), zeng::kContainerZip);
    ASSERT_EQ(zeng::OpenContainer(1), 0);
    // 512 asks for up to 512 bytes of the member's start in the record.
    ASSERT_EQ(zeng::NextMember(record.data(), 512), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&record[8])), "short.txt");
    // Byte 0 reads 5, the member's length.
    EXPECT_EQ(record[0], 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&record[api::kMemberDataOffset]), 5), "hello");
    // Past the 5 real bytes, the requested span is zero-filled.
    for (uint32_t i = 5; i < 512; ++i)
        ASSERT_EQ(record[api::kMemberDataOffset + i], 0) << i;
    EXPECT_EQ(record[api::kMemberDataOffset + 512], 0xCC);  // nothing written past the 512 bytes
    EXPECT_EQ(zeng::NextMember(record.data(), 0), static_cast<int32_t>(api::kResNoMoreMembers));
    zeng::CloseContainer(record.data());
}

TEST_F(ZipTest, NestedArchivesAreContainersTheProgramWalksInto)
{
    Bytes innermost = BuildZip({{"deep.com", ToBytes(MarkerText()), 8}});
    // inner.zip is stored inside inner and middle.zip is deflated inside outer, so nested archives
    // are read both ways.
    Bytes inner = BuildZip({{"inner.zip", innermost, 0}, {"note.txt", ToBytes("note"), 8}});
    Bytes outer = BuildZip({{"middle.zip", inner, 8}});
    WalkRecord walk = Walk(outer, "outer.zip");
    const WalkedMember* middle = walk.Find("outer.zip/middle.zip");
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->result, static_cast<int32_t>(api::kResContainer));
    EXPECT_EQ(walk.types["outer.zip/middle.zip"], zeng::kContainerZip);
    EXPECT_EQ(walk.types["outer.zip/middle.zip/inner.zip"], zeng::kContainerZip);
    const WalkedMember* deep = walk.Find("outer.zip/middle.zip/inner.zip/deep.com");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->result, static_cast<int32_t>(api::kResDetected1));
    // Depth counts the three containers above it: outer, middle and inner.
    EXPECT_EQ(FindScanned(deep->fullName)->depth, 3);
    // The parent's walk goes on after the nested one ended.
    const WalkedMember* note = walk.Find("outer.zip/middle.zip/note.txt");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(FindScanned(note->fullName)->data == ToBytes("note"));
    EXPECT_EQ(host.liveAllocations, 0);
    EXPECT_EQ(host.openFiles, 0);
}

TEST_F(ZipTest, MemberProblemsGiveTheirResultBits)
{
    Bytes data = TextBytes(4000, 3);
    struct Case {
        const char* name;
        ZipEntrySpec entry;
        int32_t expected;
    };
    ZipEntrySpec encrypted{"secret.doc", data, 8};
    encrypted.flags = 1;
    ZipEntrySpec wrongCrc{"crc.txt", data, 8};
    // Flips one bit of the true CRC.
    wrongCrc.crc = ReferenceCrc32(data) ^ 0x8000;
    ZipEntrySpec wrongCrcStored{"crc-stored.txt", data, 0};
    wrongCrcStored.crc = ReferenceCrc32(data) + 1;
    ZipEntrySpec damagedHeader{"header.txt", data, 8};
    damagedHeader.damagedLocalHeader = true;
    ZipEntrySpec garbage{"garbage.bin", data, 8};
    // Six 0xFF bytes that are not valid deflate data.
    garbage.compressed = Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Method 12 is not decoded.
    ZipEntrySpec unknownMethod{"bzip2.bin", data, 12};
    ZipEntrySpec cutShort{"cut.txt", data, 8};
    Bytes fullyEncoded = DeflateBest(data);
    // Half of a complete deflate stream, so the data ends early.
    cutShort.compressed = Bytes(fullyEncoded.begin(), fullyEncoded.begin() + fullyEncoded.size() / 2);
    const std::vector<Case> cases = {
        {"encrypted", encrypted, api::kResPassword},
        {"CRC mismatch", wrongCrc, api::kResCrcError},
        {"CRC mismatch, stored", wrongCrcStored, api::kResCrcError},
        {"damaged local header", damagedHeader, api::kResBadArchiveHeader},
        {"undecodable data", garbage, api::kResUnpackError},
        {"unsupported method", unknownMethod, api::kResUnpackError},
        {"data cut short", cutShort, api::kResUnpackError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the list, so FindScanned sees only this archive.
        ScannedObjects().clear();
        // The faulty entry comes first and fine.txt after it, so a bad member must not end the
        // walk.
        WalkRecord walk = Walk(BuildZip({c.entry, {"fine.txt", ToBytes("fine"), 8}}), "bad.zip");
        ASSERT_EQ(walk.members.size(), 2u);
        EXPECT_EQ(walk.members[0].result, c.expected);
        EXPECT_EQ(walk.members[1].result, 0);  // the next member is still read
        EXPECT_TRUE(FindScanned("bad.zip/fine.txt") != nullptr);
    }
}

TEST_F(ZipTest, ArchiveProblemsEndTheOpen)
{
    Bytes member = ToBytes("some data");
    struct Case {
        const char* name;
        Bytes archive;
        int32_t expected;
    };
    ZipOptions split;
    // Disk numbers of 2 in the end record make this the last part of a split archive.
    split.thisDisk = 2;
    split.directoryDisk = 2;
    ZipOptions cut;
    // No end record, so there is no directory to find.
    cut.withoutEnd = true;
    // The four bytes PK 7 8 at the start mark the first part of a split archive.
    Bytes firstPart = Concat(Bytes{'P', 'K', 7, 8}, BuildZip({{"a.txt", member, 8}}));
    const std::vector<Case> cases = {
        {"split archive, last part", BuildZip({{"a.txt", member, 8}}, split), api::kResSplitArchive},
        {"split archive, first part", firstPart, api::kResSplitArchive},
        {"no directory", BuildZip({{"a.txt", member, 8}}, cut), api::kResBadArchiveHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalkRecord walk = Walk(c.archive, "broken.zip");
        EXPECT_EQ(walk.types["broken.zip"], zeng::kContainerZip);
        EXPECT_EQ(walk.opens["broken.zip"], c.expected);
        // A failed open lists no member, yet the type is still zip.
        EXPECT_TRUE(walk.members.empty());
    }
    EXPECT_EQ(host.liveAllocations, 0);
}

TEST_F(ZipTest, OverlappingMembersAreNotDecodedTwice)
{
    // A bomb that points many directory entries at one compressed block.
    Bytes payload = TextBytes(50000, 4);
    std::vector<ZipEntrySpec> entries = {{"first.txt", payload, 8}};
    for (int i = 0; i < 5; ++i) {
        ZipEntrySpec copy{"copy" + std::to_string(i) + ".txt", payload, 8};
        // Points this entry at entry 0's compressed data.
        copy.sameDataAs = 0;
        entries.push_back(copy);
    }
    WalkRecord walk = Walk(BuildZip(entries), "overlap.zip");
    ASSERT_EQ(walk.members.size(), 6u);
    EXPECT_EQ(walk.members[0].result, 0);
    // Every later entry whose data is already used answers a bad header, and only the first member
    // is scanned.
    for (size_t i = 1; i < walk.members.size(); ++i)
        EXPECT_EQ(walk.members[i].result, static_cast<int32_t>(api::kResBadArchiveHeader)) << i;
    EXPECT_EQ(ScannedObjects().size(), 1u);
}

TEST_F(ZipTest, SelfExtractorsAndZip64AreRead)
{
    Bytes data = TextBytes(2000, 5);
    ZipOptions selfExtractor;
    selfExtractor.prefix = Concat(ToBytes("MZ"), RandomBytes(5000, 6));
    selfExtractor.comment = "archive comment";
    ZipOptions zip64;
    zip64.zip64 = true;
    for (const auto& options : {selfExtractor, zip64}) {
        ScannedObjects().clear();
        // The name x.exe says nothing of the type, so it must come from the content.
        WalkRecord walk = Walk(BuildZip({{"a.txt", data, 8}, {"b.txt", ToBytes(MarkerText()), 0}}, options), "x.exe");
        EXPECT_EQ(walk.types["x.exe"], zeng::kContainerZip);
        ASSERT_EQ(walk.members.size(), 2u);
        EXPECT_TRUE(FindScanned("x.exe/a.txt")->data == data);
        EXPECT_EQ(walk.members[1].result, static_cast<int32_t>(api::kResDetected1));
    }
}

TEST_F(ZipTest, UnicodeNamesAreShownWithoutBytesTheOemPageCannotShow)
{
    ZipEntrySpec unicode{"caf\xC3\xA9/\xE2\x82\xAC.txt", ToBytes("x"), 0};
    // Bit 0x800 marks the name as UTF-8.
    unicode.flags = 0x800;
    ZipEntrySpec oem{"na\x8Fve.txt", ToBytes("y"), 0};  // code page 437 bytes pass as they are
    ZipEntrySpec control{"bad\x01name.txt", ToBytes("z"), 0};
    WalkRecord walk = Walk(BuildZip({unicode, oem, control}), "n.zip");
    ASSERT_EQ(walk.members.size(), 3u);
    // With no OEM characters given to the host, each non-ASCII character becomes one '_' whatever
    // its UTF-8 length: é has 2 bytes, € has 3.
    EXPECT_EQ(walk.members[0].fullName, "n.zip/caf_/_.txt");
    EXPECT_EQ(walk.members[1].fullName, "n.zip/na\x8Fve.txt");
    // The control byte 0x01 is replaced by '_' as well.
    EXPECT_EQ(walk.members[2].fullName, "n.zip/bad_name.txt");
}

TEST_F(ZipTest, UnicodeNamesArriveInTheOemPageWhereItHasTheCharacter)
{
    host.oemCharacters = {{0xE9, "\x82"}, {0xFC, "\x81"}};  // code page 437: é, ü; no €
    ZipEntrySpec unicode{"caf\xC3\xA9/\xE2\x82\xAC-m\xC3\xBC.de", ToBytes("x"), 0};
    unicode.flags = 0x800;
    ZipEntrySpec oem{"na\x8Fve.txt", ToBytes("y"), 0};  // no UTF-8 flag: the bytes pass as they are
    WalkRecord walk = Walk(BuildZip({unicode, oem}), "n.zip");
    ASSERT_EQ(walk.members.size(), 2u);
    // é and ü take their OEM bytes; € has none and becomes '_'.
    EXPECT_EQ(walk.members[0].fullName, "n.zip/caf\x82/_-m\x81.de");
    EXPECT_EQ(walk.members[1].fullName, "n.zip/na\x8Fve.txt");
}

// The directory says how many members there are: the classic end record's
// 16-bit counts wrap past 65535 in archives from writers that do not switch
// to ZIP64. Members beyond the limit are not handed out, and the walk says so.
TEST_F(ZipTest, ArchivesBeyondTheMemberLimitEndWithNotEnoughMemory)
{
    std::vector<ZipEntrySpec> entries;
    const uint32_t count = 70000;
    // 70000 is above the limit and above 65535, so the classic 16-bit count wraps.
    ASSERT_GT(count, zeng::limits::kMaxMembersPerContainer);
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        entries.push_back({std::to_string(i), {}, 0});
    // Runs once with ZIP64 counts and once with only the wrapped 16-bit counts; both must stop at
    // the limit.
    for (bool zip64 : {true, false}) {
        SCOPED_TRACE(zip64 ? "ZIP64 counts" : "wrapped 16-bit counts");
        ZipOptions options;
        options.zip64 = zip64;
        host.files["many.zip"] = BuildZip(entries, options);
        std::vector<uint8_t> record(api::kMemberRecordSize);
        ASSERT_EQ(zeng::ContainerType("many.zip"), zeng::kContainerZip);
        ASSERT_EQ(zeng::OpenContainer(1), 0);
        uint32_t members = 0;
        int32_t result;
        // NextMember returns 0 for each member; the first nonzero result ends the loop and is the
        // walk's final answer.
        while ((result = zeng::NextMember(record.data(), 0)) == 0)
            ++members;
        zeng::CloseContainer(record.data());
        EXPECT_EQ(members, zeng::limits::kMaxMembersPerContainer);
        // Both bits are set: the walk ended, and it ended at the member limit.
        EXPECT_EQ(result, static_cast<int32_t>(api::kResNoMoreMembers | api::kResNoMemory));
    }
}

// Up to the limit, a wrapped count loses no member: 65,536 entries, whose
// classic count reads 0.
TEST_F(ZipTest, WrappedMemberCountsLoseNoMember)
{
    const uint32_t count = zeng::limits::kMaxMembersPerContainer;
    // A multiple of 65536, so the end record's classic count reads 0.
    ASSERT_EQ(count % 65536, 0u);
    std::vector<ZipEntrySpec> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i + 1 < count; ++i)
        entries.push_back({std::to_string(i), {}, 0});
    // Only the last entry carries the marker, so its detection shows the walk reached the final
    // entry.
    entries.push_back({"last.txt", ToBytes(MarkerText()), 0});
    host.files["wrapped.zip"] = BuildZip(entries);
    // Only the last member is scanned (the program's filter may pass over members).
    std::vector<uint8_t> record(api::kMemberRecordSize);
    ASSERT_EQ(zeng::ContainerType("wrapped.zip"), zeng::kContainerZip);
    ASSERT_EQ(zeng::OpenContainer(1), 0);
    uint32_t members = 0;
    int32_t result;
    std::string name;
    int32_t lastResult = 0;
    while ((result = zeng::NextMember(record.data(), 0)) == 0) {
        ++members;
        name = reinterpret_cast<const char*>(&record[api::kMemberNameOffset]);
        if (name == "last.txt")
            lastResult = zeng::ScanMember(record.data(), 1);
    }
    zeng::CloseContainer(record.data());
    EXPECT_EQ(members, count);
    // At exactly the limit the walk ends with kResNoMoreMembers alone, without kResNoMemory.
    EXPECT_EQ(result, static_cast<int32_t>(api::kResNoMoreMembers));
    EXPECT_EQ(name, "last.txt");
    EXPECT_EQ(lastResult, static_cast<int32_t>(api::kResDetected1));
}

}  // namespace
}  // namespace containers_test
