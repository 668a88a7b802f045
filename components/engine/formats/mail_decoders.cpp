// components/engine/formats/mail_decoders.cpp
#include "components/engine/formats/mail_decoders.h"

#include "components/engine/formats/source_cursor.h"

namespace zeng {

namespace {

// Value of a base64 character, -1 for anything else.
int32_t Base64Value(int32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

int32_t HexValue(int32_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

struct TextDecoder {
    SourceCursor cursor;
    uint64_t start;
    uint32_t quad;        // base64: sextets collected
    uint32_t quadCount;
    uint8_t pending[3];   // decoded bytes not handed out yet
    uint32_t pendingCount;
    uint32_t pendingAt;
    bool finished;
    int32_t problem;
};

void TextRewind(void* self)
{
    auto* d = static_cast<TextDecoder*>(self);
    CursorSeek(&d->cursor, d->start);
    d->quad = 0;
    d->quadCount = 0;
    d->pendingCount = 0;
    d->pendingAt = 0;
    d->finished = false;
}

void TextDestroy(const Allocator& allocator, void* self)
{
    allocator.release(allocator.context, self);
}

// Moves the bytes of a complete or final partial quad to `pending`.
void FlushQuad(TextDecoder* d)
{
    uint32_t bytes = d->quadCount == 4 ? 3 : d->quadCount == 3 ? 2 : d->quadCount == 2 ? 1 : 0;
    uint32_t bits = d->quad << (6 * (4 - d->quadCount));
    for (uint32_t i = 0; i < bytes; ++i)
        d->pending[i] = static_cast<uint8_t>(bits >> (16 - 8 * i));
    d->pendingCount = bytes;
    d->pendingAt = 0;
    d->quad = 0;
    d->quadCount = 0;
}

int32_t Base64Read(void* self, uint8_t* out, uint32_t capacity)
{
    auto* d = static_cast<TextDecoder*>(self);
    uint32_t produced = 0;
    while (produced < capacity) {
        if (d->pendingAt < d->pendingCount) {
            out[produced++] = d->pending[d->pendingAt++];
            continue;
        }
        if (d->finished)
            break;
        int32_t c = CursorNext(&d->cursor);
        if (c < 0) {
            if (d->cursor.readFailed) {
                d->problem = result::kResReadError;
                return produced > 0 ? static_cast<int32_t>(produced) : -1;
            }
            d->finished = true;
            FlushQuad(d);
            continue;
        }
        if (c == '=') {
            // Padding ends a quad early; decoding goes on after it, since
            // some writers join encoded pieces.
            if (d->quadCount >= 2)
                FlushQuad(d);
            else
                d->quadCount = 0, d->quad = 0;
            continue;
        }
        int32_t value = Base64Value(c);
        if (value < 0)
            continue;
        d->quad = (d->quad << 6) | static_cast<uint32_t>(value);
        if (++d->quadCount == 4)
            FlushQuad(d);
    }
    return static_cast<int32_t>(produced);
}

int32_t QuotedPrintableRead(void* self, uint8_t* out, uint32_t capacity)
{
    auto* d = static_cast<TextDecoder*>(self);
    uint32_t produced = 0;
    while (produced < capacity) {
        int32_t c = CursorNext(&d->cursor);
        if (c < 0) {
            if (d->cursor.readFailed) {
                d->problem = result::kResReadError;
                return produced > 0 ? static_cast<int32_t>(produced) : -1;
            }
            break;
        }
        if (c != '=') {
            out[produced++] = static_cast<uint8_t>(c);
            continue;
        }
        int32_t high = HexValue(CursorPeek(&d->cursor, 0));
        int32_t low = HexValue(CursorPeek(&d->cursor, 1));
        if (high >= 0 && low >= 0) {
            CursorSeek(&d->cursor, d->cursor.position + 2);
            out[produced++] = static_cast<uint8_t>(high * 16 + low);
            continue;
        }
        // A soft line break: "=", optional blanks, then the end of the line.
        uint32_t ahead = 0;
        while (ahead < 60 && (CursorPeek(&d->cursor, ahead) == ' ' || CursorPeek(&d->cursor, ahead) == '\t'))
            ++ahead;
        int32_t next = CursorPeek(&d->cursor, ahead);
        if (next == '\r' && CursorPeek(&d->cursor, ahead + 1) == '\n') {
            CursorSeek(&d->cursor, d->cursor.position + ahead + 2);
            continue;
        }
        if (next == '\n' || next < 0) {
            CursorSeek(&d->cursor, d->cursor.position + ahead + (next < 0 ? 0 : 1));
            continue;
        }
        out[produced++] = '=';  // not an escape: kept as it stands
    }
    return static_cast<int32_t>(produced);
}

TextDecoder* CreateTextDecoder(const Allocator& allocator, const ByteSource& source, uint64_t offset, uint64_t length)
{
    auto* d = static_cast<TextDecoder*>(allocator.allocate(allocator.context, sizeof(TextDecoder)));
    if (d == nullptr)
        return nullptr;
    uint64_t end = offset + length;
    StartCursor(&d->cursor, source, offset, end < offset ? source.size : end);
    d->start = offset;
    TextRewind(d);
    return d;
}

}  // namespace

bool CreateBase64Decoder(const Allocator& allocator, const ByteSource& source, uint64_t offset, uint64_t length,
                         Decoder* decoder)
{
    TextDecoder* d = CreateTextDecoder(allocator, source, offset, length);
    if (d == nullptr)
        return false;
    *decoder = Decoder{Base64Read, TextRewind, TextDestroy, d, &d->problem};
    return true;
}

bool CreateQuotedPrintableDecoder(const Allocator& allocator, const ByteSource& source, uint64_t offset,
                                  uint64_t length, Decoder* decoder)
{
    TextDecoder* d = CreateTextDecoder(allocator, source, offset, length);
    if (d == nullptr)
        return false;
    *decoder = Decoder{QuotedPrintableRead, TextRewind, TextDestroy, d, &d->problem};
    return true;
}

uint32_t DecodeBase64Text(const char* text, uint32_t length, uint8_t* out, uint32_t capacity)
{
    uint32_t quad = 0;
    uint32_t quadCount = 0;
    uint32_t produced = 0;
    for (uint32_t i = 0; i < length; ++i) {
        int32_t value = Base64Value(static_cast<uint8_t>(text[i]));
        if (value < 0)
            continue;
        quad = (quad << 6) | static_cast<uint32_t>(value);
        if (++quadCount == 4) {
            for (int k = 2; k >= 0 && produced < capacity; --k)
                out[produced++] = static_cast<uint8_t>(quad >> (8 * k));
            quad = 0;
            quadCount = 0;
        }
    }
    if (quadCount >= 2) {
        uint32_t bits = quad << (6 * (4 - quadCount));
        for (uint32_t i = 0; i + 1 < quadCount && produced < capacity; ++i)
            out[produced++] = static_cast<uint8_t>(bits >> (16 - 8 * i));
    }
    return produced;
}

}  // namespace zeng
