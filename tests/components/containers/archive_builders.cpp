// tests/components/containers/archive_builders.cpp
#include "components/containers/archive_builders.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#if defined(ZORVA_TEST_HAVE_ZLIB)
#include <zlib.h>
#endif

namespace containers_test {

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string ToString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Returns a new buffer holding a followed by b; neither input changes.
Bytes Concat(const Bytes& a, const Bytes& b)
{
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// The full standard antivirus test text never appears as one literal here; it exists only once the
// pieces are joined at run time.
std::string EicarText()
{
    std::string text = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$";
    text += "EICAR-STANDARD-";
    text += "ANTIVIRUS-TEST-";
    text += "FILE!$H+H*";
    return text;
}

std::string MarkerText()
{
    return "<<zorva-test-marker>>";
}

// An xorshift generator: the same length and seed always give the same bytes. Seed 0 starts from
// state 1, since a zero state would stay zero, and each byte is bits 7 to 14 of the state.
Bytes RandomBytes(uint32_t length, uint32_t seed)
{
    Bytes out(length);
    uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<uint8_t>(state >> 7);
    }
    return out;
}

// A linear congruential generator picks words until the length is reached, so the result is
// deterministic per seed. The last word may be cut, and a length of 0 gives no bytes.
Bytes TextBytes(uint32_t length, uint32_t seed)
{
    static const char* const kWords[] = {"scanner ", "archive ", "member ", "deflate ", "window ",
                                         "zorva ",   "block ",   "the ",    "of ",      "\r\n"};
    Bytes out;
    uint32_t state = seed + 7;
    while (out.size() < length) {
        state = state * 1103515245u + 12345u;
        const char* word = kWords[(state >> 16) % 10];
        out.insert(out.end(), word, word + std::strlen(word));
    }
    out.resize(length);
    return out;
}

// Bitwise reflected CRC-32, as zip and gzip use it, with the register preset to all ones and
// inverted at the end. For example, the text "123456789" gives 0xCBF43926.
uint32_t ReferenceCrc32(const Bytes& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

namespace {

// Packs bits least significant first into bytes. out holds only complete bytes, while bitBuffer
// and bitCount keep up to 7 pending bits, so AlignToByte must run before out is read as the whole
// stream.
struct BitWriter {
    Bytes out;
    uint32_t bitBuffer = 0;
    int bitCount = 0;

    // Writes the low count bits of value, lowest first, the order deflate uses for header and
    // extra-bit fields. Example: Put(1, 1) then Put(1, 2) leaves the pending bits 011.
    void Put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            bitBuffer |= ((value >> i) & 1u) << bitCount;
            if (++bitCount == 8) {
                out.push_back(static_cast<uint8_t>(bitBuffer));
                bitBuffer = 0;
                bitCount = 0;
            }
        }
    }

    // Huffman codes go most significant bit first.
    void PutCode(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            Put((code >> i) & 1u, 1);
    }

    // Pads with zero bits to the next byte boundary, and does nothing when already aligned.
    void AlignToByte()
    {
        if (bitCount != 0)
            Put(0, 8 - bitCount);
    }
};

// The deflate length bases and extra-bit counts for symbols 257 to 285, and the distance bases and
// extra-bit counts for distance codes 0 to 29.
const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed Huffman code. Symbols 0-143 take 8 bits from 0x30, 144-255 take 9 bits from 0x190,
// 256-279 take 7 bits from 0, and 280-287 take 8 bits from 0xC0. Example: 'A' (65) is the 8-bit
// code 0x71, and end-of-block 256 is seven zero bits.
void PutFixedSymbol(BitWriter* w, uint32_t symbol)
{
    if (symbol < 144)
        w->PutCode(0x30 + symbol, 8);
    else if (symbol < 256)
        w->PutCode(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w->PutCode(symbol - 256, 7);
    else
        w->PutCode(0xC0 + symbol - 280, 8);
}

// Takes the largest base not above the value for both length and distance, then writes the
// difference in that entry's extra bits. Example: length 20 picks base 19 (symbol 269) with two
// extra bits holding 1. It needs a length of 3 to 258 and a distance of 1 to 32768.
void PutMatch(BitWriter* w, uint32_t length, uint32_t distance)
{
    int i = 28;
    while (kLengthBase[i] > length)
        --i;
    // Length 258 always uses symbol 285, which has no extra bits.
    if (length == 258)
        i = 28;
    PutFixedSymbol(w, 257 + i);
    w->Put(length - kLengthBase[i], kLengthExtra[i]);
    int j = 29;
    while (kDistanceBase[j] > distance)
        --j;
    // Distance codes are sent as fixed 5-bit codes, most significant bit first.
    w->PutCode(j, 5);
    w->Put(distance - kDistanceBase[j], kDistanceExtra[j]);
}

}  // namespace

// One final fixed-Huffman block with greedy matching against the last position seen for each
// 3-byte sequence. Empty data gives just the header and end-of-block, which is the two bytes 03
// 00.
Bytes DeflateFixed(const Bytes& data)
{
    BitWriter w;
    w.Put(1, 1);  // final block
    w.Put(1, 2);  // fixed Huffman
    std::unordered_map<uint32_t, size_t> lastSeen;
    size_t i = 0;
    while (i < data.size()) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        if (i + 3 <= data.size()) {
            uint32_t key = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16);
            auto found = lastSeen.find(key);
            // A match may overlap the current position. Example: ten 'a' bytes give a literal 'a'
            // at 0, then at 1 a match of length 9 at distance 1.
            if (found != lastSeen.end() && i - found->second <= 32768) {
                size_t from = found->second;
                size_t length = 0;
                while (length < 258 && i + length < data.size() && data[from + length] == data[i + length])
                    ++length;
                if (length >= 3) {
                    bestLength = length;
                    bestDistance = i - from;
                }
            }
            // The key is moved to the newest position even when a match was found, so later
            // matches use the nearest copy.
            lastSeen[key] = i;
        }
        if (bestLength != 0) {
            PutMatch(&w, static_cast<uint32_t>(bestLength), static_cast<uint32_t>(bestDistance));
            // The positions inside the match are indexed too, except those too close to the end to
            // hold three bytes.
            for (size_t k = 1; k < bestLength && i + k + 3 <= data.size(); ++k)
                lastSeen[data[i + k] | (data[i + k + 1] << 8) | (data[i + k + 2] << 16)] = i + k;
            i += bestLength;
        } else {
            PutFixedSymbol(&w, data[i]);
            ++i;
        }
    }
    PutFixedSymbol(&w, 256);
    w.AlignToByte();
    return w.out;
}

// Writes stored blocks of at most blockLength bytes, each with a 3-bit header, byte alignment,
// then LEN and its complement. The do-while writes one empty final block for empty data.
// blockLength must be 1 to 65535 when the data is non-empty.
Bytes DeflateStored(const Bytes& data, uint32_t blockLength)
{
    BitWriter w;
    size_t at = 0;
    do {
        size_t length = std::min<size_t>(blockLength, data.size() - at);
        bool last = at + length == data.size();
        w.Put(last ? 1 : 0, 1);
        w.Put(0, 2);
        w.AlignToByte();
        // After alignment each 16-bit Put emits two whole bytes, low byte first.
        w.Put(static_cast<uint32_t>(length), 16);
        w.Put(static_cast<uint32_t>(length) ^ 0xFFFF, 16);
        w.out.insert(w.out.end(), data.begin() + at, data.begin() + at + length);
        at += length;
    } while (at < data.size());
    return w.out;
}

// Encodes zeroLength zeros without building them: one literal zero, then length-258 matches at
// distance 1 that copy it, then the tail as literals. The header (3 bits), the literal (8 bits)
// and a 258 match (13 bits) make 24 bits, which lands on a byte boundary.
Bytes DeflateZerosThen(uint64_t zeroLength, const Bytes& tail)
{
    BitWriter w;
    w.Put(1, 1);  // final block
    w.Put(1, 2);  // fixed Huffman
    uint64_t left = zeroLength;
    if (left > 0) {
        PutFixedSymbol(&w, 0);
        --left;
    }
    // After the block header, one literal and one match the stream is at a
    // byte boundary, and every 8 further matches (104 bits) are the same 13 bytes.
    if (left >= 258) {
        PutMatch(&w, 258, 1);
        left -= 258;
    }
    // Groups are copied only when the stream is byte-aligned, which holds once the literal and the
    // first match are both written. Example: 3000 zeros give 1 literal, 1 match, 1 group (2064
    // bytes), 2 more matches and a final match of 161.
    if (w.bitCount == 0 && left >= 8 * 258) {
        BitWriter group;
        for (int i = 0; i < 8; ++i)
            PutMatch(&group, 258, 1);
        const uint64_t groups = left / (8 * 258);
        // Reserves the whole group area up front, so a multi-gigabyte zero run does not regrow the
        // buffer many times.
        w.out.reserve(w.out.size() + groups * group.out.size() + tail.size() * 2 + 64);
        for (uint64_t i = 0; i < groups; ++i)
            w.out.insert(w.out.end(), group.out.begin(), group.out.end());
        left -= groups * 8 * 258;
    }
    for (; left >= 258; left -= 258)
        PutMatch(&w, 258, 1);
    // zeroLength > left proves a zero was already output for distance 1 to copy. With 2 zeros,
    // left is 1 after the literal, so it goes out as a literal.
    if (left >= 3 && zeroLength > left)
        PutMatch(&w, static_cast<uint32_t>(left), 1);
    else
        for (uint64_t i = 0; i < left; ++i)
            PutFixedSymbol(&w, 0);
    for (uint8_t byte : tail)
        PutFixedSymbol(&w, byte);
    PutFixedSymbol(&w, 256);
    w.AlignToByte();
    return w.out;
}

bool HaveZlib()
{
#if defined(ZORVA_TEST_HAVE_ZLIB)
    return true;
#else
    return false;
#endif
}

// Raw deflate (window bits -15, so no zlib header or trailer) at level 9, done in one Z_FINISH
// call into a buffer of deflateBound + 16 bytes and trimmed to total_out. Without zlib it falls
// back to DeflateFixed, so callers always get a raw deflate stream.
Bytes DeflateBest(const Bytes& data)
{
#if defined(ZORVA_TEST_HAVE_ZLIB)
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, data.size()) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
#else
    return DeflateFixed(data);
#endif
}

namespace {

// Put16, Put32 and Put64 append values little-endian, the byte order zip, gzip and the tar
// builder's callers read.
void Put16(Bytes* out, uint32_t value)
{
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes* out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(Bytes* out, uint64_t value)
{
    Put32(out, static_cast<uint32_t>(value));
    Put32(out, static_cast<uint32_t>(value >> 32));
}

void Append(Bytes* out, const std::string& text)
{
    out->insert(out->end(), text.begin(), text.end());
}

}  // namespace

// Writes the prefix, then a local header and data for each entry, the central directory and the
// end records. All stored offsets count from the end of the prefix, so the prefix shifts the
// archive without changing them.
Bytes BuildZip(const std::vector<ZipEntrySpec>& entries, const ZipOptions& options)
{
    Bytes out = options.prefix;
    struct Written {
        uint32_t localOffset;
        uint32_t crc;
        uint32_t compressedLength;
        uint64_t size;
    };
    std::vector<Written> written;
    for (const auto& entry : entries) {
        // Each entry adds exactly one record, so written is indexed like entries. An entry naming
        // an earlier index gets no local header, and its directory entry points at that earlier
        // data.
        if (entry.sameDataAs >= 0) {
            written.push_back(written[entry.sameDataAs]);
            continue;
        }
        // Explicit compressed bytes win. Otherwise method 8 is deflated here, and any other method
        // stores the data as given.
        Bytes encoded = entry.compressed ? *entry.compressed : (entry.method == 8 ? DeflateBest(entry.data) : entry.data);
        Written w{};
        w.localOffset = static_cast<uint32_t>(out.size() - options.prefix.size());
        // The crc and declaredSize overrides let a header disagree with the real data; by default
        // both come from the data.
        w.crc = entry.crc ? *entry.crc : ReferenceCrc32(entry.data);
        w.compressedLength = static_cast<uint32_t>(encoded.size());
        w.size = entry.declaredSize ? *entry.declaredSize : entry.data.size();
        // The damaged signature differs only in its first stored byte.
        Put32(&out, entry.damagedLocalHeader ? 0x04034B51 : 0x04034B50);
        Put16(&out, 20);
        Put16(&out, entry.flags);
        Put16(&out, entry.method);
        Put16(&out, 0x6000);
        Put16(&out, 0x4A21);
        Put32(&out, w.crc);
        // With zip64, both 32-bit size fields hold 0xFFFFFFFF, and a 20-byte extra field (tag 1,
        // length 16) carries the size then the compressed size.
        Put32(&out, options.zip64 ? 0xFFFFFFFF : w.compressedLength);
        Put32(&out, options.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(w.size));
        Put16(&out, static_cast<uint32_t>(entry.name.size()));
        Put16(&out, options.zip64 ? 20 : 0);
        Append(&out, entry.name);
        if (options.zip64) {
            Put16(&out, 1);
            Put16(&out, 16);
            Put64(&out, w.size);
            Put64(&out, w.compressedLength);
        }
        out.insert(out.end(), encoded.begin(), encoded.end());
        written.push_back(w);
    }
    // This offset counts from the end of the prefix, like the local offsets.
    uint64_t directoryOffset = out.size() - options.prefix.size();
    size_t directoryStart = out.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const Written& w = written[i];
        Put32(&out, 0x02014B50);
        Put16(&out, 20);
        Put16(&out, 20);
        Put16(&out, entry.flags);
        Put16(&out, entry.method);
        Put16(&out, 0x6000);
        Put16(&out, 0x4A21);
        Put32(&out, w.crc);
        Put32(&out, options.zip64 ? 0xFFFFFFFF : w.compressedLength);
        Put32(&out, options.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(w.size));
        Put16(&out, static_cast<uint32_t>(entry.name.size()));
        // The central zip64 extra is 28 bytes: a 4-byte tag and length, plus size, compressed size
        // and local offset at 8 bytes each.
        Put16(&out, options.zip64 ? 28 : 0);
        Put16(&out, 0);
        Put16(&out, 0);
        Put16(&out, 0);
        Put32(&out, 0);
        Put32(&out, options.zip64 ? 0xFFFFFFFF : w.localOffset);
        Append(&out, entry.name);
        if (options.zip64) {
            Put16(&out, 1);
            Put16(&out, 24);
            Put64(&out, w.size);
            Put64(&out, w.compressedLength);
            Put64(&out, w.localOffset);
        }
    }
    uint64_t directoryLength = out.size() - directoryStart;
    // withoutEnd returns just after the central directory, with no end record of either kind.
    if (options.withoutEnd)
        return out;
    // The zip64 end record (44 bytes after its size field) and its locator, which holds the
    // record's offset and a disk total of 1, come before the classic end record. That record then
    // carries 0xFFFF and 0xFFFFFFFF markers in place of counts and offsets.
    if (options.zip64) {
        uint64_t recordOffset = out.size() - options.prefix.size();
        Put32(&out, 0x06064B50);
        Put64(&out, 44);
        Put16(&out, 45);
        Put16(&out, 45);
        Put32(&out, options.thisDisk);
        Put32(&out, options.directoryDisk);
        Put64(&out, entries.size());
        Put64(&out, entries.size());
        Put64(&out, directoryLength);
        Put64(&out, directoryOffset);
        Put32(&out, 0x07064B50);
        Put32(&out, 0);
        Put64(&out, recordOffset);
        Put32(&out, 1);
    }
    Put32(&out, 0x06054B50);
    Put16(&out, options.zip64 ? 0xFFFF : options.thisDisk);
    Put16(&out, options.zip64 ? 0xFFFF : options.directoryDisk);
    Put16(&out, options.zip64 ? 0xFFFF : static_cast<uint32_t>(entries.size()));
    Put16(&out, options.zip64 ? 0xFFFF : static_cast<uint32_t>(entries.size()));
    Put32(&out, options.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(directoryLength));
    Put32(&out, options.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(directoryOffset));
    // The comment length and text close the archive; an empty comment writes a length of 0.
    Put16(&out, static_cast<uint32_t>(options.comment.size()));
    Append(&out, options.comment);
    return out;
}

// A 10-byte header with the name flag set only when a name is given, the zero-terminated name, raw
// deflate data, then the CRC (low bit flipped when damageCrc) and the size modulo 2^32.
Bytes BuildGzip(const Bytes& data, const std::string& storedName, bool damageCrc)
{
    Bytes out = {0x1F, 0x8B, 8, static_cast<uint8_t>(storedName.empty() ? 0 : 0x08), 0, 0, 0, 0, 0, 3};
    if (!storedName.empty()) {
        Append(&out, storedName);
        out.push_back(0);
    }
    Bytes encoded = DeflateBest(data);
    out.insert(out.end(), encoded.begin(), encoded.end());
    Put32(&out, ReferenceCrc32(data) ^ (damageCrc ? 1u : 0u));
    Put32(&out, static_cast<uint32_t>(data.size()));
    return out;
}

namespace {

// CRC-32 register (before the final inversion) after `count` zero bytes:
// the register update for a zero byte is linear, so it is applied as a
// matrix over GF(2) raised to the power `count` by squaring.
uint32_t MatrixTimes(const uint32_t* matrix, uint32_t vector)
{
    // Multiplies the matrix by the vector over GF(2): row i is XORed in for each set bit i. A zero
    // vector gives 0.
    uint32_t sum = 0;
    for (int i = 0; vector != 0; ++i, vector >>= 1)
        if (vector & 1)
            sum ^= matrix[i];
    return sum;
}

// step starts as the operator for one zero bit: bit 0 maps to the polynomial, and bit i to bit i -
// 1. Three squarings make it one byte. The loop then applies the powers selected by the bits of
// count, so count 5 (101b) applies the 1-byte and 4-byte operators, and count 0 returns crc
// unchanged.
uint32_t CrcRegisterAfterZeros(uint32_t crc, uint64_t count)
{
    uint32_t step[32];  // one zero bit
    step[0] = 0xEDB88320u;
    for (int i = 1; i < 32; ++i)
        step[i] = 1u << (i - 1);
    uint32_t power[32];
    // Square three times: one zero byte.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 32; ++i)
            power[i] = MatrixTimes(step, step[i]);
        std::memcpy(step, power, sizeof(step));
    }
    for (; count != 0; count >>= 1) {
        if (count & 1)
            crc = MatrixTimes(step, crc);
        for (int i = 0; i < 32; ++i)
            power[i] = MatrixTimes(step, step[i]);
        std::memcpy(step, power, sizeof(step));
    }
    return crc;
}

}  // namespace

// A gzip stream of zeroLength zeros then tail, with no name. The CRC jumps over the zeros with the
// matrix power, runs bitwise over the tail and is inverted once. The size field keeps only the low
// 32 bits, so 5 GiB of zeros store 1 GiB plus the tail length.
Bytes BuildGzipOfZerosThen(uint64_t zeroLength, const Bytes& tail)
{
    Bytes out = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    Bytes encoded = DeflateZerosThen(zeroLength, tail);
    out.insert(out.end(), encoded.begin(), encoded.end());
    uint32_t crc = CrcRegisterAfterZeros(0xFFFFFFFFu, zeroLength);
    for (uint8_t byte : tail) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    Put32(&out, ~crc);
    Put32(&out, static_cast<uint32_t>(zeroLength + tail.size()));
    return out;
}

namespace {

// Writes width - 1 zero-padded octal digits and a terminating zero; higher digits of a larger
// value are lost. Example: width 8 and 0644 give "0000644" plus a zero byte.
void PutOctal(uint8_t* field, uint32_t width, uint64_t value)
{
    // width - 1 digits and a terminating zero.
    for (int i = static_cast<int>(width) - 2; i >= 0; --i) {
        field[i] = static_cast<uint8_t>('0' + (value & 7));
        value >>= 3;
    }
    field[width - 1] = 0;
}

}  // namespace

// Each entry gets a 512-byte ustar header and its data padded to a 512 multiple. Example: 700 data
// bytes take 512 + 1024 bytes. endBlocks appends two zero blocks.
Bytes BuildTar(const std::vector<TarEntrySpec>& entries, bool endBlocks)
{
    Bytes out;
    for (const auto& entry : entries) {
        uint8_t header[512] = {};
        // Names longer than 100 bytes and prefixes longer than 155 are cut, with no terminator
        // when they fill the field.
        std::memcpy(header, entry.name.data(), std::min<size_t>(entry.name.size(), 100));
        PutOctal(header + 100, 8, 0644);
        PutOctal(header + 108, 8, 0);
        PutOctal(header + 116, 8, 0);
        PutOctal(header + 124, 12, entry.data.size());
        PutOctal(header + 136, 12, 0);
        header[156] = static_cast<uint8_t>(entry.type);
        // "ustar" is copied with its terminating zero, 6 bytes, then the 2-byte version "00".
        std::memcpy(header + 257, "ustar", 6);
        std::memcpy(header + 263, "00", 2);
        std::memcpy(header + 345, entry.prefix.data(), std::min<size_t>(entry.prefix.size(), 155));
        // The checksum is summed with its own field as eight blanks. It is written as six digits
        // and a zero, then header[155] becomes a blank. damageChecksum adds 1 to the stored value.
        std::memset(header + 148, ' ', 8);
        uint32_t sum = 0;
        for (uint8_t byte : header)
            sum += byte;
        PutOctal(header + 148, 7, sum + (entry.damageChecksum ? 1 : 0));
        header[155] = ' ';
        out.insert(out.end(), header, header + 512);
        out.insert(out.end(), entry.data.begin(), entry.data.end());
        out.resize((out.size() + 511) / 512 * 512, 0);
    }
    if (endBlocks)
        out.resize(out.size() + 1024, 0);
    return out;
}

// Standard alphabet with '=' padding. A CRLF is added after any group that brings the column to
// lineLength or more, so lines can run up to 3 characters longer when lineLength is not a multiple
// of 4; 0 means one unbroken line. Example: "Ma" gives "TWE=".
std::string Base64(const Bytes& data, size_t lineLength)
{
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t column = 0;
    for (size_t i = 0; i < data.size(); i += 3) {
        uint32_t n = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < data.size())
            n |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < data.size())
            n |= data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < data.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? kAlphabet[n & 63] : '=';
        column += 4;
        if (lineLength != 0 && column >= lineLength) {
            out += "\r\n";
            column = 0;
        }
    }
    return out;
}

// Lines carry up to 45 bytes: a length character, then 4 characters per 3 bytes, each value + 32
// and zero written as '`'. A count-0 line ends the body before "end". lostBlanks writes zero as a
// blank and trims trailing blanks. Example: "Cat" gives "#0V%T".
std::string Uuencode(const Bytes& data, const std::string& name, bool lostBlanks)
{
    auto put = [lostBlanks](uint32_t value) { return static_cast<char>(value == 0 ? (lostBlanks ? ' ' : '`') : value + 32); };
    std::string out = "begin 644 " + name + "\r\n";
    for (size_t at = 0;;) {
        const size_t count = std::min<size_t>(45, data.size() - at);
        std::string line(1, put(static_cast<uint32_t>(count)));
        for (size_t i = 0; i < count; i += 3) {
            uint32_t bits = 0;
            for (size_t k = 0; k < 3; ++k)
                bits = bits << 8 | (i + k < count ? data[at + i + k] : 0);
            for (int k = 3; k >= 0; --k)
                line += put((bits >> (6 * k)) & 63);
        }
        if (lostBlanks)
            line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\r\n";
        if (count == 0)
            break;
        at += count;
    }
    return out + "end\r\n";
}

// A multipart message with boundary "sep": one plain text part, then one attachment whose name
// appears in both the type and the disposition headers. The encoding header and the body are
// inserted verbatim, then the closing boundary.
std::string MailWithAttachmentText(const std::string& attachmentName, const std::string& encoding,
                                   const std::string& encodedBody)
{
    return "From: sender@example.org\r\n"
           "To: user@example.org\r\n"
           "Subject: test\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"sep\"\r\n"
           "\r\n"
           "--sep\r\n"
           "Content-Type: text/plain\r\n"
           "\r\n"
           "See the attachment.\r\n"
           "--sep\r\n"
           "Content-Type: application/octet-stream; name=\"" + attachmentName + "\"\r\n"
           "Content-Transfer-Encoding: " + encoding + "\r\n"
           "Content-Disposition: attachment; filename=\"" + attachmentName + "\"\r\n"
           "\r\n" + encodedBody + "\r\n"
           "--sep--\r\n";
}

// Encodes the attachment as base64 using Base64's line-length default and wraps it with
// MailWithAttachmentText.
Bytes BuildMailWithAttachment(const std::string& attachmentName, const Bytes& attachment)
{
    return ToBytes(MailWithAttachmentText(attachmentName, "base64", Base64(attachment)));
}

}  // namespace containers_test
