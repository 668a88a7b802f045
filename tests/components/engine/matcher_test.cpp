// tests/components/engine/matcher_test.cpp
// The scan of one object: patterns with wildcards, gaps and anchors, at every
// place relative to the read chunks, whole-file hashes, many signatures at
// once, and the ways a scan ends early.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "components/engine/anchor_index.h"
#include "components/engine/engine_limits.h"
#include "components/engine/matcher.h"
#include "components/engine/pattern.h"
#include "components/engine/vdb_format.h"
#include "tests/components/engine/vdb_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;
using engine_test::AddImage;
using engine_test::CompileSource;
using engine_test::HeapAllocator;

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Filler that holds none of the test markers (lower-case letters only).
Bytes Filler(size_t length, uint32_t seed = 1)
{
    std::mt19937 random(seed);
    Bytes bytes(length);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>('a' + random() % 26);
    return bytes;
}

Bytes Place(Bytes data, size_t at, const Bytes& what)
{
    if (data.size() < at + what.size())
        data.resize(at + what.size(), 'q');
    std::copy(what.begin(), what.end(), data.begin() + static_cast<long>(at));
    return data;
}

struct BufferSource {
    const Bytes* data;
    uint32_t maxRead;     // hand out at most this much per read, to cut chunks short
    int failAfterReads;   // -1 never
    int reads;
};

int32_t ReadBuffer(void* context, uint64_t offset, void* buffer, uint32_t count)
{
    BufferSource* source = static_cast<BufferSource*>(context);
    if (source->failAfterReads >= 0 && source->reads++ >= source->failAfterReads)
        return -1;
    if (offset >= source->data->size())
        return 0;
    const uint32_t n = std::min<uint32_t>({count, source->maxRead,
                                           static_cast<uint32_t>(source->data->size() - offset)});
    std::memcpy(buffer, source->data->data() + offset, n);
    return static_cast<int32_t>(n);
}

int g_ticks;
int g_abortAfter = -1;

int32_t CountingTick()
{
    ++g_ticks;
    return g_abortAfter >= 0 && g_ticks > g_abortAfter ? 1 : 0;
}

// A database loaded and compiled, scanning buffers.
class Engine {
public:
    explicit Engine(const std::string& source)
    {
        EXPECT_GT(AddImage(&store_, CompileSource(source)), 0);
        EXPECT_TRUE(zeng::BuildMatcher(store_, HeapAllocator(), &matcher_));
    }
    ~Engine()
    {
        zeng::ReleaseMatcher(&matcher_, HeapAllocator());
        zeng::ReleaseStore(&store_, HeapAllocator());
    }

    // The detection's name, "" when clean, or "status N" when the scan failed.
    std::string Scan(const Bytes& data, bool heuristic = true, uint32_t maxRead = 0xFFFFFFFFu, int failAfterReads = -1)
    {
        BufferSource buffer{&data, maxRead, failAfterReads, 0};
        const zeng::ByteSource source{&ReadBuffer, data.size(), &buffer};
        const zeng::ScanOptions options{heuristic, &CountingTick};
        const zeng::Signature* found = nullptr;
        const int32_t status = zeng::FindSignature(matcher_, source, options, HeapAllocator(), &found);
        if (status != zeng::kScanDone)
            return "status " + std::to_string(status);
        return found != nullptr ? found->name : "";
    }

    const zeng::Matcher& matcher() const { return matcher_; }

private:
    zeng::SignatureStore store_{};
    zeng::Matcher matcher_{};
};

const char kPatterns[] = R"(
signature Wild
  kind infected
  pattern "WILD" ?? ?? "CARD"
end
signature Gap
  kind infected
  pattern "GAP<" [2-8] ">END"
end
signature Head.Before.Anchor
  kind infected
  pattern "HB" [0-100] "THE-LONGEST-RUN-IS-HERE"
end
signature Wide.Gaps
  kind riskware
  pattern "W1" [0-3000] "W2" [0-900] "W3-FINAL"
end
)";

TEST(Matcher, WildcardsAndGaps)
{
    Engine engine(kPatterns);
    struct Case {
        const char* label;
        std::string content;
        const char* expected;
    };
    const Case cases[] = {
        {"wildcards take any byte", std::string("WILD\0\xff" "CARD", 10), "Wild"},
        {"wildcards need their bytes", "WILD\x01" "CARD", ""},
        {"shortest gap", "GAP<12>END", "Gap"},
        {"longest gap", "GAP<12345678>END", "Gap"},
        {"gap too short", "GAP<1>END", ""},
        {"gap too long", "GAP<123456789>END", ""},
        {"second try after a false start", "GAP<1>ENGAP<123>END", "Gap"},
        {"head before the anchor, close", "HBTHE-LONGEST-RUN-IS-HERE", "Head.Before.Anchor"},
        {"head before the anchor, far", "HB" + std::string(100, '.') + "THE-LONGEST-RUN-IS-HERE", "Head.Before.Anchor"},
        {"head too far", "HB" + std::string(101, '.') + "THE-LONGEST-RUN-IS-HERE", ""},
        {"head missing", "THE-LONGEST-RUN-IS-HERE", ""},
        {"several variable gaps", "W1" + std::string(2999, '.') + "W2W1" + std::string(898, '.') + "W3-FINAL", "Wide.Gaps"},
        {"variable gaps, one too wide", "W1" + std::string(3001, '.') + "W2" + std::string(901, '.') + "W3-FINAL", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine.Scan(Place(Filler(300), 50, Text(c.content))), c.expected) << c.label;
}

// Every placement of a pattern around the boundaries of the read chunks, with
// full and with short reads.
TEST(Matcher, PatternsAcrossChunkBoundaries)
{
    Engine engine(kPatterns);
    const std::vector<std::string> markers = {"GAP<1234>END", "HB" + std::string(60, '-') + "THE-LONGEST-RUN-IS-HERE",
                                              "W1" + std::string(2500, '.') + "W2" + std::string(800, '.') + "W3-FINAL"};
    for (const std::string& marker : markers) {
        for (uint32_t boundary : {zeng::kReadChunk, 2 * zeng::kReadChunk}) {
            for (uint32_t back = 0; back <= marker.size(); back += (marker.size() > 100 ? 97 : 1)) {
                const Bytes data = Place(Filler(3 * zeng::kReadChunk), boundary - back, Text(marker));
                EXPECT_NE(engine.Scan(data), "") << marker.substr(0, 12) << " at boundary - " << back;
                EXPECT_NE(engine.Scan(data, true, 4093), "") << marker.substr(0, 12) << " short reads, - " << back;
            }
        }
    }
    // At the very end and the very start of an object.
    EXPECT_EQ(engine.Scan(Place(Filler(200000), 200000, Text("GAP<12>END"))), "Gap");
    EXPECT_EQ(engine.Scan(Text("GAP<12>END")), "Gap");
    EXPECT_EQ(engine.Scan(Text("GAP<12>EN")), "");
}

Bytes MinimalPe(uint32_t entryRva, uint32_t sectionRva, uint32_t rawOffset, uint32_t rawSize)
{
    Bytes pe(rawOffset + rawSize, 0);
    pe[0] = 'M';
    pe[1] = 'Z';
    const uint32_t nt = 0x80;
    pe[0x3C] = nt;
    std::memcpy(&pe[nt], "PE\0\0", 4);
    pe[nt + 4] = 0x4C;
    pe[nt + 5] = 0x01;
    pe[nt + 6] = 1;       // one section
    pe[nt + 20] = 224;    // optional header length
    auto put32 = [&pe](uint32_t at, uint32_t value) { std::memcpy(&pe[at], &value, 4); };
    const uint32_t optional = nt + 24;
    pe[optional] = 0x0B;
    pe[optional + 1] = 0x01;
    put32(optional + 16, entryRva);
    const uint32_t section = optional + 224;
    std::memcpy(&pe[section], ".text\0\0\0", 8);
    put32(section + 8, rawSize);
    put32(section + 12, sectionRva);
    put32(section + 16, rawSize);
    put32(section + 20, rawOffset);
    return pe;
}

TEST(Matcher, AnchoredPatterns)
{
    Engine engine(R"(
signature At.Start
  kind modification
  at start 100
  pattern "START" ?? "X"
end
signature At.End
  kind dialer
  at end 10
  pattern "END-" [1-3] "Z"
end
signature At.Entry
  kind infected
  at entry -2
  pattern 90 90 E8 ?? ?? ?? ?? "EP"
end
signature At.Far
  kind joke
  at start 300000
  pattern "FAR-AWAY"
end
)");
    EXPECT_EQ(engine.Scan(Place(Filler(500), 100, Text("START!X"))), "At.Start");
    EXPECT_EQ(engine.Scan(Place(Filler(500), 101, Text("START!X"))), "");
    EXPECT_EQ(engine.Scan(Place(Filler(500), 490, Text("END-12Z"))), "At.End");
    EXPECT_EQ(engine.Scan(Place(Filler(500), 490, Text("END-Z"))), "");
    EXPECT_EQ(engine.Scan(Place(Filler(500), 489, Text("END-12Z"))), "");
    EXPECT_EQ(engine.Scan(Place(Filler(400000), 300000, Text("FAR-AWAY"))), "At.Far");
    EXPECT_EQ(engine.Scan(Place(Filler(400000), 300001, Text("FAR-AWAY"))), "");
    EXPECT_EQ(engine.Scan(Filler(5)), "");  // shorter than every anchor

    // Entry point 0x1010 in a section at 0x1000 stored from file offset 0x400.
    const Bytes code = {0x90, 0x90, 0xE8, 1, 2, 3, 4, 'E', 'P'};
    Bytes pe = MinimalPe(0x1010, 0x1000, 0x400, 0x200);
    EXPECT_EQ(engine.Scan(Place(pe, 0x400 + 0x10 - 2, code)), "At.Entry");
    EXPECT_EQ(engine.Scan(Place(pe, 0x400 + 0x10, code)), "");
    // The same bytes in a file that is no PE image, or whose entry lies outside the file.
    Bytes notPe = Place(pe, 0x400 + 0x10 - 2, code);
    notPe[0] = 'X';
    EXPECT_EQ(engine.Scan(notPe), "");
    EXPECT_EQ(engine.Scan(Place(MinimalPe(0x5000, 0x1000, 0x400, 0x200), 0x400 + 0x10 - 2, code)), "");
}

TEST(Matcher, WholeFileHashesOfAnySize)
{
    const Bytes large = Filler(300000, 9);
    std::string source = "hash Hash.Small\n kind joke\n content \"a small joke\\n\"\nend\n";
    source += "hash Hash.Large\n kind hacktool\n content";
    for (uint8_t b : large) {
        char hex[4];
        std::snprintf(hex, sizeof(hex), " %02X", b);
        source += hex;
    }
    source += "\nend\nsignature Some.Pattern\n kind adware\n pattern \"PATTERN-P\"\nend\n";
    Engine engine(source);
    EXPECT_EQ(engine.Scan(Text("a small joke\n")), "Hash.Small");
    EXPECT_EQ(engine.Scan(Text("a small joke!")), "");      // same size, other bytes
    EXPECT_EQ(engine.Scan(Text("a small joke\n\n")), "");   // other size
    EXPECT_EQ(engine.Scan(large), "Hash.Large");
    EXPECT_EQ(engine.Scan(large, true, 1000), "Hash.Large");
    Bytes changed = large;
    changed[150000] ^= 1;
    EXPECT_EQ(engine.Scan(changed), "");
}

// 1000 random signatures of 16 to 32 bytes loaded at once; each one is found
// where it is planted and nowhere else.
TEST(Matcher, ManySignaturesAtOnce)
{
    std::mt19937 random(77);
    std::vector<Bytes> patterns;
    std::string source;
    for (int i = 0; i < 1000; ++i) {
        Bytes pattern(16 + random() % 17);
        for (uint8_t& b : pattern)
            b = static_cast<uint8_t>(random());
        patterns.push_back(pattern);
        source += "signature Random." + std::to_string(i) + "\n kind infected\n pattern";
        for (size_t j = 0; j < pattern.size(); ++j) {
            char hex[8];
            // Every seventh pattern gets a wildcard in the middle.
            if (i % 7 == 0 && j == pattern.size() / 2)
                std::snprintf(hex, sizeof(hex), " ??");
            else
                std::snprintf(hex, sizeof(hex), " %02X", pattern[j]);
            source += hex;
        }
        source += "\nend\n";
    }
    Engine engine(source);
    EXPECT_EQ(engine.matcher().floatingCount, 1000u);
    EXPECT_EQ(engine.Scan(Filler(100000, 3)), "");
    for (int i = 0; i < 1000; i += 37) {
        Bytes planted = patterns[i];
        if (i % 7 == 0)
            planted[planted.size() / 2] ^= 0xFF;  // the wildcard takes anything
        const size_t at = 1000 + static_cast<size_t>(i) * 61;
        EXPECT_EQ(engine.Scan(Place(Filler(80000, i), at, planted)), "Random." + std::to_string(i));
    }
}

// Anchors that share their first bytes, or are prefixes of one another, are
// all found; so are two-byte anchors at the very end of an object.
TEST(Matcher, AnchorsSharingPrefixes)
{
    Engine engine(R"(
signature Short
  kind infected
  at anywhere
  pattern "QX" [1] "!"
end
signature Prefix.One
  kind adware
  pattern "QXYZ1234" "-ONE"
end
signature Prefix.Two
  kind joke
  pattern "QXYZ1234" "-TWO"
end
signature Prefix.Three
  kind dialer
  pattern "QXYZ12" "-THREE"
end
signature Tail
  kind hacktool
  pattern "T9"
end
)");
    EXPECT_EQ(engine.Scan(Place(Filler(1000), 500, Text("QXYZ1234-TWO"))), "Prefix.Two");
    EXPECT_EQ(engine.Scan(Place(Filler(1000), 500, Text("QXYZ1234-ONE"))), "Prefix.One");
    EXPECT_EQ(engine.Scan(Place(Filler(1000), 500, Text("QXYZ12-THREE"))), "Prefix.Three");
    EXPECT_EQ(engine.Scan(Place(Filler(1000), 500, Text("QXa!"))), "Short");
    EXPECT_EQ(engine.Scan(Place(Filler(1000), 1000, Text("T9"))), "Tail");
    EXPECT_EQ(engine.Scan(Text("T9")), "Tail");
    EXPECT_EQ(engine.Scan(Text("T")), "");
}

TEST(Matcher, DefiniteDetectionWinsOverSuspicious)
{
    Engine engine(R"(
signature Maybe
  kind suspicious
  pattern "MAYBE-BAD"
end
signature Surely
  kind infected
  pattern "SURELY-BAD"
end
)");
    const Bytes both = Place(Place(Filler(200000), 10, Text("MAYBE-BAD")), 150000, Text("SURELY-BAD"));
    EXPECT_EQ(engine.Scan(both), "Surely");
    const Bytes maybe = Place(Filler(1000), 10, Text("MAYBE-BAD"));
    EXPECT_EQ(engine.Scan(maybe, true), "Maybe");
    EXPECT_EQ(engine.Scan(maybe, false), "");  // suspicious signatures need the heuristic
}

TEST(Matcher, ProgressTickAbortsAndReadErrorsAreReported)
{
    Engine engine(kPatterns);
    const Bytes data = Place(Filler(10 * zeng::kReadChunk), 9 * zeng::kReadChunk, Text("GAP<12>END"));
    g_ticks = 0;
    g_abortAfter = -1;
    EXPECT_EQ(engine.Scan(data), "Gap");
    EXPECT_GE(g_ticks, 10);  // once per chunk at least
    g_ticks = 0;
    g_abortAfter = 3;
    EXPECT_EQ(engine.Scan(data), "status -1");
    EXPECT_EQ(g_ticks, 4);
    g_abortAfter = -1;
    EXPECT_EQ(engine.Scan(data, true, 0xFFFFFFFFu, 2), "status 32");  // 0x20
}

// A hostile object built to hit the automaton at every byte still scans in
// bounded work: it has to finish (the test's time-out would catch a hang).
TEST(Matcher, ObjectFullOfAnchorHits)
{
    Engine engine(R"(
signature Many.Gaps
  kind infected
  pattern "AB" [0-1000] "AB" [0-1000] "AB" [0-1000] "ZZ"
end
)");
    Bytes data;
    for (int i = 0; i < 5000; ++i) {
        data.push_back('A');
        data.push_back('B');
    }
    EXPECT_EQ(engine.Scan(data), "");
    data.push_back('Z');
    data.push_back('Z');
    EXPECT_EQ(engine.Scan(data), "Many.Gaps");
}

}  // namespace

namespace anchor_search {

bool RecordHit(void* context, uint32_t at, uint32_t length, uint32_t id)
{
    auto* hits = static_cast<std::vector<std::string>*>(context);
    hits->push_back(std::to_string(at) + "+" + std::to_string(length) + "#" + std::to_string(id));
    return false;
}

// The index against a plain search: every key at every place relative to
// the blocks the index skips by (anchors of 4 and 8 bytes), to the end of
// the data and to the end of the searched range, and with short anchors,
// which make it test every position.
TEST(AnchorIndex, FindsWhatAPlainSearchFinds)
{
    const std::vector<std::vector<std::string>> keySets = {
        {"ZQ", "ZRV-TEST"},             // shortest 2: every position
        {"ZRVX", "QQZRV-AB", "XZRV"},   // shortest 4: blocks of 3, overlapping keys
        {"ZRV-TEST", "QRV-TEST"},       // shortest 8: blocks of 7
    };
    for (const auto& texts : keySets) {
        SCOPED_TRACE(texts.front() + " ...");
        std::vector<Bytes> stored;
        for (const auto& text : texts)
            stored.push_back(Text(text));
        std::vector<zeng::AnchorKey> keys;
        for (size_t i = 0; i < stored.size(); ++i)
            keys.push_back({stored[i].data(), static_cast<uint32_t>(stored[i].size()), static_cast<uint32_t>(i)});
        zeng::AnchorIndex index{};
        ASSERT_TRUE(zeng::BuildAnchorIndex(keys.data(), static_cast<uint32_t>(keys.size()), HeapAllocator(), &index));
        for (uint32_t length : {8u, 9u, 31u, 64u}) {
            for (uint32_t place = 0; place < length; ++place) {
                for (size_t k = 0; k < stored.size(); ++k) {
                    const Bytes data = Place(Filler(length, place), place, stored[k]);
                    for (uint32_t from : {0u, 1u, 5u}) {
                        for (uint32_t to : {static_cast<uint32_t>(data.size()), static_cast<uint32_t>(data.size()) - 3}) {
                            if (from > to)
                                continue;
                            std::vector<std::string> expected;
                            for (uint32_t at = from; at < to; ++at)
                                for (size_t j = 0; j < stored.size(); ++j)
                                    if (at + stored[j].size() <= data.size() &&
                                        std::equal(stored[j].begin(), stored[j].end(), data.begin() + at))
                                        expected.push_back(std::to_string(at) + "+" + std::to_string(stored[j].size()) +
                                                           "#" + std::to_string(j));
                            std::vector<std::string> found;
                            zeng::FindAnchors(index, data.data(), static_cast<uint32_t>(data.size()), from, to,
                                              &RecordHit, &found);
                            std::sort(expected.begin(), expected.end());
                            std::sort(found.begin(), found.end());
                            ASSERT_EQ(found, expected) << "length " << length << " place " << place << " key " << k
                                                       << " range " << from << "-" << to;
                        }
                    }
                }
            }
        }
        zeng::ReleaseAnchorIndex(&index, HeapAllocator());
    }
}

}  // namespace anchor_search
