// components/engine/formats/nrv.cpp
#include "components/engine/formats/nrv.h"

namespace zeng {

namespace {

// position is the next unread byte. bits holds the current flag word, with bitCount of its bits
// still unread. overrun, once set, stays set.
struct NrvReader {
    const uint8_t* in;
    uint32_t length;
    uint32_t position;
    uint32_t bits;
    uint32_t bitCount;
    bool overrun;
};

uint32_t Bit(NrvReader* r)
{
    if (r->bitCount == 0) {
        // Both tests are needed: with position past length, the unsigned difference wraps to a
        // large value.
        if (r->length - r->position < 4 || r->position > r->length) {
            r->overrun = true;
            return 1;  // ends every loop quickly; the caller sees `overrun`
        }
        const uint8_t* p = r->in + r->position;
        r->bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                  (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        r->position += 4;
        r->bitCount = 32;
    }
    --r->bitCount;
    // Bits are taken from the most significant end of the word.
    return (r->bits >> r->bitCount) & 1;
}

// Literal and offset bytes come from the same stream as the flag words, between them.
uint32_t Byte(NrvReader* r)
{
    if (r->position >= r->length) {
        r->overrun = true;
        return 0;
    }
    return r->in[r->position++];
}

// Offsets and lengths are coded as a 1 followed by pairs of (data bit,
// stop bit). The limit keeps a stream of zeros from running forever.
uint32_t Gamma(NrvReader* r)
{
    // Example: bits 1,0,0,1 give 1*2+1 = 3, continue, then 3*2+0 = 6, stop: the result is 6. The
    // smallest result is 2.
    uint32_t value = 1;
    for (int i = 0; i < 32 && !r->overrun; ++i) {
        value = value * 2 + Bit(r);
        if (Bit(r))
            return value;
    }
    r->overrun = true;
    return 0;
}

// NRV2D/NRV2E code offsets with two data bits per stop bit.
uint32_t OffsetGamma2(NrvReader* r)
{
    uint32_t value = 1;
    for (int i = 0; i < 32 && !r->overrun; ++i) {
        value = value * 2 + Bit(r);
        if (Bit(r))
            return value;
        // After a 0 stop bit, one more data bit joins and takes the place of the added 1.
        value = (value - 1) * 2 + Bit(r);
    }
    r->overrun = true;
    return 0;
}

}  // namespace

int32_t NrvDecompress(NrvMethod method, const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t capacity)
{
    NrvReader r{in, inLength, 0, 0, 0, false};
    uint32_t produced = 0;
    // The offset a reuse code gets before any offset has been read.
    uint32_t lastOffset = 1;
    // Matches farther back than this are one byte longer (see the adjustment below).
    const uint32_t farOffset = method == NrvMethod::k2b ? 0xD00 : 0x500;
    for (;;) {
        // A 1 flag is a literal byte and a 0 starts a match. Bit answers 1 on overrun, so overrun
        // is checked before each literal is stored.
        while (Bit(&r)) {
            if (r.overrun || produced >= capacity)
                return -1;
            out[produced++] = static_cast<uint8_t>(Byte(&r));
        }
        if (r.overrun)
            return -1;
        uint32_t offset;
        uint32_t length;
        uint32_t code = method == NrvMethod::k2b ? Gamma(&r) : OffsetGamma2(&r);
        if (r.overrun)
            return -1;
        // Code 2 reuses the previous offset; for NRV2D and NRV2E one more bit is the first length
        // bit.
        if (code == 2) {
            offset = lastOffset;
            length = method == NrvMethod::k2b ? 0 : Bit(&r);
        } else {
            // The bound keeps (code - 3) * 256 + byte within 32 bits: the largest code, 0x1000002,
            // gives 0xFFFFFF00 + 255, which is the end marker.
            if (code > 0x1000002)
                return -1;
            uint32_t raw = (code - 3) * 256 + Byte(&r);
            if (r.overrun)
                return -1;
            if (raw == 0xFFFFFFFFu)
                break;  // the end marker
            if (method == NrvMethod::k2b) {
                offset = raw + 1;
                length = 0;
            } else {
                // For NRV2D and NRV2E, the lowest bit, inverted, is the first length bit. Example:
                // raw 0x205 gives length 0 and offset 0x103.
                length = (raw & 1) ^ 1;
                offset = (raw >> 1) + 1;
            }
            lastOffset = offset;
        }
        if (method == NrvMethod::k2b) {
            // Two bits give 1..3, and both zero mean a gamma length plus 2.
            length = Bit(&r) * 2;
            length += Bit(&r);
            if (length == 0)
                length = Gamma(&r) + 2;
        } else if (method == NrvMethod::k2d) {
            length = length * 2 + Bit(&r);
            if (length == 0)
                length = Gamma(&r) + 2;
        } else {
            if (length != 0)
                length = 1 + Bit(&r);
            else if (Bit(&r))
                length = 3 + Bit(&r);
            else
                length = Gamma(&r) + 3;
        }
        if (r.overrun)
            return -1;
        length += offset > farOffset ? 1 : 0;
        // Copies length + 1 bytes, possibly overlapping its own output.
        if (offset > produced || length >= capacity - produced)
            return -1;
        const uint8_t* from = out + produced - offset;
        // Copies byte by byte on purpose: with offset 1, the copy repeats the last byte length + 1
        // times.
        for (uint32_t i = 0; i <= length; ++i)
            out[produced + i] = from[i];
        produced += length + 1;
    }
    return static_cast<int32_t>(produced);
}

}  // namespace zeng
