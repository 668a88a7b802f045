// tests/components/engine/vdbc_roundtrip_test.cpp
// The database format end to end: the compiler's text form, the IZRV header,
// the body the engine reads, and the answers of command 0 for damaged, newer
// and empty databases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/engine/byte_util.h"
#include "components/engine/checksums.h"
#include "components/engine/signature_store.h"
#include "components/engine/vdb_format.h"
#include "tests/components/engine/vdb_test_util.h"
#include "tools/vdbc/vdb_source.h"

namespace {

namespace vdb = zeng::vdb;
using engine_test::AddImage;
using engine_test::CompileSource;
using engine_test::HeapAllocator;

// Eight records, the count several tests below expect: a floating pattern with every element form
// and three cures, one pattern for each anchor, a hash from content, a hash given as size and
// FNV-64, and two more kinds.
const char kEveryFeature[] = R"(# every feature of the text form
signature Test.Everything.A
  kind infected
  pattern 4D 5A ?? ?? "te\x41t\n" [2-8] 01 02 [3] "\"q\\"
  cure restore 0 "ZCLN"
  cure restore 60 01 02 03
  cure truncate 4096
end
signature Test.Anchored.Start
  kind modification
  at start 512
  pattern "HEAD" ?? "ER"
end
signature Test.Anchored.Entry
  kind suspicious
  at entry -4
  pattern E8 00 00 00 00
  cure delete
end
signature Test.Anchored.End
  kind adware
  at end 32
  xor 20
  pattern 61 62 63 64
end
hash Test.Hash.Content
  kind joke
  content "joke" 0D 0A
end
hash Test.Hash.Given
  kind hacktool
  size 12345
  fnv64 0123456789ABCDEF
end
signature Test.Kind.Dialer
  kind dialer
  pattern "DIALER"
end
signature Test.Kind.Riskware
  kind riskware
  pattern "RISK"
end
)";

// The next test finds these values at fixed header offsets, and the listing test finds them as
// text.
vdbc::HeaderFields SampleHeader()
{
    vdbc::HeaderFields header;
    header.version = 512;
    EXPECT_TRUE(vdbc::ParseDate("2009-07-23", &header.packedDate));
    header.sequence = 4242;
    header.addOn = 17;
    header.main = true;
    header.creationTime = 1234567890;
    return header;
}

std::vector<uint8_t> ElementBytes(const zeng::PatternElement& element)
{
    return std::vector<uint8_t>(element.bytes, element.bytes + element.length);
}

std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(VdbFormat, HeaderCarriesEveryFieldAtItsOffset)
{
    const std::vector<uint8_t> image = CompileSource(kEveryFeature, SampleHeader());
    ASSERT_GE(image.size(), vdb::kHeaderLength);
    const uint8_t* h = image.data();
    EXPECT_EQ(std::string(h, h + 4), "IZRV");
    EXPECT_EQ(std::string(h + 44, h + 48), "razi");
    // Equals the eight records of kEveryFeature.
    EXPECT_EQ(zeng::LoadLe32(h + 64), 8u);
    // Version 512 is stored as it is; the listing shows it as 5.12.
    EXPECT_EQ(zeng::LoadLe16(h + 68), 512u);
    // The day sits in bits 0 to 4, the month from bit 5 and the years after 1998 from bit 9: 23 |
    // 224 | 5632 = 5879.
    EXPECT_EQ(zeng::LoadLe16(h + 70), 23u | (7u << 5) | ((2009u - 1998u) << 9));
    EXPECT_EQ(zeng::LoadLe16(h + 88), 4242u);
    // Add-on number 17, with the main flag in the top bit.
    EXPECT_EQ(zeng::LoadLe16(h + 90), 17u | 0x8000u);
    EXPECT_EQ(zeng::LoadLe32(h + 92), 1234567890u);
    // An image with no leading bytes has its header at offset 0.
    EXPECT_EQ(zeng::FindDatabaseHeader(image.data(), static_cast<uint32_t>(image.size())), 0);
}

TEST(VdbFormat, EngineReadsBackEveryRecordField)
{
    const std::vector<uint8_t> image = CompileSource(kEveryFeature, SampleHeader());
    zeng::LoadedDatabase database{};
    // Parses the body alone, past the IZRV header, and answers with the record count.
    ASSERT_EQ(
        zeng::ParseDatabaseBody(image.data() + vdb::kHeaderLength,
                                static_cast<uint32_t>(image.size() - vdb::kHeaderLength), HeapAllocator(), &database),
        8);
    const zeng::Signature* s = database.signatures;

    EXPECT_STREQ(s[0].name, "Test.Everything.A");
    EXPECT_EQ(s[0].kind, 1);
    EXPECT_EQ(s[0].type, vdb::kRecordPattern);
    EXPECT_EQ(s[0].pattern.anchorMode, vdb::kAnchorAnywhere);
    const zeng::Pattern& p = s[0].pattern;
    ASSERT_EQ(p.elementCount, 7u);
    EXPECT_EQ(ElementBytes(p.elements[0]), (std::vector<uint8_t>{0x4D, 0x5A}));
    EXPECT_EQ(p.elements[1].tag, vdb::kElementGap);
    EXPECT_EQ(p.elements[1].length, 2);
    EXPECT_EQ(p.elements[1].maximum, 2);
    EXPECT_EQ(ElementBytes(p.elements[2]), Text("teAt\n"));
    EXPECT_EQ(p.elements[3].length, 2);
    EXPECT_EQ(p.elements[3].maximum, 8);
    EXPECT_EQ(ElementBytes(p.elements[4]), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(p.elements[5].tag, vdb::kElementGap);
    EXPECT_EQ(p.elements[5].length, 3);
    EXPECT_EQ(p.elements[5].maximum, 3);
    EXPECT_EQ(ElementBytes(p.elements[6]), Text("\"q\\"));
    // The span counts each gap at its maximum: 2 + 2 + 5 + 8 + 2 + 3 + 3 = 25.
    EXPECT_EQ(p.span, 2u + 2u + 5u + 8u + 2u + 3u + 3u);
    const std::vector<uint8_t> recipe(s[0].recipe, s[0].recipe + s[0].recipeLength);
    // Each restore is op 1, a 32-bit little-endian offset, a 16-bit little-endian length and the
    // bytes; truncate is op 2 with a 32-bit length, where 4096 is 00 10 00 00.
    const std::vector<uint8_t> expectedRecipe = {1, 0, 0, 0, 0, 4, 0, 'Z', 'C', 'L', 'N',  1, 60,
                                                 0, 0, 0, 3, 0, 1, 2, 3,   2,   0,   0x10, 0, 0};
    EXPECT_EQ(recipe, expectedRecipe);

    // Kind words map to numbers: infected 1, modification 2, suspicious 4, adware 5, dialer 6,
    // joke 7, riskware 8, hacktool 9.
    EXPECT_EQ(s[1].kind, 2);
    EXPECT_EQ(s[1].pattern.anchorMode, vdb::kAnchorStart);
    EXPECT_EQ(s[1].pattern.anchorOffset, 512);
    EXPECT_EQ(s[1].recipeLength, 0u);

    EXPECT_EQ(s[2].kind, 4);
    EXPECT_EQ(s[2].pattern.anchorMode, vdb::kAnchorEntryPoint);
    EXPECT_EQ(s[2].pattern.anchorOffset, -4);
    // A lone cure delete is the single op 3.
    EXPECT_EQ(std::vector<uint8_t>(s[2].recipe, s[2].recipe + s[2].recipeLength), (std::vector<uint8_t>{3}));

    EXPECT_EQ(s[3].kind, 5);
    EXPECT_EQ(s[3].pattern.anchorMode, vdb::kAnchorEnd);
    EXPECT_EQ(s[3].pattern.anchorOffset, 32);
    EXPECT_EQ(ElementBytes(s[3].pattern.elements[0]), Text("ABCD"));  // stored XOR-ed with 20 in the text

    const std::vector<uint8_t> joke = Text("joke\r\n");
    EXPECT_EQ(s[4].type, vdb::kRecordFileHash);
    EXPECT_EQ(s[4].kind, 7);
    EXPECT_EQ(s[4].fileSize, joke.size());
    // A content record is compiled to the content's length, 6 here, and its FNV-64 taken from
    // kFnv64Start.
    EXPECT_EQ(s[4].fileHash, zeng::Fnv64Update(zeng::kFnv64Start, joke.data(), static_cast<uint32_t>(joke.size())));
    EXPECT_EQ(s[5].kind, 9);
    EXPECT_EQ(s[5].fileSize, 12345u);
    EXPECT_EQ(s[5].fileHash, 0x0123456789ABCDEFull);
    EXPECT_EQ(s[6].kind, 6);
    EXPECT_EQ(s[7].kind, 8);
    zeng::ReleaseDatabase(&database, HeapAllocator());
}

TEST(VdbFormat, ListingCompilesBackToTheSameDatabase)
{
    const vdbc::HeaderFields header = SampleHeader();
    const std::vector<uint8_t> image = CompileSource(kEveryFeature, header);
    std::string listing;
    std::string error;
    // Listing the image and compiling the listing again must give the identical image, so the
    // listing loses nothing the compiler writes.
    ASSERT_TRUE(vdbc::ListDatabase(image, &listing, &error)) << error;
    EXPECT_NE(listing.find("version 5.12"), std::string::npos) << listing;
    EXPECT_NE(listing.find("date 2009-07-23"), std::string::npos);
    EXPECT_NE(listing.find("sequence 4242"), std::string::npos);
    EXPECT_NE(listing.find("add-on 17, main"), std::string::npos);
    EXPECT_NE(listing.find("created 1234567890"), std::string::npos);
    EXPECT_EQ(CompileSource(listing, header), image) << listing;
}

TEST(VdbFormat, FnvOfKnownVectors)
{
    // Published FNV-1a 64 test vectors.
    EXPECT_EQ(zeng::Fnv64Update(zeng::kFnv64Start, nullptr, 0), 0xCBF29CE484222325ull);
    const uint8_t a[] = {'a'};
    EXPECT_EQ(zeng::Fnv64Update(zeng::kFnv64Start, a, 1), 0xAF63DC4C8601EC8Cull);
    const uint8_t foobar[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    EXPECT_EQ(zeng::Fnv64Update(zeng::kFnv64Start, foobar, 6), 0x85944171F73967E8ull);
    // And CRC-32's check value.
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // Crc32Update takes 0 as the start of a fresh checksum.
    EXPECT_EQ(zeng::Crc32Update(0, digits, 9), 0xCBF43926u);
}

// Command 0's answers for damaged bodies: a flipped byte anywhere in the body
// header (but the format version) or in the records is refused with -1.
TEST(VdbFormat, DamagedBodyIsRefused)
{
    const std::vector<uint8_t> image = CompileSource(kEveryFeature);
    const uint32_t body = vdb::kHeaderLength;
    // The positions cover each body header field except the format version, the first record byte,
    // a byte inside the records and the last byte of the image.
    const std::vector<uint32_t> positions = {body + vdb::kBodyMagicOffset,           body + vdb::kBodyCountOffset,
                                             body + vdb::kBodyLengthOffset,          body + vdb::kBodyCrcOffset,
                                             body + vdb::kBodyHeaderLength,          body + vdb::kBodyHeaderLength + 20,
                                             static_cast<uint32_t>(image.size() - 1)};
    for (uint32_t at : positions) {
        std::vector<uint8_t> damaged = image;
        // XOR with 0x40 flips one bit, so each damaged image differs from the good one in a single
        // bit.
        damaged[at] ^= 0x40;
        zeng::SignatureStore store{};
        EXPECT_EQ(AddImage(&store, damaged), zeng::kDatabaseDamaged) << "byte " << at;
        // A refused database adds nothing to the store.
        EXPECT_EQ(store.signatureCount, 0u);
        zeng::ReleaseStore(&store, HeapAllocator());
    }
}

TEST(VdbFormat, TruncatedDatabaseIsRefusedAtEveryLength)
{
    const std::vector<uint8_t> image = CompileSource(kEveryFeature);
    // Every cut from one byte past the header to one byte short of the whole image; the header
    // alone is the empty case tested below.
    for (size_t length = vdb::kHeaderLength + 1; length < image.size(); ++length) {
        const std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<long>(length));
        zeng::SignatureStore store{};
        EXPECT_EQ(AddImage(&store, cut), zeng::kDatabaseDamaged) << "length " << length;
        zeng::ReleaseStore(&store, HeapAllocator());
    }
}

TEST(VdbFormat, NewerFormatIsSkipped)
{
    std::vector<uint8_t> image = CompileSource(kEveryFeature);
    // Raises the body's format version by one.
    image[vdb::kHeaderLength + vdb::kBodyFormatOffset] = vdb::kFormatVersion + 1;
    zeng::SignatureStore store{};
    EXPECT_EQ(AddImage(&store, image), zeng::kDatabaseTooNew);
    // A newer format may change everything after its version field.
    image.resize(vdb::kHeaderLength + vdb::kBodyFlagsOffset);
    // Cut short here the image would otherwise be damaged, so the version is judged before the
    // length or the checksum.
    EXPECT_EQ(AddImage(&store, image), zeng::kDatabaseTooNew);
    zeng::ReleaseStore(&store, HeapAllocator());
}

TEST(VdbFormat, EmptyDatabaseCountsZero)
{
    zeng::SignatureStore store{};
    // A source holding only a comment compiles to a database whose answer is 0, not a refusal.
    const std::vector<uint8_t> empty = CompileSource("# nothing yet\n");
    EXPECT_EQ(AddImage(&store, empty), 0);
    // A header alone that announces no records is empty too.
    const std::vector<uint8_t> headerOnly(empty.begin(), empty.begin() + vdb::kHeaderLength);
    EXPECT_EQ(AddImage(&store, headerOnly), 0);
    // Neither empty image added any records.
    EXPECT_EQ(store.signatureCount, 0u);
    zeng::ReleaseStore(&store, HeapAllocator());
}

TEST(VdbFormat, HeaderIsFoundBehindLeadingBytesAndNotPastTheFirst512)
{
    const std::vector<uint8_t> image = CompileSource(kEveryFeature);
    struct Case {
        size_t lead;
        int32_t expected;
    };
    // With leads of space bytes, leads of 7 and 416 are found and give all eight records, while
    // 417 is past the search and gives -1.
    for (const Case& c : {Case{7, 8}, Case{416, 8}, Case{417, -1}}) {
        std::vector<uint8_t> shifted(c.lead, 0x20);
        shifted.insert(shifted.end(), image.begin(), image.end());
        zeng::SignatureStore store{};
        EXPECT_EQ(AddImage(&store, shifted), c.expected) << "lead " << c.lead;
        zeng::ReleaseStore(&store, HeapAllocator());
    }
}

TEST(VdbFormat, StoreAccumulatesDatabases)
{
    zeng::SignatureStore store{};
    // Each image becomes its own database entry, and the record counts add up: 8 + 1 = 9.
    EXPECT_EQ(AddImage(&store, CompileSource(kEveryFeature)), 8);
    EXPECT_EQ(AddImage(&store, CompileSource("signature X.Y\n kind joke\n pattern \"XY-Z\"\nend\n")), 1);
    EXPECT_EQ(store.signatureCount, 9u);
    EXPECT_EQ(store.databases.count, 2u);
    zeng::ReleaseStore(&store, HeapAllocator());
}

TEST(VdbFormat, BootRecordsCarryTheirObjectsCureAndPatternAndListBack)
{
    const char source[] = R"(boot Test.Boot.Mbr
  kind infected
  objects mbr partition
  at start 256
  pattern "ZRV-BOOT" ?? "!"
  cure saved 272
end
boot Test.Boot.Anywhere
  kind modification
  pattern "ZRV-ANY"
  cure standard
end
boot Test.Boot.Incurable
  kind infected
  objects floppy
  at start 3
  pattern "ZRV-INC"
end
signature Test.File.Alongside
  kind infected
  pattern "ZRV-BOOT"
end
)";
    // Three boot records and one file pattern record that shares the bytes of the first boot
    // pattern, which keeps the pattern type.
    const std::vector<uint8_t> image = CompileSource(source);
    zeng::SignatureStore store{};
    ASSERT_EQ(AddImage(&store, image), 4);
    const zeng::Signature* s = store.databases.items[0].signatures;
    EXPECT_EQ(s[0].type, vdb::kRecordBootSector);
    // Objects are bit flags, so mbr partition combines two of them.
    EXPECT_EQ(s[0].bootObjects, vdb::kBootObjectMbr | vdb::kBootObjectPartition);
    EXPECT_EQ(s[0].bootCure, vdb::kBootCureSaved);
    EXPECT_EQ(s[0].bootSavedAt, 272u);
    EXPECT_EQ(s[0].pattern.anchorMode, vdb::kAnchorStart);
    EXPECT_EQ(s[0].pattern.anchorOffset, 256);
    // Boot cures live in bootCure and bootSavedAt, not in a recipe.
    EXPECT_EQ(s[0].recipeLength, 0u);
    EXPECT_EQ(s[1].bootObjects, vdb::kBootObjectsAll) << "no 'objects' line: every boot object";
    EXPECT_EQ(s[1].bootCure, vdb::kBootCureStandard);
    EXPECT_EQ(s[1].pattern.anchorMode, vdb::kAnchorAnywhere);
    EXPECT_EQ(s[2].bootObjects, vdb::kBootObjectFloppy);
    // A boot record with no cure line gets kBootCureNone.
    EXPECT_EQ(s[2].bootCure, vdb::kBootCureNone);
    EXPECT_EQ(s[3].type, vdb::kRecordPattern);

    std::string listing;
    std::string error;
    ASSERT_TRUE(vdbc::ListDatabase(image, &listing, &error)) << error;
    EXPECT_NE(listing.find("boot Test.Boot.Mbr"), std::string::npos) << listing;
    EXPECT_NE(listing.find("  objects mbr partition"), std::string::npos) << listing;
    EXPECT_NE(listing.find("  cure saved 272"), std::string::npos) << listing;
    EXPECT_EQ(CompileSource(listing), image) << listing;
    zeng::ReleaseStore(&store, HeapAllocator());
}

TEST(VdbFormat, ABootRecordWithARecipeOrAnUnknownObjectIsRefused)
{
    const char source[] = "boot A\n kind infected\n at start 256\n pattern \"ZRV\"\n cure saved 272\nend\n";
    const std::vector<uint8_t> good = CompileSource(source);
    const uint32_t records = vdb::kHeaderLength + vdb::kBodyHeaderLength;
    // The bytes at body, body+1 and body+2 are the ones the cases below rewrite; their messages
    // name them as the object set, the cure and the saved location.
    const uint32_t body = records + vdb::kRecordHeaderLength + 2;  // the name "A" and its zero
    // Rewrites a byte of the body and makes the checksum fit again.
    auto damaged = [&](uint32_t at, uint8_t value) {
        std::vector<uint8_t> image = good;
        image[at] = value;
        const uint8_t* bodyHeader = image.data() + vdb::kHeaderLength;
        // The checksum covers the body header up to its CRC field and then the records to the end
        // of the image, stored little-endian, so the refusals below come from the field checks and
        // not from the CRC.
        uint32_t crc = zeng::Crc32Update(0, bodyHeader, vdb::kBodyCrcOffset);
        crc = zeng::Crc32Update(crc, image.data() + records, static_cast<uint32_t>(image.size() - records));
        for (int i = 0; i < 4; ++i)
            image[vdb::kHeaderLength + vdb::kBodyCrcOffset + i] = static_cast<uint8_t>(crc >> (8 * i));
        return image;
    };
    zeng::SignatureStore store{};
    EXPECT_EQ(AddImage(&store, damaged(body, 0x08)), -1) << "an unknown boot object";
    EXPECT_EQ(AddImage(&store, damaged(body + 1, 3)), -1) << "an unknown cure";
    EXPECT_EQ(AddImage(&store, damaged(body + 2, 0xFF)), -1) << "a saved location past the sector";
    // The same rewrite with a known object is accepted, so the refusals come from the values
    // alone.
    EXPECT_EQ(AddImage(&store, damaged(body, vdb::kBootObjectMbr)), 1);
    zeng::ReleaseStore(&store, HeapAllocator());
}

TEST(VdbcSource, RejectsBadSourcesWithTheLine)
{
    struct Case {
        const char* source;
        const char* expected;  // part of the message
    };
    // Each source must fail, and the message must contain the given text, often the number of the
    // refused line.
    const Case cases[] = {
        {"signature A\n kind nasty\nend\n", "line 2"},
        {"signature A\n kind joke\n pattern 4\nend\n", "line 3"},
        {"signature A\n kind joke\n pattern 41 [9-2] 42\nend\n", "line 3"},
        {"signature A\n kind joke\n pattern 41 ?? 42\nend\n", "no run of 2"},  // floating, runs of 1 byte
        {"signature A\n kind joke\n pattern \"AB\" [4097] \"CD\"\nend\n", "spans more than"},
        {"signature A\n pattern \"ABC\"\nend\n", "no kind"},
        {"signature A\n kind joke\n pattern \"ABC\"\n cure delete\n cure truncate 5\nend\n", "stands alone"},
        {"signature A\n kind joke\n pattern \"ABC\n", "unterminated"},
        {"signature A\n kind joke\n pattern \"ABC\"\n", "missing 'end'"},
        {"hash B\n kind joke\nend\n", "needs either"},
        {"pattern \"ABC\"\n", "line 1"},
        {"signature A\n kind joke\n at middle 4\n pattern \"ABC\"\nend\n", "line 3"},
        {"signature A\n kind joke\n at start -4\n pattern \"ABC\"\nend\n", "line 3"},
        {"boot A\n kind infected\n at end 4\n pattern \"ABC\"\nend\n", "inside the 512-byte sector"},
        {"boot A\n kind infected\n at start 510\n pattern \"ABC\"\nend\n", "inside the 512-byte sector"},
        {"boot A\n kind infected\n pattern \"ABC\"\n cure saved 510\nend\n", "location must lie inside"},
        {"boot A\n kind infected\n pattern \"ABC\"\n cure delete\nend\n", "line 4"},
        {"boot A\n kind infected\n objects mbr cdrom\n pattern \"ABC\"\nend\n", "line 3"},
        {"signature A\n kind joke\n pattern \"ABC\"\n cure standard\nend\n", "line 4"},
        {"signature A\n kind joke\n objects mbr\n pattern \"ABC\"\nend\n", "line 3"},
    };
    for (const Case& c : cases) {
        std::vector<vdbc::SignatureSource> signatures;
        std::string error;
        EXPECT_FALSE(vdbc::ParseSource(c.source, &signatures, &error)) << c.source;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.source << " gave: " << error;
    }
}

TEST(VdbcSource, HeaderOptionsAreChecked)
{
    uint16_t value = 0;
    // The minor part has at most two digits: 1.05 gives 105, while 1.123 or trailing letters are
    // refused.
    EXPECT_TRUE(vdbc::ParseVersion("1.05", &value));
    EXPECT_EQ(value, 105);
    EXPECT_FALSE(vdbc::ParseVersion("1.5x", &value));
    EXPECT_FALSE(vdbc::ParseVersion("1.123", &value));
    EXPECT_TRUE(vdbc::ParseDate("1998-01-01", &value));
    // 1998 is the first year the packed date holds, and it formats back unchanged.
    EXPECT_EQ(vdbc::FormatPackedDate(value), "1998-01-01");
    EXPECT_FALSE(vdbc::ParseDate("2014-01-01", &value));  // bits 9-12 hold up to 2013
    // Month 13 is refused.
    EXPECT_FALSE(vdbc::ParseDate("2010-13-01", &value));
}

}  // namespace
