// tests/components/containers/inflate_test.cpp
// The inflater against data compressed at run time: stored and fixed blocks
// from our own encoder, dynamic blocks from zlib (native tree), handed out in
// pieces of every size; and crafted damaged streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "components/containers/archive_builders.h"
#include "components/engine/formats/inflate.h"

namespace containers_test {
namespace {

void* TestAllocate(void*, uint32_t size)
{
    // calloc gives zeroed memory; the context argument is ignored.
    return std::calloc(1, size);
}

void TestRelease(void*, void* memory)
{
    std::free(memory);
}

const zeng::Allocator kAllocator{TestAllocate, TestRelease, nullptr};

struct MemoryBytes {
    Bytes bytes;
};

// Serves bytes from memory: 0 at or past the end, otherwise the smaller of count and what remains.
// It never returns an error.
int32_t ReadMemory(void* context, uint64_t offset, void* buffer, uint32_t count)
{
    const Bytes& bytes = static_cast<MemoryBytes*>(context)->bytes;
    if (offset >= bytes.size())
        return 0;
    uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(count, bytes.size() - offset));
    std::memcpy(buffer, bytes.data() + offset, take);
    return static_cast<int32_t>(take);
}

struct InflateOutcome {
    Bytes out;
    bool failed = false;
    zeng::InflateError error = zeng::kInflateOk;
    uint64_t endOffset = 0;
};

// Reads in steps of `piece` bytes until a 0 (end of stream) or a negative value, whose error code
// is kept. The end offset is asked for only on success, and the inflater is destroyed on every
// path.
InflateOutcome InflateAll(const Bytes& compressed, uint32_t piece)
{
    MemoryBytes memory{compressed};
    zeng::ByteSource source{ReadMemory, compressed.size(), &memory};
    zeng::Inflater* inflater = zeng::CreateInflater(kAllocator, source, 0, compressed.size());
    InflateOutcome outcome;
    Bytes buffer(piece);
    for (;;) {
        int32_t got = zeng::InflateRead(inflater, buffer.data(), piece);
        if (got < 0) {
            outcome.failed = true;
            outcome.error = zeng::InflaterError(inflater);
            break;
        }
        if (got == 0)
            break;
        outcome.out.insert(outcome.out.end(), buffer.begin(), buffer.begin() + got);
        // A 64 MiB cap stops a runaway stream from filling memory.
        if (outcome.out.size() > 64u * 1024 * 1024)
            break;
    }
    if (!outcome.failed)
        outcome.endOffset = zeng::InflaterEndOffset(inflater);
    zeng::DestroyInflater(kAllocator, inflater);
    return outcome;
}

// Packs (value, bit count) pairs least significant bit first, as DEFLATE
// stores everything but Huffman codes.
Bytes PackBits(const std::vector<std::pair<uint32_t, int>>& fields)
{
    Bytes out;
    uint32_t buffer = 0;
    int count = 0;
    for (const auto& field : fields) {
        for (int i = 0; i < field.second; ++i) {
            buffer |= ((field.first >> i) & 1u) << count;
            if (++count == 8) {
                out.push_back(static_cast<uint8_t>(buffer));
                buffer = 0;
                count = 0;
            }
        }
    }
    // A last partial byte is flushed with its unused high bits at zero.
    if (count != 0)
        out.push_back(static_cast<uint8_t>(buffer));
    return out;
}

struct Encoder {
    const char* name;
    Bytes (*encode)(const Bytes&);
};

Bytes EncodeStored(const Bytes& data)
{
    // Wraps DeflateStored so it fits the one-argument Encoder signature.
    return DeflateStored(data, 1000);
}

TEST(Inflate, DecodesEveryBlockTypeInPiecesOfAnySize)
{
    const std::vector<std::pair<const char*, Bytes>> samples = {
        {"empty", {}},
        {"one byte", ToBytes("a")},
        {"text", TextBytes(100000, 1)},
        {"random", RandomBytes(70000, 2)},
        {"zeros", Bytes(300000, 0)},
    };
    std::vector<Encoder> encoders = {{"stored", EncodeStored}, {"fixed", DeflateFixed}};
    // Dynamic blocks are tested only when zlib is available.
    if (HaveZlib())
        encoders.push_back({"dynamic", DeflateBest});
    for (const auto& sample : samples) {
        for (const auto& encoder : encoders) {
            Bytes compressed = encoder.encode(sample.second);
            // Piece sizes of 1 and 13 force output to stop mid-symbol and mid-match; 65536 takes
            // large runs at once.
            for (uint32_t piece : {1u, 13u, 65536u}) {
                SCOPED_TRACE(std::string(sample.first) + " " + encoder.name + " piece " + std::to_string(piece));
                InflateOutcome outcome = InflateAll(compressed, piece);
                EXPECT_FALSE(outcome.failed);
                EXPECT_TRUE(outcome.out == sample.second);
                // An end offset equal to the stream length shows the inflater consumed exactly the
                // compressed bytes.
                EXPECT_EQ(outcome.endOffset, compressed.size());
            }
        }
    }
}

TEST(Inflate, EndOffsetStopsBeforeTrailingData)
{
    Bytes data = TextBytes(5000, 3);
    Bytes compressed = DeflateBest(data);
    Bytes withTrailer = Concat(compressed, ToBytes("TRAILER!"));
    InflateOutcome outcome = InflateAll(withTrailer, 4096);
    ASSERT_FALSE(outcome.failed);
    EXPECT_TRUE(outcome.out == data);
    // The trailer is left unread: the end offset is where the DEFLATE stream stops, not where the
    // input does.
    EXPECT_EQ(outcome.endOffset, compressed.size());
}

TEST(Inflate, CutStreamsFailAsTruncatedAfterAPrefixOfTheData)
{
    Bytes data = TextBytes(20000, 4);
    Bytes compressed = DeflateBest(data);
    // Cuts at 0, 1 and 2 bytes fall inside or before the first block header; the others fall
    // mid-stream and one byte short of the end.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, compressed.size() / 3, compressed.size() - 1}) {
        SCOPED_TRACE(cut);
        Bytes part(compressed.begin(), compressed.begin() + cut);
        InflateOutcome outcome = InflateAll(part, 777);
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.error, zeng::kInflateTruncated);
        ASSERT_LE(outcome.out.size(), data.size());
        // Whatever was produced before the failure must be an exact prefix of the original.
        EXPECT_TRUE(std::equal(outcome.out.begin(), outcome.out.end(), data.begin()));
    }
}

TEST(Inflate, RejectsDamagedStreams)
{
    struct Case {
        const char* name;
        Bytes stream;
    };
    const std::vector<Case> cases = {
        {"block type 3", PackBits({{1, 1}, {3, 2}, {0, 13}})},
        {"stored length and complement disagree", PackBits({{1, 1}, {0, 2}, {0, 5}, {5, 16}, {5, 16}})},
        // Fixed block whose first symbol is a match (length 3, distance 1)
        // before any output exists.
        {"distance before the start", PackBits({{1, 1}, {1, 2}, {0x40, 7}, {0, 5}, {0, 7}})},
        // Dynamic block whose code-length code has three codes of length 1.
        {"over-subscribed code", PackBits({{1, 1}, {2, 2}, {0, 5}, {0, 5}, {0, 4}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {0, 16}})},
        // Dynamic block that declares 287 literal/length codes.
        {"too many length codes", PackBits({{1, 1}, {2, 2}, {30, 5}, {0, 5}, {0, 4}, {0, 32}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InflateOutcome outcome = InflateAll(c.stream, 100);
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.error, zeng::kInflateBadData);
        // Each stream must fail before any byte is written.
        EXPECT_TRUE(outcome.out.empty());
    }
}

TEST(Inflate, RewindStartsTheSameStreamAgain)
{
    Bytes data = RandomBytes(50000, 5);
    Bytes compressed = DeflateFixed(Concat(data, data));
    MemoryBytes memory{compressed};
    zeng::ByteSource source{ReadMemory, compressed.size(), &memory};
    zeng::Inflater* inflater = zeng::CreateInflater(kAllocator, source, 0, compressed.size());
    Bytes first(30000);
    // Part of the output is consumed first, so the rewind must discard the inflater's window and
    // position.
    ASSERT_GT(zeng::InflateRead(inflater, first.data(), 30000), 0);
    zeng::RewindInflater(inflater);
    Bytes all;
    Bytes buffer(8192);
    for (int32_t got; (got = zeng::InflateRead(inflater, buffer.data(), 8192)) > 0;)
        all.insert(all.end(), buffer.begin(), buffer.begin() + got);
    zeng::DestroyInflater(kAllocator, inflater);
    // After the rewind the full doubled data comes out from the start, not the remainder.
    EXPECT_TRUE(all == Concat(data, data));
}

TEST(Inflate, RandomBytesNeverDecodeBeyondBounds)
{
    // Whatever random input decodes to, the decoder ends (success or error)
    // and never claims more input than it was given.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        // Two hundred seeded 300-byte inputs.
        Bytes noise = RandomBytes(300, seed);
        InflateOutcome outcome = InflateAll(noise, 512);
        // Only the two input-related errors are accepted. On success the stream must end within
        // the 300 bytes.
        if (outcome.failed)
            EXPECT_TRUE(outcome.error == zeng::kInflateBadData || outcome.error == zeng::kInflateTruncated);
        else
            EXPECT_LE(outcome.endOffset, noise.size());
        // DEFLATE cannot expand by more than 258 bytes per input bit.
        EXPECT_LE(outcome.out.size(), noise.size() * 8 * 258);
    }
}

}  // namespace
}  // namespace containers_test
