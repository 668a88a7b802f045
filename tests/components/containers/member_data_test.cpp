// tests/components/containers/member_data_test.cpp
// A member's data as scanners read it: kept in memory when small, streamed
// when large (read at any offset, decoded again when a reader goes back),
// checked against the recorded CRC and size, and bounded by the object's
// work budget.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "components/containers/archive_builders.h"
#include "components/engine/formats/container_limits.h"
#include "components/engine/formats/member_data.h"

namespace containers_test {
namespace {

namespace api = zorva::engine;

// The allocator hands out zero-filled blocks from calloc and frees them with free. Both functions
// ignore their first parameter.
void* TestAllocate(void*, uint32_t size)
{
    return std::calloc(1, size);
}

void TestRelease(void*, void* memory)
{
    std::free(memory);
}

const zeng::Allocator kAllocator{TestAllocate, TestRelease, nullptr};

// ByteSource read callback over an in-memory Bytes. It returns 0 at or past the end; otherwise it
// copies min(count, remaining) bytes. For example, asking for 10 bytes at offset 95 of 100 gives
// 5.
int32_t ReadMemory(void* context, uint64_t offset, void* buffer, uint32_t count)
{
    const Bytes& bytes = *static_cast<const Bytes*>(context);
    if (offset >= bytes.size())
        return 0;
    uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(count, bytes.size() - offset));
    std::memcpy(buffer, bytes.data() + offset, take);
    return static_cast<int32_t>(take);
}

// g_ticks counts CountingTick calls. When g_stopAtTick is positive, the tick returns 1 from that
// call on, so 2 stops at the second call. SetUp sets it to -1, which never stops.
int g_ticks;
int g_stopAtTick;

int32_t CountingTick()
{
    ++g_ticks;
    return g_stopAtTick > 0 && g_ticks >= g_stopAtTick ? 1 : 0;
}

// Builds MemberInfo for a deflate stream at offset 0 of the source, recording the true size and
// CRC so a correct decode reports nothing.
zeng::MemberInfo DeflatedMember(const Bytes& encoded, const Bytes& data)
{
    zeng::MemberInfo info{};
    info.encoding = zeng::MemberEncoding::kDeflate;
    info.dataOffset = 0;
    info.dataLength = encoded.size();
    info.sizeKnown = true;
    info.size = data.size();
    info.hasCrc = true;
    info.crc = ReferenceCrc32(data);
    return info;
}

// Reads through the member's own readAt. A zero or negative return yields an empty result.
Bytes ReadAt(zeng::MemberData* data, uint64_t offset, uint32_t count)
{
    Bytes out(count);
    int32_t got = data->source.readAt(data->source.context, offset, out.data(), count);
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

// Reads in 65536-byte steps up to source.size. It stops early when a read returns nothing, so a
// member that decodes short gives back only what it has.
Bytes ReadWhole(zeng::MemberData* data)
{
    Bytes all;
    for (uint64_t at = 0; at < data->source.size;) {
        Bytes piece = ReadAt(data, at, 65536);
        if (piece.empty())
            break;
        all.insert(all.end(), piece.begin(), piece.end());
        at += piece.size();
    }
    return all;
}

class MemberDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ticks = 0;
        g_stopAtTick = -1;
        // Each test starts with a budget of kMaxObjectBytes and the counting tick. Tests that need
        // a different budget restart it.
        zeng::StartBudget(&budget, zeng::limits::kMaxObjectBytes, CountingTick);
    }

    int32_t Open(const Bytes& encoded, const zeng::MemberInfo& info)
    {
        // raw keeps the encoded bytes in the fixture, because the ByteSource points at it for as
        // long as data is open.
        raw = encoded;
        return zeng::OpenMemberData(kAllocator, &budget, zeng::ByteSource{ReadMemory, raw.size(), &raw}, info, &data);
    }

    // Tests that open a member more than once close the previous one first; TearDown closes the
    // last.
    void TearDown() override { zeng::CloseMemberData(&data); }

    zeng::WorkBudget budget{};
    Bytes raw;
    zeng::MemberData data{};
};

TEST_F(MemberDataTest, LargeMembersAreStreamedAndReadableAtAnyOffset)
{
    // The content is larger than kMemberBufferBytes, so the member is streamed rather than
    // random-access.
    Bytes content = TextBytes(zeng::limits::kMemberBufferBytes + 300000, 7);
    Bytes encoded = DeflateBest(content);
    ASSERT_EQ(Open(encoded, DeflatedMember(encoded, content)), 0);
    EXPECT_FALSE(zeng::MemberDataIsRandomAccess(data));
    ASSERT_EQ(data.source.size, content.size());
    // Backwards and forwards, as a scanner that looks at the end first would.
    uint64_t nearEnd = content.size() - 5000;
    EXPECT_TRUE(ReadAt(&data, nearEnd, 5000) == Bytes(content.begin() + nearEnd, content.end()));
    EXPECT_TRUE(ReadAt(&data, 100, 200) == Bytes(content.begin() + 100, content.begin() + 300));
    EXPECT_TRUE(ReadWhole(&data) == content);
    EXPECT_EQ(zeng::FinishMemberData(&data), 0);
    // At least one tick ran during decoding.
    EXPECT_GT(g_ticks, 0);  // the user could have stopped it
}

TEST_F(MemberDataTest, StreamedMemberWithWrongCrcIsReported)
{
    Bytes content = TextBytes(zeng::limits::kMemberBufferBytes + 1000, 8);
    Bytes encoded = DeflateBest(content);
    zeng::MemberInfo info = DeflatedMember(encoded, content);
    // This flips one bit of the recorded CRC.
    info.crc ^= 0x10;
    // Measuring the member decodes all of it, so a scan that stops early
    // still has its CRC checked.
    int32_t problems = Open(encoded, info);
    // Only the first 4096 bytes are read before finishing.
    ReadAt(&data, 0, 4096);
    problems |= zeng::FinishMemberData(&data);
    // The combined result of open and finish is exactly kResCrcError, with no other flag.
    EXPECT_EQ(problems, static_cast<int32_t>(api::kResCrcError));
}

TEST_F(MemberDataTest, RecordedSizeThatDisagreesWithTheDataIsReported)
{
    Bytes content = TextBytes(20000, 9);
    Bytes encoded = DeflateBest(content);
    // The recorded size is one byte short, then one byte over. Both are reported with
    // kResCrcError, the same flag as a wrong CRC.
    for (int64_t delta : {-1, +1}) {
        SCOPED_TRACE(delta);
        zeng::MemberInfo info = DeflatedMember(encoded, content);
        info.size = content.size() + delta;
        zeng::CloseMemberData(&data);
        int32_t problems = Open(encoded, info);
        problems |= zeng::FinishMemberData(&data);
        EXPECT_EQ(problems, static_cast<int32_t>(api::kResCrcError));
    }
}

TEST_F(MemberDataTest, DamagedDataIsAnUnpackErrorButWhatDecodedIsStillScanned)
{
    Bytes content = TextBytes(60000, 10);
    Bytes encoded = DeflateBest(content);
    // Only the first half of the deflate stream is kept, while the info still claims the full size
    // and CRC.
    Bytes cut(encoded.begin(), encoded.begin() + encoded.size() / 2);
    int32_t problems = Open(cut, DeflatedMember(cut, content));
    EXPECT_EQ(problems & api::kResUnpackError, static_cast<int32_t>(api::kResUnpackError));
    Bytes scanned = ReadWhole(&data);
    EXPECT_FALSE(scanned.empty());
    // Whatever did decode matches the start of the real content.
    EXPECT_TRUE(std::equal(scanned.begin(), scanned.end(), content.begin()));
}

TEST_F(MemberDataTest, ExhaustedBudgetEndsDecodingWithNotEnoughMemory)
{
    // The budget is restarted at 10000 bytes instead of kMaxObjectBytes.
    zeng::StartBudget(&budget, 10000, CountingTick);
    Bytes content = TextBytes(100000, 11);
    Bytes encoded = DeflateBest(content);
    int32_t problems = Open(encoded, DeflatedMember(encoded, content));
    EXPECT_EQ(problems & api::kResNoMemory, static_cast<int32_t>(api::kResNoMemory));
    // The member is cut to at most the budget. decodedBytes may run past the budget by no more
    // than 65536.
    EXPECT_LE(data.source.size, 10000u);
    EXPECT_LE(budget.decodedBytes, 10000u + 65536u);
}

TEST_F(MemberDataTest, ProgressTickCanStopALongDecompression)
{
    // Decoding stops at the second tick. The content spans five kProgressTickBytes, so more ticks
    // would otherwise come.
    g_stopAtTick = 2;
    Bytes content = TextBytes(5 * zeng::limits::kProgressTickBytes, 12);
    Bytes encoded = DeflateBest(content);
    int32_t problems = Open(encoded, DeflatedMember(encoded, content));
    Bytes scanned = ReadWhole(&data);
    problems |= zeng::FinishMemberData(&data);
    // The stop appears as kResReadError, budget.stopped is set, and less than the whole content is
    // scanned.
    EXPECT_EQ(problems & api::kResReadError, static_cast<int32_t>(api::kResReadError));
    EXPECT_TRUE(budget.stopped);
    EXPECT_LT(scanned.size(), content.size());
}

// The size a container records is a claim: the data is decoded until it
// really ends, scanned whole, and the claim that disagrees is reported.
TEST_F(MemberDataTest, RecordedSizesAreNotTrustedForHowMuchIsDecoded)
{
    Bytes content = Concat(TextBytes(100000, 15), ToBytes(MarkerText()));
    Bytes encoded = DeflateBest(content);
    // The claims are just under 2^32, exactly 2^32, 2^40 and 10 bytes. None of them matches, so
    // each ends in kResCrcError while the size is the real decoded length.
    for (uint64_t claim : {uint64_t{0xFFFFFFFF}, uint64_t{1} << 32, uint64_t{1} << 40, uint64_t{10}}) {
        SCOPED_TRACE(claim);
        zeng::MemberInfo info = DeflatedMember(encoded, content);
        info.size = claim;
        zeng::CloseMemberData(&data);
        zeng::StartBudget(&budget, zeng::limits::kMaxObjectBytes, CountingTick);
        int32_t problems = Open(encoded, info);
        ASSERT_EQ(data.source.size, content.size());
        EXPECT_TRUE(ReadWhole(&data) == content);
        problems |= zeng::FinishMemberData(&data);
        EXPECT_EQ(problems, static_cast<int32_t>(api::kResCrcError));
        // The bound allows the measuring decode plus one whole read, and no more.
        EXPECT_LE(budget.decodedBytes, 2 * content.size());
    }
}

// Data that really goes on past the member limit is cut there, in memory or
// streamed, and says so; what is before the cut is scanned.
TEST_F(MemberDataTest, DataBeyondTheMemberLimitIsCutThere)
{
    // The content is all zero bytes, 1000000 bytes beyond kMemberBufferBytes.
    Bytes content(zeng::limits::kMemberBufferBytes + 1000000, 0);
    Bytes encoded = DeflateBest(content);
    // One limit is below kMemberBufferBytes and one is above it. Both cut at exactly the limit and
    // report kResNoMemory at open and again at finish.
    for (uint64_t limit : {uint64_t{100000}, uint64_t{zeng::limits::kMemberBufferBytes} + 300000}) {
        SCOPED_TRACE(limit);
        zeng::CloseMemberData(&data);
        zeng::StartBudget(&budget, zeng::limits::kMaxObjectBytes, CountingTick);
        budget.memberLimit = limit;
        int32_t problems = Open(encoded, DeflatedMember(encoded, content));
        EXPECT_EQ(problems, static_cast<int32_t>(api::kResNoMemory));
        ASSERT_EQ(data.source.size, limit);
        EXPECT_TRUE(ReadWhole(&data) == Bytes(limit, 0));
        EXPECT_EQ(zeng::FinishMemberData(&data), static_cast<int32_t>(api::kResNoMemory));
    }
    // Data that ends exactly at the limit is whole.
    zeng::CloseMemberData(&data);
    zeng::StartBudget(&budget, zeng::limits::kMaxObjectBytes, CountingTick);
    // When the member limit equals the content size, the member is whole and no flag is set.
    budget.memberLimit = content.size();
    EXPECT_EQ(Open(encoded, DeflatedMember(encoded, content)), 0);
    EXPECT_EQ(data.source.size, content.size());
}

TEST_F(MemberDataTest, SmallRepetitiveMembersBelowTheFloorAreDecoded)
{
    // 200000 zero bytes compress to very little, yet they still decode fully with no flag.
    Bytes content(200000, 0);
    Bytes encoded = DeflateBest(content);
    EXPECT_EQ(Open(encoded, DeflatedMember(encoded, content)), 0);
    EXPECT_TRUE(ReadWhole(&data) == content);
    EXPECT_EQ(zeng::FinishMemberData(&data), 0);
}

TEST_F(MemberDataTest, PlainMembersAreReadInPlaceAndChecked)
{
    // An 8-byte prefix comes before the 10000 member bytes, and dataOffset 8 points past it.
    Bytes archive = Concat(ToBytes("HEADER--"), TextBytes(10000, 13));
    zeng::MemberInfo info{};
    info.encoding = zeng::MemberEncoding::kPlain;
    info.dataOffset = 8;
    info.dataLength = 10000;
    info.sizeKnown = true;
    info.size = 10000;
    info.hasCrc = true;
    info.crc = ReferenceCrc32(Bytes(archive.begin() + 8, archive.end()));
    ASSERT_EQ(Open(archive, info), 0);
    EXPECT_TRUE(zeng::MemberDataIsRandomAccess(data));
    // Asking for 100 bytes at 9990 returns only the last 10.
    EXPECT_TRUE(ReadAt(&data, 9990, 100) == Bytes(archive.end() - 10, archive.end()));
    EXPECT_EQ(zeng::FinishMemberData(&data), 0);
    // Cut off: what is there is scanned, and the cut is reported.
    info.dataLength = 20000;
    info.size = 20000;
    zeng::CloseMemberData(&data);
    int32_t problems = Open(archive, info);
    EXPECT_EQ(problems & api::kResUnpackError, static_cast<int32_t>(api::kResUnpackError));
    EXPECT_EQ(data.source.size, 10000u);
}

TEST_F(MemberDataTest, UnknownSizesAreMeasuredByDecoding)
{
    Bytes content = TextBytes(zeng::limits::kMemberBufferBytes + 123457, 14);
    Bytes gzip = BuildGzip(content, "x.txt");
    // Only encoding and dataLength are set, so sizeKnown and hasCrc stay false. The size then
    // comes from decoding the gzip stream starting at offset 0.
    zeng::MemberInfo info{};
    info.encoding = zeng::MemberEncoding::kGzip;
    info.dataLength = gzip.size();
    ASSERT_EQ(Open(gzip, info), 0);
    ASSERT_EQ(data.source.size, content.size());
    EXPECT_TRUE(ReadWhole(&data) == content);
}

}  // namespace
}  // namespace containers_test
