// tests/components/containers/upx_builders.cpp
#include "components/containers/upx_builders.h"

#include <cstring>
#include <unordered_map>

#include "components/engine/formats/upx.h"

namespace containers_test {

namespace {

// Flag bits go into 32-bit little-endian words, most significant bit first;
// a word's place in the stream is taken when its first bit is written, which
// is where the decoder reads it.
struct NrvWriter {
    // Output grows by four zero bytes each time a new flag word is opened; literal and offset
    // bytes pushed by Byte land after the word that is open at that moment.
    Bytes out;
    // Index in out of the flag word being filled. Bit rewrites those four bytes after every bit,
    // so out is a complete stream at any point.
    size_t wordAt = 0;
    uint32_t word = 0;
    // Free bit positions left in the current word; 0 means the next Bit call opens a new word at
    // the current end of out.
    int bitsLeft = 0;

    // Example: the first Bit(1) on an empty writer reserves bytes 0..3, leaves bitsLeft at 31 and
    // word at 0x80000000, so out[3] becomes 0x80 and the other three stay 0.
    void Bit(uint32_t bit)
    {
        if (bitsLeft == 0) {
            wordAt = out.size();
            out.resize(out.size() + 4, 0);
            word = 0;
            bitsLeft = 32;
        }
        --bitsLeft;
        word |= (bit & 1u) << bitsLeft;
        for (int i = 0; i < 4; ++i)
            out[wordAt + i] = static_cast<uint8_t>(word >> (8 * i));
    }

    void Byte(uint32_t value) { out.push_back(static_cast<uint8_t>(value)); }

    // value >= 2: the bits after the leading 1, each followed by a stop flag.
    void Gamma(uint32_t value)
    {
        // Finds the highest set bit, so value must be nonzero. Example: Gamma(5) is 101 in binary
        // and top is 2, so the loop writes 0,0 and then 1,1 (data bit, stop flag) for the two
        // lower bits.
        int top = 31;
        while (((value >> top) & 1u) == 0)
            --top;
        for (int i = top - 1; i >= 0; --i) {
            Bit((value >> i) & 1u);
            Bit(i == 0 ? 1 : 0);
        }
    }

    // NRV2D/E offsets: the decoder does x = 2x + b1, stops on a set flag,
    // else x = 2(x - 1) + b3. Walk that back from the value.
    void Gamma2(uint32_t value)
    {
        // Each step holds the pair (b1, b3) that leads from one x to the next. The steps are
        // collected from the value down to 1 and written in reverse, so the decoder rebuilds them
        // from 1 upwards.
        std::vector<std::pair<uint32_t, uint32_t>> steps;
        uint32_t x = value >> 1;
        // One decoder round with a clear flag gives x' = 2(2x + b1 - 1) + b3 = 4x + d, with d in
        // -2..1. So previous = (x + 2) / 4, and b1 and b3 are the two bits of d + 2. Example:
        // Gamma2(6) starts from x = 3, giving previous 1, d = -1, b1 = 0 and b3 = 1. The tail then
        // adds bit 0 and the stop flag: 1 -> 2 -> 3 -> 6.
        while (x > 1) {
            uint32_t previous = (x + 2) >> 2;
            int32_t d = static_cast<int32_t>(x) - static_cast<int32_t>(4 * previous);
            steps.push_back({static_cast<uint32_t>((d + 2) >> 1), static_cast<uint32_t>((d + 2) & 1)});
            x = previous;
        }
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            Bit(it->first);
            Bit(0);
            Bit(it->second);
        }
        // The last round adds the value's low bit and ends with a set flag. Gamma2(2) and
        // Gamma2(3) consist of this pair alone.
        Bit(value & 1u);
        Bit(1);
    }
};

// Writes one match behind a 0 flag, offset first and then length, in the chosen method's layout.
// It records the offset so that the next equal offset is sent as a reuse.
void PutMatch(NrvWriter* w, zeng::NrvMethod method, uint32_t length, uint32_t offset, uint32_t* lastOffset)
{
    using zeng::NrvMethod;
    // Offsets beyond this limit are taken as one length unit longer, so that unit is subtracted
    // here. Example: length 3 at offset 0x600 with NRV2D gives l = 1.
    const uint32_t far = method == NrvMethod::k2b ? 0xD00 : 0x500;
    // length is at least 3, so l is at least 1, and the short form never writes the 00 pair that
    // selects the long form.
    uint32_t l = length - 1 - (offset > far ? 1 : 0);
    bool reuse = offset == *lastOffset;
    w->Bit(0);
    if (method == NrvMethod::k2b) {
        if (reuse) {
            w->Gamma(2);
        } else {
            // The gamma part carries (offset - 1) >> 8 plus 3, which keeps 2 free for reuse.
            // Example: offset 0x1234 writes Gamma(0x15) and then byte 0x33.
            uint32_t o = offset - 1;
            w->Gamma((o >> 8) + 3);
            w->Byte(o & 0xFF);
        }
        // Two bits cover l from 1 to 3. For l of 4 and above it writes 00 and then Gamma(l - 2),
        // which is at least 2 as Gamma needs.
        if (l <= 3) {
            w->Bit(l >> 1);
            w->Bit(l & 1);
        } else {
            w->Bit(0);
            w->Bit(0);
            w->Gamma(l - 2);
        }
    } else {
        // NRV2D and NRV2E move the first length bit into the offset. It is stored inverted in the
        // low bit of raw, or sent as a separate bit after a reused offset.
        uint32_t lengthBit = method == NrvMethod::k2d ? (l <= 3 ? l >> 1 : 0) : (l <= 2 ? 1 : 0);
        if (reuse) {
            w->Gamma2(2);
            w->Bit(lengthBit);
        } else {
            // Example: offset 10 with lengthBit 1 gives raw 18, written as Gamma2(3) followed by
            // the byte 18.
            uint32_t raw = (offset - 1) * 2 + (1 - lengthBit);
            w->Gamma2((raw >> 8) + 3);
            w->Byte(raw & 0xFF);
        }
        if (method == NrvMethod::k2d) {
            if (l <= 3) {
                w->Bit(l & 1);
            } else {
                w->Bit(0);
                w->Gamma(l - 2);
            }
        } else if (lengthBit) {
            w->Bit(l - 1);
        } else if (l <= 4) {
            w->Bit(1);
            w->Bit(l - 3);
        } else {
            w->Bit(0);
            w->Gamma(l - 3);
        }
    }
    *lastOffset = offset;
}

}  // namespace

// Greedy LZ over the whole input. At each position it takes the longest match, at most 4096 bytes,
// among the 32 newest earlier places with the same three bytes; if none reaches 3 bytes it writes
// a literal. Empty input yields only the end marker.
Bytes NrvCompress(zeng::NrvMethod method, const Bytes& data)
{
    NrvWriter w;
    // Keys are the exact three bytes at a position packed into 24 bits. Each vector lists
    // positions in rising order, so reverse iteration visits the nearest first.
    std::unordered_map<uint32_t, std::vector<size_t>> seen;
    // Starts at 1, so a first match at distance 1 is already written as a reuse.
    uint32_t lastOffset = 1;
    size_t i = 0;
    while (i < data.size()) {
        size_t bestLength = 0;
        size_t bestOffset = 0;
        if (i + 3 <= data.size()) {
            uint32_t key = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16);
            auto& places = seen[key];
            // Prefer the last offset when it matches as well: it is cheaper.
            for (auto it = places.rbegin(); it != places.rend() && it - places.rbegin() < 32; ++it) {
                size_t length = 0;
                // A match may run past i into bytes it produces itself. Example: "abcabcabcabcabc"
                // gives three literals and then one match of 12 bytes at offset 3.
                while (i + length < data.size() && length < 4096 && data[*it + length] == data[i + length])
                    ++length;
                if (length > bestLength || (length == bestLength && i - *it == lastOffset)) {
                    bestLength = length;
                    bestOffset = i - *it;
                }
            }
            // i is added only after the search, so a position never matches itself.
            places.push_back(i);
        }
        if (bestLength >= 3) {
            PutMatch(&w, method, static_cast<uint32_t>(bestLength), static_cast<uint32_t>(bestOffset), &lastOffset);
            // Positions inside the match are indexed for later matches. i is already in the index,
            // and the last two bytes of data start no key.
            for (size_t k = 1; k < bestLength && i + k + 3 <= data.size(); ++k)
                seen[data[i + k] | (data[i + k + 1] << 8) | (data[i + k + 2] << 16)].push_back(i + k);
            i += bestLength;
        } else {
            w.Bit(1);
            w.Byte(data[i]);
            ++i;
        }
    }
    // End marker: an offset whose arithmetic gives 0xFFFFFFFF.
    w.Bit(0);
    // (0x1000002 - 3) * 256 + 0xFF = 0xFFFFFFFF, using the same split into a gamma part and a low
    // byte that PutMatch applies to offsets.
    if (method == zeng::NrvMethod::k2b)
        w.Gamma(0x1000002);
    else
        w.Gamma2(0x1000002);
    w.Byte(0xFF);
    return w.out;
}

namespace {

// Little-endian store of the low 16 bits; Put32 writes two of these.
void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

// Example: RoundUp(48011, 0x1000) gives 0xC000.
uint32_t RoundUp(uint32_t value, uint32_t unit)
{
    return (value + unit - 1) / unit * unit;
}

// One section table entry. Addresses are RVAs; rawOffset and rawSize place the section's bytes in
// the file.
struct SectionSpec {
    const char* name;
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawOffset;
    uint32_t rawSize;
};

// Builds a zero-filled 32-bit PE whose DOS header points to PE headers at 0x80. The headers are
// 0x400 bytes, and the section table starts right after the 224-byte optional header, at 0x178.
// sections must be nonempty, names at most 8 bytes, and fileLength large enough for the table and
// for later writes by the caller.
Bytes BuildPe(const std::vector<SectionSpec>& sections, uint32_t sizeOfImage, uint32_t fileLength)
{
    Bytes file(fileLength, 0);
    file[0] = 'M';
    file[1] = 'Z';
    Put32(&file[0x3C], 0x80);
    uint8_t* pe = &file[0x80];
    std::memcpy(pe, "PE\0\0", 4);
    Put16(pe + 4, 0x14C);
    Put16(pe + 6, static_cast<uint32_t>(sections.size()));
    Put16(pe + 20, 224);
    Put16(pe + 22, 0x0102);
    uint8_t* optional = pe + 24;
    Put16(optional, 0x10B);
    Put32(optional + 16, sections.back().virtualAddress);  // entry point
    Put32(optional + 28, 0x400000);
    Put32(optional + 32, 0x1000);
    Put32(optional + 36, 0x200);
    Put32(optional + 56, sizeOfImage);
    Put32(optional + 60, 0x400);
    Put32(optional + 92, 16);
    uint8_t* table = optional + 224;
    for (size_t i = 0; i < sections.size(); ++i) {
        uint8_t* s = table + 40 * i;
        std::memcpy(s, sections[i].name, std::strlen(sections[i].name));
        Put32(s + 8, sections[i].virtualSize);
        Put32(s + 12, sections[i].virtualAddress);
        Put32(s + 16, sections[i].rawSize);
        Put32(s + 20, sections[i].rawOffset);
        // Characteristics: code, initialized data, executable, readable, writable.
        Put32(s + 36, 0xE0000060);
    }
    return file;
}

}  // namespace

Bytes BuildUpxFile(const UpxFileSpec& spec, uint32_t* upx0Address)
{
    // UPX method numbers 5 and 8 choose NRV2D and NRV2E. Any other number, including ones with no
    // NRV coding, is compressed with NRV2B.
    zeng::NrvMethod nrv = spec.method == 5 ? zeng::NrvMethod::k2d
                          : spec.method == 8 ? zeng::NrvMethod::k2e : zeng::NrvMethod::k2b;
    Bytes compressed = NrvCompress(nrv, spec.payload);
    // The cut happens after compressing, so the pack header's Adler-32 and size fields describe
    // the shortened block.
    if (spec.damageStream)
        compressed.resize(compressed.size() / 2);
    const uint32_t upx0 = 0x1000;
    // UPX0 has no file bytes and a virtual size of the payload rounded up to pages. UPX1 starts on
    // the next page; for the 48011-byte test payload that is 0xD000.
    const uint32_t upx0Size = RoundUp(static_cast<uint32_t>(spec.payload.size()), 0x1000);
    const uint32_t upx1 = upx0 + upx0Size;
    // Filler bytes of 0x90 ahead of the compressed block, so a reader has to find the block after
    // them.
    Bytes upx1Data(spec.junkBeforeData, 0x90);
    upx1Data.insert(upx1Data.end(), compressed.begin(), compressed.end());
    // The stub follows the compressed block; its bytes do not matter here.
    const uint8_t stub[] = {0x60, 0xBE, 0x00, 0x10, 0x40, 0x00, 0x8D, 0xBE, 0x00, 0xF0, 0xFF, 0xFF, 0x61, 0xE9};
    upx1Data.insert(upx1Data.end(), stub, stub + sizeof(stub));
    // Raw size is rounded to the 0x200 file alignment and virtual size to the page. .rsrc follows
    // UPX1 both in memory and in the file, where UPX1's data starts at 0x400, the end of the
    // headers.
    const uint32_t upx1Raw = RoundUp(static_cast<uint32_t>(upx1Data.size()), 0x200);
    const uint32_t upx1Size = RoundUp(upx1Raw, 0x1000);
    const uint32_t rsrc = upx1 + upx1Size;
    const uint32_t rsrcOffset = 0x400 + upx1Raw;
    std::vector<SectionSpec> sections = {
        {"UPX0", upx0, upx0Size, 0, 0},
        {"UPX1", upx1, upx1Size, 0x400, upx1Raw},
        {".rsrc", rsrc, 0x1000, rsrcOffset, 0x200},
    };
    // The image ends with the single .rsrc page and the file with its 0x200 raw bytes, so .rsrc is
    // the last page of the mapped image.
    Bytes file = BuildPe(sections, rsrc + 0x1000, rsrcOffset + 0x200);
    std::memcpy(&file[0x400], upx1Data.data(), upx1Data.size());
    std::memcpy(&file[rsrcOffset], "resource section", 16);
    if (spec.withPackHeader) {
        // The version text and the pack header end the header area.
        uint8_t* header = &file[0x3E0];
        // "3.96" with its terminator takes the five bytes before the header. Together with the 28
        // header bytes this spans 0x3DB to 0x3FB, below the UPX1 data at 0x400.
        std::memcpy(header - 5, "3.96", 5);
        std::memcpy(header, "UPX!", 4);
        header[4] = 13;  // version
        header[5] = 9;   // 32-bit Windows PE
        header[6] = spec.method;
        header[7] = 9;   // level
        // Adler-32 values seeded with 1, over the payload and over the block as written (cut when
        // damageStream is set).
        Put32(header + 8, zeng::Adler32(1, spec.payload.data(), static_cast<uint32_t>(spec.payload.size())));
        Put32(header + 12, zeng::Adler32(1, compressed.data(), static_cast<uint32_t>(compressed.size())));
        Put32(header + 16, static_cast<uint32_t>(spec.payload.size()));
        Put32(header + 20, static_cast<uint32_t>(compressed.size()));
        Put32(header + 24, static_cast<uint32_t>(file.size()));
    }
    *upx0Address = upx0;
    return file;
}

// Two ordinary sections of one page each, with 0x200 file bytes at 0x400 and at 0x600.
Bytes BuildPlainPe()
{
    std::vector<SectionSpec> sections = {
        {".text", 0x1000, 0x1000, 0x400, 0x200},
        {".data", 0x2000, 0x1000, 0x600, 0x200},
    };
    Bytes file = BuildPe(sections, 0x3000, 0x800);
    // The UPX! magic appears inside section data, not in the header area, and without a
    // terminator.
    std::memcpy(&file[0x400], "UPX! is only text here", 22);
    return file;
}

}  // namespace containers_test
