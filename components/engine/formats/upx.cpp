// components/engine/formats/upx.cpp
// The compressed data is looked for at the start of UPX1's file data; when
// its Adler-32 does not match there, the sum is rolled over UPX1's data to
// find where the compressed block really starts. A decompression counts only
// when it ends at the end marker with exactly the recorded length.
#include "components/engine/formats/upx.h"

#include "components/engine/byte_util.h"
#include "components/engine/formats/container_limits.h"
#include "components/engine/formats/member_info.h"
#include "components/engine/formats/nrv.h"

namespace zeng {

namespace {

// The PE headers and the pack header are looked for only in the first 4 KiB. 65521 is the Adler-32
// modulus, and each section header is 40 bytes long.
constexpr uint32_t kHeadBytes = 4096;
constexpr uint32_t kAdlerModulus = 65521;
constexpr uint32_t kSectionHeaderLength = 40;

// The subset of a section header's fields that the unpacker uses.
struct PeSection {
    uint8_t name[8];
    uint32_t virtualSize;
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// upx0 and upx1 are indexes into the section table, -1 until a section of that name is found.
struct PeLayout {
    uint32_t sizeOfImage;
    uint32_t sizeOfHeaders;
    uint32_t sectionCount;
    uint32_t sectionTable;  // offset in the head
    int32_t upx0;
    int32_t upx1;
};

struct Head {
    uint8_t* bytes;
    uint32_t length;
};

// The buffer is always kHeadBytes long, even for smaller files. A failed read sets the length to 0
// instead of returning false, so false means only that allocation failed. The caller releases
// `bytes` in every case.
bool ReadHead(const Allocator& allocator, const ByteSource& source, Head* head)
{
    head->length = source.size < kHeadBytes ? static_cast<uint32_t>(source.size) : kHeadBytes;
    head->bytes = static_cast<uint8_t*>(allocator.allocate(allocator.context, kHeadBytes));
    if (head->bytes == nullptr)
        return false;
    if (head->length == 0 || source.readAt(source.context, 0, head->bytes, head->length) != static_cast<int32_t>(head->length))
        head->length = 0;
    return true;
}

// No bounds check is made here. ParseLayout has already verified that `sectionCount` headers fit
// inside the head, so the index must be below that count.
void LoadSection(const Head& head, const PeLayout& layout, uint32_t index, PeSection* section)
{
    const uint8_t* p = head.bytes + layout.sectionTable + index * kSectionHeaderLength;
    CopyBytes(section->name, p, 8);
    section->virtualSize = LoadLe32(p + 8);
    section->virtualAddress = LoadLe32(p + 12);
    section->rawSize = LoadLe32(p + 16);
    section->rawOffset = LoadLe32(p + 20);
}

// Compares up to 8 bytes and stops at the NUL of `name`. "UPX0" matches a section named "UPX0"
// padded with NULs, but not "UPX01".
bool NameIs(const PeSection& section, const char* name)
{
    for (int i = 0; i < 8; ++i) {
        char expected = name[i];
        if (static_cast<char>(section.name[i]) != expected)
            return false;
        if (expected == 0)
            return true;
    }
    return true;
}

bool ParseLayout(const Head& head, PeLayout* layout)
{
    // The DOS header must start with "MZ", and its 32-bit value at 0x3C gives the PE header's
    // offset.
    if (head.length < 64 || head.bytes[0] != 'M' || head.bytes[1] != 'Z')
        return false;
    uint32_t pe = LoadLe32(head.bytes + 0x3C);
    // Requires the 24-byte file header and 96 bytes of optional header inside the head. Testing
    // `pe > length` first keeps the subtraction from underflowing.
    if (pe > head.length || head.length - pe < 24 + 96)
        return false;
    const uint8_t* p = head.bytes + pe;
    // Accepts only the "PE\0\0" signature with machine 0x14C, the 32-bit x86 value.
    if (p[0] != 'P' || p[1] != 'E' || p[2] != 0 || p[3] != 0 || LoadLe16(p + 4) != 0x14C)
        return false;
    uint32_t sections = LoadLe16(p + 6);
    uint32_t optionalLength = LoadLe16(p + 20);
    const uint8_t* optional = p + 24;
    // Requires PE32 optional-header magic 0x10B and a section count between 1 and kMaxPeSections.
    if (LoadLe16(optional) != 0x10B || sections == 0 || sections > limits::kMaxPeSections)
        return false;
    uint32_t table = pe + 24 + optionalLength;
    // The section table starts after the optional header, at its recorded length. Dividing instead
    // of multiplying sections by 40 avoids overflow.
    if (table > head.length || (head.length - table) / kSectionHeaderLength < sections)
        return false;
    // Offsets 56 and 60 of the PE32 optional header are SizeOfImage and SizeOfHeaders.
    layout->sizeOfImage = LoadLe32(optional + 56);
    layout->sizeOfHeaders = LoadLe32(optional + 60);
    layout->sectionCount = sections;
    layout->sectionTable = table;
    layout->upx0 = -1;
    layout->upx1 = -1;
    // If several sections have the same name, the first one is kept.
    for (uint32_t i = 0; i < sections; ++i) {
        PeSection section;
        LoadSection(head, *layout, i, &section);
        if (layout->upx0 < 0 && NameIs(section, "UPX0"))
            layout->upx0 = static_cast<int32_t>(i);
        else if (layout->upx1 < 0 && NameIs(section, "UPX1"))
            layout->upx1 = static_cast<int32_t>(i);
    }
    return layout->upx0 >= 0 && layout->upx1 >= 0;
}

// Finds the next "UPX!" pack header at or after `from` in the head.
bool FindPackHeader(const Head& head, uint32_t from, UpxPackHeader* header)
{
    // The loop requires all 32 header bytes to lie inside the head. Since the head starts at file
    // offset 0, `i` is also the file offset.
    for (uint32_t i = from; i + kUpxPackHeaderLength <= head.length; ++i) {
        const uint8_t* p = head.bytes + i;
        if (p[0] != 'U' || p[1] != 'P' || p[2] != 'X' || p[3] != '!')
            continue;
        header->offset = i;
        header->version = p[4];
        header->format = p[5];
        header->method = p[6];
        header->level = p[7];
        header->uncompressedAdler = LoadLe32(p + 8);
        header->compressedAdler = LoadLe32(p + 12);
        header->uncompressedLength = LoadLe32(p + 16);
        header->compressedLength = LoadLe32(p + 20);
        header->originalFileLength = LoadLe32(p + 24);
        header->filter = p[28];
        header->filterParameter = p[29];
        return true;
    }
    return false;
}

// Maps UPX method numbers onto NRV methods; any other method, LZMA included, gives false.
bool MethodOf(uint8_t method, NrvMethod* nrv)
{
    switch (method) {
    case kUpxMethodNrv2b:
        *nrv = NrvMethod::k2b;
        return true;
    case kUpxMethodNrv2d:
        *nrv = NrvMethod::k2d;
        return true;
    case kUpxMethodNrv2e:
        *nrv = NrvMethod::k2e;
        return true;
    default:
        return false;
    }
}

// Where in `data` a block of `length` bytes has the Adler-32 `wanted`;
// -1 when nowhere.
int64_t FindByAdler(const uint8_t* data, uint32_t dataLength, uint32_t length, uint32_t wanted)
{
    // A rolling Adler-32 over every window of `length` bytes. For data {1,2,3} with length 2, the
    // first window gives a=4, b=6. Rolling in 3 and out 1 gives a = 4-1+3 = 6 and b = 6+6-1-2*1 =
    // 9, the same as computing over {2,3} directly.
    if (length == 0 || length > dataLength)
        return -1;
    uint32_t sum = Adler32(1, data, length);
    uint32_t a = sum & 0xFFFF;
    uint32_t b = sum >> 16;
    uint32_t lengthMod = length % kAdlerModulus;
    for (uint32_t start = 0;; ++start) {
        if (((b << 16) | a) == wanted)
            return start;
        // The last window checked starts at dataLength - length; moving past it would read beyond
        // the data.
        if (start + length >= dataLength)
            return -1;
        uint32_t leaving = data[start];
        uint32_t entering = data[start + length];
        a = (a + kAdlerModulus - leaving + entering) % kAdlerModulus;
        uint32_t weighted = (lengthMod * leaving) % kAdlerModulus;
        // Adding 2 * modulus keeps the unsigned value from going below zero before the remainder,
        // since `weighted` is below the modulus.
        b = (b + 2 * kAdlerModulus + a - 1 - weighted) % kAdlerModulus;
    }
}

// Owns three buffers from `allocator`: the head, UPX1's data and the unpacked bytes. It is
// zero-initialised, so ReleaseUnpacker can be called at any stage.
struct Unpacker {
    const Allocator* allocator;
    const ByteSource* source;
    Head head;
    PeLayout layout;
    uint8_t* upx1Data;
    uint32_t upx1Length;
    uint8_t* unpacked;
};

void ReleaseUnpacker(Unpacker* u)
{
    const Allocator& allocator = *u->allocator;
    if (u->head.bytes != nullptr)
        allocator.release(allocator.context, u->head.bytes);
    if (u->upx1Data != nullptr)
        allocator.release(allocator.context, u->upx1Data);
    if (u->unpacked != nullptr)
        allocator.release(allocator.context, u->unpacked);
}

// Decompresses with one pack header; 0 on success (u->unpacked filled).
int32_t Decompress(Unpacker* u, const UpxPackHeader& header)
{
    // Checks the length limit before any allocation, so an oversized header reports no memory
    // rather than an unpack error.
    NrvMethod method;
    if (!MethodOf(header.method, &method))
        return result::kResUnpackError;
    if (header.uncompressedLength > limits::kMaxUpxImageBytes)
        return result::kResNoMemory;
    if (header.compressedLength == 0 || header.compressedLength > u->upx1Length || header.uncompressedLength == 0)
        return result::kResUnpackError;
    // If no window of UPX1's data matches the compressed Adler-32, decompression is tried from
    // UPX1's first byte.
    int64_t start = FindByAdler(u->upx1Data, u->upx1Length, header.compressedLength, header.compressedAdler);
    if (start < 0)
        start = 0;
    const Allocator& allocator = *u->allocator;
    u->unpacked = static_cast<uint8_t*>(allocator.allocate(allocator.context, header.uncompressedLength));
    if (u->unpacked == nullptr)
        return result::kResNoMemory;
    // A found start is at most upx1Length - compressedLength, so at least compressedLength bytes
    // are passed to the decoder.
    uint32_t available = u->upx1Length - static_cast<uint32_t>(start);
    int32_t produced = NrvDecompress(method, u->upx1Data + start, available, u->unpacked, header.uncompressedLength);
    // Only an output of exactly the recorded length counts. On failure the buffer is released and
    // set to null, so the next pack header can allocate again.
    if (produced != static_cast<int32_t>(header.uncompressedLength)) {
        allocator.release(allocator.context, u->unpacked);
        u->unpacked = nullptr;
        return result::kResUnpackError;
    }
    return 0;
}

// The image is the larger of SizeOfImage and UPX0's address plus the unpacked length. For example,
// 0x5000, or UPX0 at 0x1000 with 0x6000 unpacked, gives 0x7000. On success the caller owns
// `built`.
int32_t BuildImage(Unpacker* u, const UpxPackHeader& header, uint8_t** image, uint32_t* imageLength)
{
    PeSection upx0;
    LoadSection(u->head, u->layout, static_cast<uint32_t>(u->layout.upx0), &upx0);
    uint64_t length = u->layout.sizeOfImage;
    uint64_t unpackedEnd = static_cast<uint64_t>(upx0.virtualAddress) + header.uncompressedLength;
    if (unpackedEnd > length)
        length = unpackedEnd;
    if (length > limits::kMaxUpxImageBytes)
        return result::kResNoMemory;
    const Allocator& allocator = *u->allocator;
    auto* built = static_cast<uint8_t*>(allocator.allocate(allocator.context, static_cast<uint32_t>(length)));
    if (built == nullptr)
        return result::kResNoMemory;
    uint32_t total = static_cast<uint32_t>(length);
    // Copies the headers, capped by both the bytes read into the head and the image length.
    uint32_t headers = u->layout.sizeOfHeaders < u->head.length ? u->layout.sizeOfHeaders : u->head.length;
    CopyBytes(built, u->head.bytes, headers < total ? headers : total);
    const ByteSource& source = *u->source;
    for (uint32_t i = 0; i < u->layout.sectionCount; ++i) {
        PeSection section;
        LoadSection(u->head, u->layout, i, &section);
        // A section whose address lies outside the image, or whose file data starts past the end
        // of the file, is skipped.
        if (section.virtualAddress >= total || section.rawOffset >= source.size)
            continue;
        uint32_t room = total - section.virtualAddress;
        // Section data is cut to the room left in the image and to the bytes left in the file.
        uint32_t count = section.rawSize < room ? section.rawSize : room;
        if (source.size - section.rawOffset < count)
            count = static_cast<uint32_t>(source.size - section.rawOffset);
        if (count != 0)
            source.readAt(source.context, section.rawOffset, built + section.virtualAddress, count);
    }
    // The length computed above covers UPX0's address plus the unpacked length, so this copy stays
    // inside the image. It is done last, so it overwrites any section data laid there.
    CopyBytes(built + upx0.virtualAddress, u->unpacked, header.uncompressedLength);
    *image = built;
    *imageLength = total;
    return 0;
}

}  // namespace

// Pass 1 as `adler` for a new sum, which starts a at 1 and b at 0. Passing an earlier result
// continues that sum over more data.
uint32_t Adler32(uint32_t adler, const uint8_t* data, uint32_t length)
{
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    while (length > 0) {
        // 5552 bytes is the most that cannot overflow b before the modulus.
        uint32_t run = length < 5552 ? length : 5552;
        length -= run;
        while (run-- > 0) {
            a += *data++;
            b += a;
        }
        a %= kAdlerModulus;
        b %= kAdlerModulus;
    }
    return (b << 16) | a;
}

// The head is released on both outcomes. The pack header's fields are not checked; finding a
// "UPX!" with room for a header is enough.
bool IsUpxPackedImage(const Allocator& allocator, const ByteSource& source)
{
    Head head;
    if (!ReadHead(allocator, source, &head))
        return false;
    PeLayout layout;
    UpxPackHeader header;
    bool packed = ParseLayout(head, &layout) && FindPackHeader(head, 0, &header);
    allocator.release(allocator.context, head.bytes);
    return packed;
}

// Each "UPX!" in the image's head is compared with the same 32 bytes in the packed file's head.
// Any difference, or a packed head too short to hold them, counts as a new layer.
bool IsUpxPackedAgain(const Allocator& allocator, const ByteSource& packed, const ByteSource& image)
{
    Head imageHead;
    if (!ReadHead(allocator, image, &imageHead))
        return false;
    Head packedHead;
    if (!ReadHead(allocator, packed, &packedHead)) {
        allocator.release(allocator.context, imageHead.bytes);
        return false;
    }
    PeLayout layout;
    bool again = false;
    UpxPackHeader header;
    if (ParseLayout(imageHead, &layout)) {
        for (uint32_t from = 0; !again && FindPackHeader(imageHead, from, &header);
             from = static_cast<uint32_t>(header.offset) + 1) {
            const uint32_t at = static_cast<uint32_t>(header.offset);
            again = at + kUpxPackHeaderLength > packedHead.length ||
                    !BytesEqual(imageHead.bytes + at, packedHead.bytes + at, kUpxPackHeaderLength);
        }
    }
    allocator.release(allocator.context, imageHead.bytes);
    allocator.release(allocator.context, packedHead.bytes);
    return again;
}

int32_t UnpackUpxImage(const Allocator& allocator, const ByteSource& source, uint8_t** image, uint32_t* imageLength)
{
    // Zero-initialised so that ReleaseUnpacker sees null for buffers not yet allocated.
    Unpacker u{};
    u.allocator = &allocator;
    u.source = &source;
    if (!ReadHead(allocator, source, &u.head))
        return result::kResNoMemory;
    if (!ParseLayout(u.head, &u.layout)) {
        ReleaseUnpacker(&u);
        return result::kResUnpackError;
    }
    PeSection upx1;
    LoadSection(u.head, u.layout, static_cast<uint32_t>(u.layout.upx1), &upx1);
    // A raw offset inside the file is required before the subtraction below, which would otherwise
    // underflow.
    if (upx1.rawOffset >= source.size || upx1.rawSize == 0) {
        ReleaseUnpacker(&u);
        return result::kResUnpackError;
    }
    // UPX1's data is cut to the bytes the file holds and then bounded by kMaxUpxImageBytes before
    // it is read whole.
    uint64_t rawLength = upx1.rawSize;
    if (rawLength > source.size - upx1.rawOffset)
        rawLength = source.size - upx1.rawOffset;
    if (rawLength > limits::kMaxUpxImageBytes) {
        ReleaseUnpacker(&u);
        return result::kResNoMemory;
    }
    u.upx1Length = static_cast<uint32_t>(rawLength);
    u.upx1Data = static_cast<uint8_t*>(allocator.allocate(allocator.context, u.upx1Length));
    if (u.upx1Data == nullptr) {
        ReleaseUnpacker(&u);
        return result::kResNoMemory;
    }
    if (source.readAt(source.context, upx1.rawOffset, u.upx1Data, u.upx1Length) != static_cast<int32_t>(u.upx1Length)) {
        ReleaseUnpacker(&u);
        return result::kResReadError;
    }
    // Several "UPX!" strings may appear (the stub's own text); the first
    // header that unpacks wins.
    int32_t outcome = result::kResUnpackError;
    UpxPackHeader header;
    // Each search resumes one byte after the last header found, so every "UPX!" in the head is
    // tried once.
    for (uint32_t from = 0; FindPackHeader(u.head, from, &header); from = static_cast<uint32_t>(header.offset) + 1) {
        // The first no-memory result is kept over unpack errors. A successful decompression makes
        // BuildImage's result final.
        int32_t attempt = Decompress(&u, header);
        if (attempt == 0) {
            outcome = BuildImage(&u, header, image, imageLength);
            break;
        }
        if (outcome == result::kResUnpackError)
            outcome = attempt;  // keep "not enough memory" over "unpack error"
    }
    // The unpacked buffer is released here, since BuildImage has already copied it into the
    // caller's image.
    ReleaseUnpacker(&u);
    return outcome;
}

}  // namespace zeng
