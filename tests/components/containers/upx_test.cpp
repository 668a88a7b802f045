// tests/components/containers/upx_test.cpp
// The NRV decompressors against our own encoders, and UPX-packed PE files
// recognised and unpacked into the image the packed program would build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "components/containers/upx_builders.h"
#include "components/engine/formats/upx.h"
#include "core/engine/engine_api.h"

namespace containers_test {
namespace {

namespace api = zorva::engine;

// Counts allocations made through kAllocator and not yet released. Each test that allocates ends
// by checking it is back at 0.
int64_t g_live;

void* TestAllocate(void*, uint32_t size)
{
    ++g_live;
    // A zero-size request still gets one byte, so the result is a distinct pointer; calloc
    // zero-fills it.
    return std::calloc(1, size == 0 ? 1 : size);
}

void TestRelease(void*, void* memory)
{
    // Only non-null pointers were counted, so only they are uncounted.
    if (memory != nullptr)
        --g_live;
    std::free(memory);
}

const zeng::Allocator kAllocator{TestAllocate, TestRelease, nullptr};

// Reads from a byte vector. It returns 0 at or past the end, and otherwise up to count bytes, cut
// to what is left.
int32_t ReadMemory(void* context, uint64_t offset, void* buffer, uint32_t count)
{
    const Bytes& bytes = *static_cast<const Bytes*>(context);
    if (offset >= bytes.size())
        return 0;
    uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(count, bytes.size() - offset));
    std::memcpy(buffer, bytes.data() + offset, take);
    return static_cast<int32_t>(take);
}

zeng::ByteSource SourceOf(const Bytes& bytes)
{
    // The source holds only the vector's address, so the vector must outlive the calls that use
    // it. A temporary passed in the same full expression does.
    return zeng::ByteSource{ReadMemory, bytes.size(), const_cast<Bytes*>(&bytes)};
}

struct Method {
    const char* name;
    zeng::NrvMethod nrv;
    uint8_t upx;
};

// The UPX numbers 2, 5 and 8 match the method mapping in BuildUpxFile.
const Method kMethods[] = {
    {"NRV2B", zeng::NrvMethod::k2b, 2},
    {"NRV2D", zeng::NrvMethod::k2d, 5},
    {"NRV2E", zeng::NrvMethod::k2e, 8},
};

Bytes Payload()
{
    // Code-like and data-like stretches, with matches near and far (beyond
    // the offsets where each method adds a byte to the length).
    Bytes payload = Concat(TextBytes(20000, 1), RandomBytes(3000, 2));
    // 5000 zero bytes, more than the 4096-byte match cap in NrvCompress, so the run needs several
    // matches.
    payload = Concat(payload, Bytes(5000, 0));
    payload = Concat(payload, TextBytes(20000, 1));
    // A distinct tail, so output that is cut short or shifted shows at the end.
    return Concat(payload, ToBytes("PAYLOAD-END"));
}

TEST(Nrv, EveryMethodDecodesWhatItsEncoderWrote)
{
    // "a" is a lone literal. The 15-byte sample is three literals plus a self-overlapping match.
    // The 70000 sevens are one literal and 18 matches at offset 1, all sent as reuse of the
    // starting offset 1.
    const std::vector<Bytes> samples = {ToBytes("a"), ToBytes("abcabcabcabcabc"), Bytes(70000, 7), Payload()};
    for (const auto& method : kMethods) {
        for (const auto& sample : samples) {
            SCOPED_TRACE(std::string(method.name) + " " + std::to_string(sample.size()));
            Bytes packed = NrvCompress(method.nrv, sample);
            // The buffer is exactly the sample size, so the decoder must fill it completely and
            // stop at the end marker.
            Bytes out(sample.size());
            int32_t produced = zeng::NrvDecompress(method.nrv, packed.data(), static_cast<uint32_t>(packed.size()),
                                                   out.data(), static_cast<uint32_t>(out.size()));
            ASSERT_EQ(produced, static_cast<int32_t>(sample.size()));
            EXPECT_TRUE(out == sample);
        }
    }
}

TEST(Nrv, DamagedOrTooLargeStreamsFail)
{
    Bytes sample = Payload();
    for (const auto& method : kMethods) {
        SCOPED_TRACE(method.name);
        Bytes packed = NrvCompress(method.nrv, sample);
        Bytes out(sample.size());
        // Half the stream loses the end marker, and room one byte short cannot hold the output;
        // both must answer -1.
        Bytes cut(packed.begin(), packed.begin() + packed.size() / 2);
        EXPECT_EQ(zeng::NrvDecompress(method.nrv, cut.data(), static_cast<uint32_t>(cut.size()), out.data(),
                                      static_cast<uint32_t>(out.size())),
                  -1);
        EXPECT_EQ(zeng::NrvDecompress(method.nrv, packed.data(), static_cast<uint32_t>(packed.size()), out.data(),
                                      static_cast<uint32_t>(out.size() - 1)),
                  -1);
        // Noise either fails or stays within the output buffer.
        for (uint32_t seed = 1; seed < 50; ++seed) {
            Bytes noise = RandomBytes(400, seed);
            // The decoder is told it has 1000 bytes, so the count it reports must not exceed that.
            int32_t produced = zeng::NrvDecompress(method.nrv, noise.data(), 400, out.data(), 1000);
            EXPECT_LE(produced, 1000);
        }
    }
}

TEST(Upx, PackedFilesAreRecognisedAndOthersAreNot)
{
    uint32_t upx0 = 0;
    Bytes packed = BuildUpxFile(UpxFileSpec{Payload()}, &upx0);
    UpxFileSpec noHeader{Payload()};
    noHeader.withPackHeader = false;
    Bytes withoutHeader = BuildUpxFile(noHeader, &upx0);
    // 200 bytes hold the DOS and PE signatures but end before the section table at 0x178.
    Bytes cut(packed.begin(), packed.begin() + 200);
    EXPECT_TRUE(zeng::IsUpxPackedImage(kAllocator, SourceOf(packed)));
    // Same sections and names without the pack header, so recognition rests on the header, not on
    // the section names alone.
    EXPECT_FALSE(zeng::IsUpxPackedImage(kAllocator, SourceOf(withoutHeader)));
    EXPECT_FALSE(zeng::IsUpxPackedImage(kAllocator, SourceOf(BuildPlainPe())));
    EXPECT_FALSE(zeng::IsUpxPackedImage(kAllocator, SourceOf(cut)));
    EXPECT_FALSE(zeng::IsUpxPackedImage(kAllocator, SourceOf(ToBytes("UPX! but no program"))));
    // Every call above released all it allocated.
    EXPECT_EQ(g_live, 0);
}

TEST(Upx, UnpackedImageHoldsTheProgramAtUpx0)
{
    Bytes payload = Payload();
    for (const auto& method : kMethods) {
        // 37 filler bytes move the compressed block away from the start of UPX1.
        for (uint32_t junk : {0u, 37u}) {
            SCOPED_TRACE(std::string(method.name) + " junk " + std::to_string(junk));
            UpxFileSpec spec{payload};
            spec.method = method.upx;
            spec.junkBeforeData = junk;
            uint32_t upx0 = 0;
            Bytes file = BuildUpxFile(spec, &upx0);
            uint8_t* image = nullptr;
            uint32_t length = 0;
            ASSERT_EQ(zeng::UnpackUpxImage(kAllocator, SourceOf(file), &image, &length), 0);
            ASSERT_GE(length, upx0 + payload.size());
            // The first 0x200 bytes hold the DOS, PE and section headers, which end at 0x1F0 for
            // three sections.
            EXPECT_EQ(std::memcmp(image, file.data(), 0x200), 0);  // the headers
            EXPECT_EQ(std::memcmp(image + upx0, payload.data(), payload.size()), 0);
            // Sections with file data are where the program would map them.
            const uint8_t* resource = image + length - 0x1000;
            // The builder puts .rsrc in the image's final page, so when length equals the image
            // size, the last page is .rsrc.
            EXPECT_EQ(std::memcmp(resource, "resource section", 16), 0);
            // The image came from kAllocator, so it is freed through the same counting release.
            TestRelease(nullptr, image);
        }
    }
    EXPECT_EQ(g_live, 0);
}

TEST(Upx, AnUnpackedImageIsPackedAgainOnlyWithAPackHeaderOfItsOwn)
{
    uint32_t upx0 = 0;
    for (const auto& method : kMethods) {
        SCOPED_TRACE(method.name);
        UpxFileSpec spec{Payload()};
        spec.method = method.upx;
        Bytes file = BuildUpxFile(spec, &upx0);
        uint8_t* image = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(zeng::UnpackUpxImage(kAllocator, SourceOf(file), &image, &length), 0);
        Bytes unpacked(image, image + length);
        TestRelease(nullptr, image);
        // Its headers still say UPX, with the packed file's own pack header.
        EXPECT_TRUE(zeng::IsUpxPackedImage(kAllocator, SourceOf(unpacked)));
        // The unpacked image's pack header is the outer file's own, so it does not count as a new
        // layer.
        EXPECT_FALSE(zeng::IsUpxPackedAgain(kAllocator, SourceOf(file), SourceOf(unpacked)));
        // A pack header the outer file does not have is a layer of its own.
        UpxFileSpec other{TextBytes(9000, 3)};
        other.method = method.upx;
        Bytes otherFile = BuildUpxFile(other, &upx0);
        EXPECT_TRUE(zeng::IsUpxPackedAgain(kAllocator, SourceOf(file), SourceOf(otherFile)));
        EXPECT_FALSE(zeng::IsUpxPackedAgain(kAllocator, SourceOf(file), SourceOf(BuildPlainPe())));
    }
    EXPECT_EQ(g_live, 0);
}

TEST(Upx, FilesThatCannotBeUnpackedSayWhy)
{
    uint32_t upx0 = 0;
    UpxFileSpec lzma{Payload()};
    // 14 is neither 5 nor 8, so BuildUpxFile compresses with NRV2B while the header says 14.
    lzma.method = 14;
    UpxFileSpec damaged{Payload()};
    damaged.damageStream = true;
    struct Case {
        const char* name;
        Bytes file;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"LZMA", BuildUpxFile(lzma, &upx0), api::kResUnpackError},
        {"damaged stream", BuildUpxFile(damaged, &upx0), api::kResUnpackError},
        {"not packed", BuildPlainPe(), api::kResUnpackError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-null sentinel and an odd length show that a failure leaves both outputs as they
        // were.
        uint8_t* image = reinterpret_cast<uint8_t*>(&upx0);  // must stay untouched
        uint32_t length = 12345;
        EXPECT_EQ(zeng::UnpackUpxImage(kAllocator, SourceOf(c.file), &image, &length), c.expected);
        EXPECT_EQ(image, reinterpret_cast<uint8_t*>(&upx0));
        EXPECT_EQ(length, 12345u);
    }
    // A cut that loses part of the compressed block gives no image; a cut
    // behind it (only later sections lost) still gives the program, which is
    // what a scan of a partly copied file needs. No cut crashes.
    Bytes payload = Payload();
    Bytes file = BuildUpxFile(UpxFileSpec{payload}, &upx0);
    // The default spec uses method 2 with no filler, so the block starts at UPX1's file offset
    // 0x400 and ends there plus the NRV2B size.
    const size_t streamEnd = 0x400 + NrvCompress(zeng::NrvMethod::k2b, payload).size();
    // Steps of 997 bytes, starting with an empty file, land at scattered places in the headers,
    // the block, the stub and .rsrc.
    for (size_t cut = 0; cut < file.size(); cut += 997) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        Bytes part(file.begin(), file.begin() + cut);
        uint8_t* image = nullptr;
        uint32_t length = 0;
        int32_t outcome = zeng::UnpackUpxImage(kAllocator, SourceOf(part), &image, &length);
        if (cut < streamEnd) {
            EXPECT_NE(outcome, 0);
            EXPECT_EQ(image, nullptr);
        } else {
            ASSERT_EQ(outcome, 0);
            ASSERT_GE(length, upx0 + payload.size());
            EXPECT_EQ(std::memcmp(image + upx0, payload.data(), payload.size()), 0);
            TestRelease(nullptr, image);
        }
    }
    EXPECT_EQ(g_live, 0);
}

}  // namespace
}  // namespace containers_test
