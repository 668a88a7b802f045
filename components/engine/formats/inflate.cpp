// components/engine/formats/inflate.cpp
// Decoding works symbol by symbol, so output can stop anywhere: a match that
// does not fit into the caller's buffer is remembered and finished by the next
// call. Codes are looked up in two steps: codes up to kFastBits long through a
// direct table indexed by the next input bits, longer codes by comparing the
// bit-reversed input against the largest code of each length (canonical
// Huffman codes of one length are consecutive numbers).
#include "components/engine/formats/inflate.h"

namespace zeng {

namespace {

// Decompresses a raw DEFLATE stream from a byte range, keeping all state in one Inflater so
// InflateRead can be called again and again with buffers of any size. Compressed bytes pass from
// the source through a 4 KiB input buffer into a 64-bit bit buffer that is read from its low end.
// StartBlock reads each block header and builds the fixed or dynamic tables. DecodeHuffman turns
// symbols into literals or a pending match, and InflateRead drains matches and stored bytes into
// the caller's buffer while mirroring every output byte into a 32 KiB ring window. CreateInflater
// must come first, and RewindInflater resets the state to the first compressed byte.
constexpr uint32_t kWindowSize = 32768;
// Compressed bytes are loaded from the source in chunks of this size; the last chunk of the range
// may be shorter.
constexpr uint32_t kInputBufferSize = 4096;
// Codes of at most 9 bits resolve with one lookup in the fast table, which then has 512 entries.
constexpr int kFastBits = 9;
constexpr uint32_t kFastSize = 1u << kFastBits;
// DEFLATE code lengths run from 1 to 15; a length of 0 marks a symbol without a code.
constexpr int kMaxCodeLength = 15;
// The fixed literal/length alphabet has 288 symbols, the largest alphabet any table here holds.
constexpr uint32_t kMaxSymbols = 288;

// For each length L, firstCode and firstSymbol give the first canonical code and its index in the
// code-ordered arrays, so a code c of length L sits in slot c - firstCode[L] + firstSymbol[L].
// maxCode[L] is one past the last code of length L, shifted up to 16 bits, so a left-aligned
// 16-bit key compares against it directly.
struct HuffmanTable {
    uint16_t fast[kFastSize];         // (length << 9) | symbol; 0 = longer code
    uint16_t firstCode[kMaxCodeLength + 1];
    uint16_t firstSymbol[kMaxCodeLength + 1];
    uint32_t maxCode[kMaxCodeLength + 2];  // left-aligned to 16 bits, exclusive
    uint8_t length[kMaxSymbols];       // by code order
    uint16_t symbol[kMaxSymbols];      // by code order
};

enum class State : uint8_t { kBlockHeader, kStored, kHuffman, kDone, kFailed };

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// DEFLATE sends Huffman codes starting with their most significant bit, but the bit buffer hands
// out bits from its low end, so codes are reversed to match. Example: value 0b110 with count 3
// gives 0b011.
uint32_t ReverseBits(uint32_t value, int count)
{
    uint32_t result = 0;
    for (int i = 0; i < count; ++i) {
        result = (result << 1) | (value & 1);
        value >>= 1;
    }
    return result;
}

// Builds the decoding table of a canonical code from its code lengths. False
// when the lengths over-subscribe the code space. An incomplete code is
// accepted; a bit sequence that matches no code fails when it is decoded.
bool BuildTable(HuffmanTable* table, const uint8_t* lengths, uint32_t count)
{
    uint32_t lengthCount[kMaxCodeLength + 1] = {};
    uint32_t nextCode[kMaxCodeLength + 1] = {};
    __builtin_memset(table->fast, 0, sizeof(table->fast));
    for (uint32_t i = 0; i < count; ++i)
        ++lengthCount[lengths[i]];
    // Symbols of length 0 have no code and must not take code space from the length-1 codes.
    lengthCount[0] = 0;
    uint32_t code = 0;
    uint32_t symbolIndex = 0;
    // Example, the fixed literal code: length 7 starts at code 0 and holds 24 codes, then (0 + 24)
    // << 1 = 48 starts 152 codes of length 8, then (48 + 152) << 1 = 400 starts 112 codes of
    // length 9, whose last code 511 still fits in 9 bits.
    for (int bits = 1; bits <= kMaxCodeLength; ++bits) {
        nextCode[bits] = code;
        table->firstCode[bits] = static_cast<uint16_t>(code);
        table->firstSymbol[bits] = static_cast<uint16_t>(symbolIndex);
        code += lengthCount[bits];
        // Over-subscription test: the last code of this length, code - 1, must still fit in `bits`
        // bits.
        if (lengthCount[bits] != 0 && code - 1 >= (1u << bits))
            return false;
        // For a length with no codes this equals the previous length's bound, so the search in
        // DecodeSymbol steps past it.
        table->maxCode[bits] = code << (16 - bits);
        // Codes of the next length continue from here with one more bit appended.
        code <<= 1;
        symbolIndex += lengthCount[bits];
    }
    // A bound above every 16-bit key.
    table->maxCode[kMaxCodeLength + 1] = 0x10000;
    for (uint32_t i = 0; i < count; ++i) {
        int bits = lengths[i];
        if (bits == 0)
            continue;
        // nextCode steps through the codes of this length as symbols appear in order, which is how
        // canonical codes are assigned; its distance from firstCode is the symbol's rank within
        // its length.
        uint32_t slot = nextCode[bits] - table->firstCode[bits] + table->firstSymbol[bits];
        table->length[slot] = static_cast<uint8_t>(bits);
        table->symbol[slot] = static_cast<uint16_t>(i);
        if (bits <= kFastBits) {
            uint16_t entry = static_cast<uint16_t>((bits << 9) | i);
            // Every fast index whose low `bits` bits equal the reversed code maps to this entry,
            // because the higher bits belong to later input. Example: a 7-bit code fills 512 / 128
            // = 4 entries, one every 128.
            for (uint32_t j = ReverseBits(nextCode[bits], bits); j < kFastSize; j += 1u << bits)
                table->fast[j] = entry;
        }
        ++nextCode[bits];
    }
    return true;
}

}  // namespace

struct Inflater {
    ByteSource source;
    uint64_t startOffset;
    uint64_t endOffset;
    uint64_t fetchOffset;  // next source byte to load into inputBuffer
    uint8_t inputBuffer[kInputBufferSize];
    // inputPosition to inputLength is the unread part of inputBuffer; when the two are equal the
    // buffer must be refilled.
    uint32_t inputPosition;
    uint32_t inputLength;
    // Bits are consumed from the low end, and bitCount says how many of them are valid.
    uint64_t bitBuffer;
    uint32_t bitCount;
    uint64_t bytesIntoBits;  // source bytes moved into the bit buffer so far

    uint8_t window[kWindowSize];
    // Where the next output byte goes in the ring window; it wraps at 32768.
    uint32_t windowPosition;
    // Bytes produced since the last rewind; no match distance may exceed it.
    uint64_t totalOut;

    State state;
    // Taken from the current block's header; when that block's end-of-block arrives, StartBlock
    // moves to kDone instead of reading another header.
    bool finalBlock;
    uint32_t storedRemaining;
    // A match still to be copied; nonzero from a decoded length/distance pair until its copy ends,
    // which can span several InflateRead calls.
    uint32_t copyLength;
    uint32_t copyDistance;
    InflateError error;

    // While a dynamic header is read, the literal table also holds the code-length code.
    HuffmanTable literals;
    HuffmanTable distances;
};

namespace {

void Fail(Inflater* z, InflateError error)
{
    // Only the first error is kept, so a read failure that later shows up as truncation is still
    // reported as kInflateReadError.
    if (z->state != State::kFailed) {
        z->state = State::kFailed;
        z->error = error;
    }
}

// Next input byte into *value; false at the end of the range or on a read error.
bool FetchByte(Inflater* z, uint8_t* value)
{
    if (z->inputPosition == z->inputLength) {
        if (z->fetchOffset >= z->endOffset)
            return false;
        uint64_t left = z->endOffset - z->fetchOffset;
        uint32_t want = left < kInputBufferSize ? static_cast<uint32_t>(left) : kInputBufferSize;
        int32_t got = z->source.readAt(z->source.context, z->fetchOffset, z->inputBuffer, want);
        // A read of zero bytes ends the data without an error, while a negative count also fails
        // the inflater. Either way the range is cut at this offset, so later calls return false
        // without reading again.
        if (got <= 0) {
            if (got < 0)
                Fail(z, kInflateReadError);
            z->endOffset = z->fetchOffset;  // the source is shorter than the range
            return false;
        }
        z->fetchOffset += static_cast<uint32_t>(got);
        z->inputPosition = 0;
        z->inputLength = static_cast<uint32_t>(got);
    }
    *value = z->inputBuffer[z->inputPosition++];
    return true;
}

void FillBits(Inflater* z)
{
    uint8_t byte;
    // Stopping at 56 means one more byte always fits in 64 bits; after the loop the buffer holds
    // 57 to 64 bits unless the input ran out.
    while (z->bitCount <= 56 && FetchByte(z, &byte)) {
        z->bitBuffer |= static_cast<uint64_t>(byte) << z->bitCount;
        z->bitCount += 8;
        ++z->bytesIntoBits;
    }
}

// Reads `count` bits (at most 32); false when the input has ended.
bool TakeBits(Inflater* z, int count, uint32_t* value)
{
    if (z->bitCount < static_cast<uint32_t>(count))
        FillBits(z);
    // If there are still too few bits after a fill, the input range has ended.
    if (z->bitCount < static_cast<uint32_t>(count)) {
        Fail(z, kInflateTruncated);
        return false;
    }
    *value = static_cast<uint32_t>(z->bitBuffer & ((1ull << count) - 1));
    z->bitBuffer >>= count;
    z->bitCount -= static_cast<uint32_t>(count);
    return true;
}

// Decodes one symbol; -1 on bad data or truncated input (the inflater has failed).
int32_t DecodeSymbol(Inflater* z, const HuffmanTable& table)
{
    // 16 bits cover the longest code of 15 bits, so one fill is enough for any lookup.
    if (z->bitCount < 16)
        FillBits(z);
    // Missing bits past the end of the input read as zeros; a code that
    // needs them is reported as truncated below.
    uint32_t entry = table.fast[z->bitBuffer & (kFastSize - 1)];
    uint32_t bits;
    uint32_t symbol;
    if (entry != 0) {
        bits = entry >> 9;
        symbol = entry & 0x1FF;
    } else {
        // Takes 16 bits in code order, left-aligned, so a code of any length can be compared
        // against maxCode.
        uint32_t key = ReverseBits(static_cast<uint32_t>(z->bitBuffer & 0xFFFF), 16);
        uint32_t length = kFastBits + 1;
        // Finds the shortest length whose bound exceeds the key; an empty fast entry has already
        // ruled out lengths up to kFastBits.
        while (length <= kMaxCodeLength && key >= table.maxCode[length])
            ++length;
        if (length > kMaxCodeLength) {
            // With fewer than 16 real bits, the zero padding may be why nothing matched, so that
            // case counts as truncation.
            Fail(z, z->bitCount < 16 ? kInflateTruncated : kInflateBadData);
            return -1;
        }
        // The top `length` bits of the key are the code, which is turned into its code-ordered
        // slot.
        uint32_t slot = (key >> (16 - length)) - table.firstCode[length] + table.firstSymbol[length];
        if (slot >= kMaxSymbols || table.length[slot] != length) {
            Fail(z, kInflateBadData);
            return -1;
        }
        bits = length;
        symbol = table.symbol[slot];
    }
    // A fast-table hit can also rest on padding bits, so it is checked here against the real bit
    // count.
    if (bits > z->bitCount) {
        Fail(z, kInflateTruncated);
        return -1;
    }
    z->bitBuffer >>= bits;
    z->bitCount -= bits;
    return static_cast<int32_t>(symbol);
}

// The fixed code of block type 1: literals 0-143 take 8 bits, 144-255 take 9, 256-279 take 7,
// 280-287 take 8, and all 30 distance codes take 5. It is rebuilt for every fixed block because a
// dynamic block may have overwritten the tables.
bool BuildFixedTables(Inflater* z)
{
    uint8_t lengths[kMaxSymbols];
    uint32_t i = 0;
    for (; i < 144; ++i)
        lengths[i] = 8;
    for (; i < 256; ++i)
        lengths[i] = 9;
    for (; i < 280; ++i)
        lengths[i] = 7;
    for (; i < 288; ++i)
        lengths[i] = 8;
    if (!BuildTable(&z->literals, lengths, kMaxSymbols))
        return false;
    for (i = 0; i < 30; ++i)
        lengths[i] = 5;
    return BuildTable(&z->distances, lengths, 30);
}

bool ReadDynamicTables(Inflater* z)
{
    uint32_t literalCount, distanceCount, codeLengthCount;
    // HLIT, HDIST and HCLEN take five, five and four bits and are biased by 257, 1 and 4.
    if (!TakeBits(z, 5, &literalCount) || !TakeBits(z, 5, &distanceCount) || !TakeBits(z, 4, &codeLengthCount))
        return false;
    literalCount += 257;
    distanceCount += 1;
    codeLengthCount += 4;
    // Five bits allow up to 288 literal codes and 32 distance codes, but only 286 and 30 are
    // defined.
    if (literalCount > 286 || distanceCount > 30) {
        Fail(z, kInflateBadData);
        return false;
    }
    uint8_t codeLengthLengths[19] = {};
    for (uint32_t i = 0; i < codeLengthCount; ++i) {
        uint32_t value;
        if (!TakeBits(z, 3, &value))
            return false;
        // Code-length code lengths arrive in a fixed permuted order, and those not sent stay 0.
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(value);
    }
    // The code-length code is decoded with the literal table's storage, which
    // is rebuilt right after.
    if (!BuildTable(&z->literals, codeLengthLengths, 19)) {
        Fail(z, kInflateBadData);
        return false;
    }
    // Literal and distance lengths are read as one sequence, so a repeat may run from the literal
    // lengths on into the distance lengths.
    uint8_t lengths[286 + 30];
    uint32_t total = literalCount + distanceCount;
    uint32_t filled = 0;
    while (filled < total) {
        int32_t symbol = DecodeSymbol(z, z->literals);
        if (symbol < 0)
            return false;
        uint32_t repeat = 0;
        uint8_t value = 0;
        uint32_t extra;
        if (symbol < 16) {
            lengths[filled++] = static_cast<uint8_t>(symbol);
            continue;
        }
        if (symbol == 16) {
            // Symbol 16 repeats the previous length, and the first entry has none.
            if (filled == 0) {
                Fail(z, kInflateBadData);
                return false;
            }
            if (!TakeBits(z, 2, &extra))
                return false;
            // Symbol 16 repeats 3-6 times, 17 writes 3-10 zeros and 18 writes 11-138 zeros; for
            // example, 18 with extra bits 127 gives 138 zeros.
            repeat = 3 + extra;
            value = lengths[filled - 1];
        } else if (symbol == 17) {
            if (!TakeBits(z, 3, &extra))
                return false;
            repeat = 3 + extra;
        } else if (symbol == 18) {
            if (!TakeBits(z, 7, &extra))
                return false;
            repeat = 11 + extra;
        } else {
            Fail(z, kInflateBadData);
            return false;
        }
        // A repeat may not run past the declared total.
        if (repeat > total - filled) {
            Fail(z, kInflateBadData);
            return false;
        }
        for (uint32_t i = 0; i < repeat; ++i)
            lengths[filled++] = value;
    }
    // Without a code for end-of-block the block could never end.
    if (lengths[256] == 0 || !BuildTable(&z->literals, lengths, literalCount) ||
        !BuildTable(&z->distances, lengths + literalCount, distanceCount)) {
        Fail(z, kInflateBadData);
        return false;
    }
    return true;
}

bool StartBlock(Inflater* z)
{
    // The block just ended was marked final, so the stream is complete.
    if (z->finalBlock) {
        z->state = State::kDone;
        return true;
    }
    uint32_t header;
    if (!TakeBits(z, 3, &header))
        return false;
    // Bit 0 is BFINAL and bits 1-2 give the block type; type 3 is reserved.
    z->finalBlock = (header & 1) != 0;
    switch (header >> 1) {
    case 0: {
        // Stored: skip to a byte boundary, then LEN and its complement.
        z->bitBuffer >>= z->bitCount & 7;
        // Dropping bitCount mod 8 bits aligns the input, because bytes enter the buffer whole and
        // the remainder is exactly the unread tail of the current byte.
        z->bitCount &= ~7u;
        uint32_t length, complement;
        if (!TakeBits(z, 16, &length) || !TakeBits(z, 16, &complement))
            return false;
        // LEN must equal the one's complement of NLEN.
        if ((length ^ 0xFFFF) != complement) {
            Fail(z, kInflateBadData);
            return false;
        }
        z->storedRemaining = length;
        z->state = State::kStored;
        return true;
    }
    case 1:
        if (!BuildFixedTables(z)) {
            Fail(z, kInflateBadData);
            return false;
        }
        z->state = State::kHuffman;
        return true;
    case 2:
        if (!ReadDynamicTables(z))
            return false;
        z->state = State::kHuffman;
        return true;
    default:
        Fail(z, kInflateBadData);
        return false;
    }
}

// Each output byte is also stored in the window so that a later match can copy it; the mask wraps
// the position because 32768 is a power of two.
inline void Emit(Inflater* z, uint8_t* out, uint32_t* produced, uint8_t value)
{
    out[(*produced)++] = value;
    z->window[z->windowPosition] = value;
    z->windowPosition = (z->windowPosition + 1) & (kWindowSize - 1);
    ++z->totalOut;
}

// Decodes one literal/length symbol (and its distance); false on failure or
// at the end of the block (state changed).
bool DecodeHuffman(Inflater* z, uint8_t* out, uint32_t* produced)
{
    int32_t symbol = DecodeSymbol(z, z->literals);
    if (symbol < 0)
        return false;
    if (symbol < 256) {
        Emit(z, out, produced, static_cast<uint8_t>(symbol));
        return true;
    }
    // End-of-block: the next step of InflateRead reads the following block header.
    if (symbol == 256) {
        z->state = State::kBlockHeader;
        return true;
    }
    // Symbols 257-285 are lengths, while 286 and 287 exist only in the fixed code and are invalid.
    // Example: symbol 266 is index 9, base 13 with one extra bit, which gives length 13 or 14.
    uint32_t index = static_cast<uint32_t>(symbol - 257);
    if (index >= 29) {
        Fail(z, kInflateBadData);
        return false;
    }
    uint32_t extra = 0;
    if (kLengthExtra[index] != 0 && !TakeBits(z, kLengthExtra[index], &extra))
        return false;
    uint32_t length = kLengthBase[index] + extra;
    int32_t distanceSymbol = DecodeSymbol(z, z->distances);
    if (distanceSymbol < 0)
        return false;
    // Distance symbols 30 and 31 can be coded in the fixed code but are undefined.
    if (distanceSymbol >= 30) {
        Fail(z, kInflateBadData);
        return false;
    }
    extra = 0;
    if (kDistanceExtra[distanceSymbol] != 0 && !TakeBits(z, kDistanceExtra[distanceSymbol], &extra))
        return false;
    uint32_t distance = kDistanceBase[distanceSymbol] + extra;
    // A match may not reach back before the first output byte, which also keeps window bytes not
    // yet written from being copied.
    if (distance > z->totalOut) {
        Fail(z, kInflateBadData);
        return false;
    }
    // InflateRead does the copy itself and can stop partway when the output buffer is full.
    z->copyLength = length;
    z->copyDistance = distance;
    return true;
}

}  // namespace

Inflater* CreateInflater(const Allocator& allocator, const ByteSource& source, uint64_t offset, uint64_t length)
{
    // The memory is not cleared here; RewindInflater sets up the decoding state.
    auto* z = static_cast<Inflater*>(allocator.allocate(allocator.context, sizeof(Inflater)));
    if (z == nullptr)
        return nullptr;
    z->source = source;
    z->startOffset = offset;
    uint64_t end = offset + length;
    // An end that overflows or lies past the source's size is clamped to that size.
    z->endOffset = (end < offset || end > source.size) ? source.size : end;
    RewindInflater(z);
    return z;
}

void DestroyInflater(const Allocator& allocator, Inflater* inflater)
{
    if (inflater != nullptr)
        allocator.release(allocator.context, inflater);
}

// The window need not be cleared: with totalOut at 0, no distance can reach its old contents.
void RewindInflater(Inflater* z)
{
    z->fetchOffset = z->startOffset;
    z->inputPosition = 0;
    z->inputLength = 0;
    z->bitBuffer = 0;
    z->bitCount = 0;
    z->bytesIntoBits = 0;
    z->windowPosition = 0;
    z->totalOut = 0;
    z->state = State::kBlockHeader;
    z->finalBlock = false;
    z->storedRemaining = 0;
    z->copyLength = 0;
    z->copyDistance = 0;
    z->error = kInflateOk;
}

int32_t InflateRead(Inflater* z, uint8_t* out, uint32_t capacity)
{
    // Caps the request so the count fits the int32_t result.
    if (capacity > 0x7FFFFFFFu)
        capacity = 0x7FFFFFFFu;
    uint32_t produced = 0;
    while (produced < capacity) {
        if (z->copyLength != 0) {
            // The match is read from copyDistance bytes behind the write position.
            uint32_t from = (z->windowPosition - z->copyDistance) & (kWindowSize - 1);
            // Bytes are copied one at a time so that an overlapping match repeats fresh output:
            // distance 1 with length 5 writes the last byte five more times.
            while (z->copyLength != 0 && produced < capacity) {
                Emit(z, out, &produced, z->window[from]);
                from = (from + 1) & (kWindowSize - 1);
                --z->copyLength;
            }
            continue;
        }
        if (z->state == State::kHuffman) {
            // DecodeHuffman returns false only after Fail, so breaking here leaves the state at
            // kFailed.
            if (!DecodeHuffman(z, out, &produced))
                break;
            continue;
        }
        if (z->state == State::kStored) {
            if (z->storedRemaining == 0) {
                z->state = State::kBlockHeader;
                continue;
            }
            uint32_t value;
            // After the alignment in StartBlock, every 8 bits taken are one stored byte.
            if (!TakeBits(z, 8, &value))
                break;
            Emit(z, out, &produced, static_cast<uint8_t>(value));
            --z->storedRemaining;
            continue;
        }
        if (z->state == State::kBlockHeader) {
            if (!StartBlock(z))
                break;
            continue;
        }
        break;  // kDone or kFailed
    }
    // Output produced before an error is returned first; because the state stays kFailed, the
    // error shows up as -1 on the next call.
    if (produced > 0)
        return static_cast<int32_t>(produced);
    return z->state == State::kFailed ? -1 : 0;
}

InflateError InflaterError(const Inflater* inflater)
{
    return inflater->error;
}

// Example: with 100 bytes moved into the bit buffer and 20 bits left, 2 whole bytes are unused, so
// the stream ends at startOffset + 98.
uint64_t InflaterEndOffset(const Inflater* z)
{
    // Whole bytes still in the bit buffer were read ahead, not used.
    return z->startOffset + z->bytesIntoBits - z->bitCount / 8;
}

}  // namespace zeng
