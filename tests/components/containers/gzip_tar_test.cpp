// tests/components/containers/gzip_tar_test.cpp
// GZIP (one member: the decompressed stream) and TAR archives, walked with
// commands 11-15.
#include <gtest/gtest.h>

#include "components/containers/container_test_host.h"
#include "components/containers/fake_scanner.h"
#include "components/engine/engine_containers.h"
#include "components/engine/formats/container_limits.h"
#include "core/engine/engine_api.h"

namespace containers_test {
namespace {

namespace api = zorva::engine;

// A fresh host is created for each test. The scanned-object list is static, so SetUp empties it.
class GzipTarTest : public ::testing::Test {
protected:
    void SetUp() override { ScannedObjects().clear(); }

    // The file stays registered in the host after the walk, so later walks in the same test can
    // see it.
    WalkRecord Walk(const Bytes& file, const std::string& name)
    {
        host.files[name] = file;
        WalkRecord record;
        WalkContainer(name, &record);
        return record;
    }

    ContainerTestHost host;
};

// Expected names show the rule: a stored header name wins; otherwise the file name without its
// last extension, so "setup.exe.gz" gives "setup.exe", "DATA.GZ" gives "DATA", and "noext" stays
// whole.
TEST_F(GzipTarTest, GzipMemberIsNamedFromItsHeaderOrTheFileName)
{
    // The marker starts at byte 9000, past the fake scanner's first 7001-byte read.
    Bytes data = Concat(TextBytes(9000, 1), ToBytes(MarkerText()));
    struct Case {
        std::string file;
        std::string storedName;
        std::string member;
    };
    const std::vector<Case> cases = {
        {"C:\\dl\\setup.exe.gz", "original.exe", "C:\\dl\\setup.exe.gz/original.exe"},
        {"C:\\dl\\setup.exe.gz", "", "C:\\dl\\setup.exe.gz/setup.exe"},
        {"C:\\dl\\DATA.GZ", "", "C:\\dl\\DATA.GZ/DATA"},
        {"C:\\dl\\noext", "", "C:\\dl\\noext/noext"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        // Cleared per case so FindScanned only sees objects from this case's walk.
        ScannedObjects().clear();
        WalkRecord walk = Walk(BuildGzip(data, c.storedName), c.file);
        EXPECT_EQ(walk.types[c.file], zeng::kContainerGzip);
        ASSERT_EQ(walk.members.size(), 1u);
        EXPECT_EQ(walk.members[0].fullName, c.member);
        EXPECT_EQ(walk.members[0].size, data.size());
        EXPECT_EQ(walk.members[0].result, static_cast<int32_t>(api::kResDetected1));
        EXPECT_TRUE(FindScanned(c.member)->data == data);
    }
}

TEST_F(GzipTarTest, ConcatenatedGzipMembersFormOneStream)
{
    Bytes first = TextBytes(3000, 2);
    Bytes second = TextBytes(4000, 3);
    // The two streams decode as one member named by the first header's stored name, "part". A
    // result of 0 means the trailing zeros raised no damage bit.
    Bytes file = Concat(BuildGzip(first, "part"), BuildGzip(second));
    file = Concat(file, Bytes(100, 0));  // padding after the last member is ignored
    WalkRecord walk = Walk(file, "joined.gz");
    ASSERT_EQ(walk.members.size(), 1u);
    EXPECT_EQ(walk.members[0].result, 0);
    EXPECT_TRUE(FindScanned("joined.gz/part")->data == Concat(first, second));
}

// The fixture behind the engine's limit tests: long runs of zeros built
// as repeated matches decode exactly, CRC and length included.
TEST_F(GzipTarTest, GzipOfZerosBuiltCheaplyDecodesExactly)
{
    for (uint64_t zeros : {uint64_t{0}, uint64_t{1}, uint64_t{260}, uint64_t{2064 * 5 + 259}, uint64_t{3000001}}) {
        SCOPED_TRACE(zeros);
        ScannedObjects().clear();
        // With no stored name, the member takes its name from the file name, so "zeros.gz" gives
        // "zeros".
        WalkRecord walk = Walk(BuildGzipOfZerosThen(zeros, ToBytes(MarkerText())), "zeros.gz");
        ASSERT_EQ(walk.members.size(), 1u);
        EXPECT_EQ(walk.members[0].result, static_cast<int32_t>(api::kResDetected1));
        EXPECT_TRUE(FindScanned("zeros.gz/zeros")->data == Concat(Bytes(zeros, 0), ToBytes(MarkerText())));
    }
}

// Concatenated members past the limit are not decoded, and the member says so.
TEST_F(GzipTarTest, GzipMembersPastTheLimitAreReported)
{
    const Bytes one = BuildGzip(ToBytes("x"));
    Bytes file;
    // Exactly the limit's number of one-byte members, then one more that holds the marker.
    for (uint32_t i = 0; i < zeng::limits::kMaxGzipMembers; ++i)
        file.insert(file.end(), one.begin(), one.end());
    file = Concat(file, BuildGzip(ToBytes(MarkerText())));
    WalkRecord walk = Walk(file, "many.gz");
    ASSERT_EQ(walk.members.size(), 1u);
    EXPECT_EQ(walk.members[0].result, static_cast<int32_t>(api::kResNoMemory));
    // Only the first members are decoded, giving that many 'x' bytes. The marker is never reached,
    // so the result is the limit bit with no detection.
    EXPECT_EQ(FindScanned("many.gz/many")->data, Bytes(zeng::limits::kMaxGzipMembers, 'x'));
}

TEST_F(GzipTarTest, GzipDamageGivesItsResultBits)
{
    Bytes data = TextBytes(6000, 4);
    Bytes good = BuildGzip(data, "d");
    // Dropping the last 20 bytes removes the 8-byte trailer and the end of the compressed data, so
    // the member reports an unpack error instead of a CRC error.
    Bytes cut(good.begin(), good.begin() + good.size() - 20);
    Bytes badFlags = good;
    // Byte 3 of a GZIP header is its flag byte.
    badFlags[3] |= 0x80;  // a reserved flag
    // The third argument spoils the checksum, as the expected CRC-error bit shows, while the data
    // still decodes in full.
    WalkRecord crc = Walk(BuildGzip(data, "d", true), "crc.gz");
    ASSERT_EQ(crc.members.size(), 1u);
    EXPECT_EQ(crc.members[0].result, static_cast<int32_t>(api::kResCrcError));
    EXPECT_TRUE(FindScanned("crc.gz/d")->data == data);  // still scanned
    WalkRecord truncated = Walk(cut, "cut.gz");
    ASSERT_EQ(truncated.members.size(), 1u);
    EXPECT_EQ(truncated.members[0].result, static_cast<int32_t>(api::kResUnpackError));
    // A damaged header is no GZIP file at all.
    WalkRecord header = Walk(badFlags, "flags.gz");
    EXPECT_EQ(header.types["flags.gz"], zeng::kContainerNone);
    EXPECT_TRUE(header.members.empty());
}

TEST_F(GzipTarTest, TarMembersAreTheRegularFiles)
{
    Bytes one = TextBytes(1000, 5);
    Bytes two = Concat(ToBytes(MarkerText()), RandomBytes(3000, 6));
    // Entries typed '5' and '2' are not members, so three remain. A prefix field is joined before
    // the name with '/', and the empty file still counts as a member of size 0.
    Bytes tar = BuildTar({
        {"docs/", {}, '5'},
        {"docs/one.txt", one},
        {"link", {}, '2'},
        {"two.bin", two, '0', "very/long/prefix/path"},
        {"empty", {}},
    });
    WalkRecord walk = Walk(tar, "t.tar");
    EXPECT_EQ(walk.types["t.tar"], zeng::kContainerTar);
    // An end word with only the end bit means the walk met no damage.
    EXPECT_EQ(walk.ends["t.tar"], static_cast<int32_t>(api::kResNoMoreMembers));
    ASSERT_EQ(walk.members.size(), 3u);
    EXPECT_EQ(walk.members[0].fullName, "t.tar/docs/one.txt");
    EXPECT_EQ(walk.members[1].fullName, "t.tar/very/long/prefix/path/two.bin");
    EXPECT_EQ(walk.members[1].result, static_cast<int32_t>(api::kResDetected1));
    EXPECT_EQ(walk.members[2].size, 0u);
    EXPECT_TRUE(FindScanned("t.tar/docs/one.txt")->data == one);
    EXPECT_TRUE(FindScanned("t.tar/very/long/prefix/path/two.bin")->data == two);
}

TEST_F(GzipTarTest, LongNamesFromGnuAndPaxRecords)
{
    std::string longName(180, 'n');
    longName += ".txt";
    std::string paxName = "pax/" + std::string(150, 'p') + "/caf\xC3\xA9.txt";
    std::string paxRecord = "path=" + paxName + "\n";
    // A pax record's length counts itself: "path=" (5) plus the 164-byte name plus the newline is
    // 170, and 3 digits plus a space make 174.
    std::string paxText = std::to_string(paxRecord.size() + 4) + " " + paxRecord;
    ASSERT_EQ(paxText.size(), std::stoul(paxText.substr(0, paxText.find(' '))));
    Bytes tar = BuildTar({
        {"././@LongLink", Concat(ToBytes(longName), Bytes{0}), 'L'},
        {"cut-name", ToBytes("a")},
        {"PaxHeader", ToBytes(paxText), 'x'},
        {"cut-too", ToBytes("b")},
        {"plain", ToBytes("c")},
    });
    WalkRecord walk = Walk(tar, "long.tar");
    ASSERT_EQ(walk.members.size(), 3u);
    EXPECT_EQ(walk.members[0].fullName, "long.tar/" + longName);
    // The two UTF-8 bytes of "é" come out as a single '_'.
    EXPECT_EQ(walk.members[1].fullName, "long.tar/pax/" + std::string(150, 'p') + "/caf_.txt");
    EXPECT_EQ(walk.members[2].fullName, "long.tar/plain");
}

TEST_F(GzipTarTest, DamagedTarHeadersEndTheWalk)
{
    TarEntrySpec damaged{"second.txt", ToBytes("2")};
    damaged.damageChecksum = true;
    // The walk stops at the entry with the bad checksum, so "third.txt" is never reached even
    // though its header is intact.
    WalkRecord walk = Walk(BuildTar({{"first.txt", ToBytes("1")}, damaged, {"third.txt", ToBytes("3")}}), "d.tar");
    ASSERT_EQ(walk.members.size(), 1u);
    EXPECT_EQ(walk.ends["d.tar"], static_cast<int32_t>(api::kResNoMoreMembers | api::kResBadArchiveHeader));

    // Data cut off inside a member: what is there is scanned, the cut reported.
    Bytes whole = BuildTar({{"big.bin", TextBytes(5000, 7)}}, false);
    // One 512-byte header plus the first 2000 data bytes of a 5000-byte member.
    Bytes cut(whole.begin(), whole.begin() + 512 + 2000);
    WalkRecord cutWalk = Walk(cut, "cut.tar");
    ASSERT_EQ(cutWalk.members.size(), 1u);
    EXPECT_EQ(cutWalk.members[0].result, static_cast<int32_t>(api::kResUnpackError));
    EXPECT_EQ(FindScanned("cut.tar/big.bin")->data.size(), 2000u);
}

TEST_F(GzipTarTest, TarInsideGzipIsANestedContainer)
{
    Bytes payload = Concat(TextBytes(2000, 8), ToBytes(MarkerText()));
    Bytes tgz = BuildGzip(BuildTar({{"src/main.c", payload}}));
    WalkRecord walk = Walk(tgz, "C:\\x\\release.tgz");
    // With no stored name, "release.tgz" yields a member named "release.tar".
    const WalkedMember* tar = walk.Find("C:\\x\\release.tgz/release.tar");
    ASSERT_NE(tar, nullptr);
    // The container entry's word is the container bit alone, because the merge replaces it only in
    // the program's walk, which this walk does not do.
    EXPECT_EQ(tar->result, static_cast<int32_t>(api::kResContainer));
    EXPECT_EQ(walk.types["C:\\x\\release.tgz/release.tar"], zeng::kContainerTar);
    const WalkedMember* source = walk.Find("C:\\x\\release.tgz/release.tar/src/main.c");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->result, static_cast<int32_t>(api::kResDetected1));
    // Checked after the nested walk to show that both levels released what they allocated.
    EXPECT_EQ(host.liveAllocations, 0);
}

}  // namespace
}  // namespace containers_test
