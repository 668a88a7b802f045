// components/engine/formats/mail_decoders.cpp
#include "components/engine/formats/mail_decoders.h"

#include "components/engine/formats/source_cursor.h"

namespace zeng {

namespace {

// Value of a base64 character, -1 for anything else.
int32_t Base64Value(int32_t c)
{
    // The standard alphabet in order: 'A' to 'Z' give 0 to 25, 'a' to 'z' give 26 to 51, and '0'
    // to '9' give 52 to 61. For example, 'a' gives 26. Padding '=' and line breaks give -1, so
    // each caller decides whether to skip them or handle them apart.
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

// Takes hex digits in either case; -1 tells the quoted-printable reader that the '=' does not
// start an escape.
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

// Used by both the base64 and quoted-printable readers. The quoted-printable reader uses only the
// cursor, start and problem fields.
struct TextDecoder {
    SourceCursor cursor;
    uint64_t start;
    // Sextets are shifted in with the newest in the low bits, so at most 24 bits are held before a
    // flush.
    uint32_t quad;        // base64: sextets collected
    uint32_t quadCount;
    uint8_t pending[3];   // decoded bytes not handed out yet
    uint32_t pendingCount;
    // The next pending byte to hand out; the buffer is empty once this reaches pendingCount.
    uint32_t pendingAt;
    bool finished;
    // Set to kResReadError when the source fails. The Decoder exposes it, so a caller can tell a
    // short read from the end of the data; rewinding does not clear it.
    int32_t problem;
};

// Restores every piece of decoding state, so a second pass from start yields the same bytes.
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

// Serves both decoder kinds, because each is a single allocation from the given allocator.
void TextDestroy(const Allocator& allocator, void* self)
{
    allocator.release(allocator.context, self);
}

// Moves the bytes of a complete or final partial quad to `pending`.
void FlushQuad(TextDecoder* d)
{
    // The number of whole bytes the collected sextets hold. A lone sextet has only 6 bits and is
    // dropped; for example, 3 sextets give 18 bits, which are shifted left by 6 to 24 bits, and
    // the top 2 bytes are kept.
    uint32_t bytes = d->quadCount == 4 ? 3 : d->quadCount == 3 ? 2 : d->quadCount == 2 ? 1 : 0;
    uint32_t bits = d->quad << (6 * (4 - d->quadCount));
    for (uint32_t i = 0; i < bytes; ++i)
        d->pending[i] = static_cast<uint8_t>(bits >> (16 - 8 * i));
    d->pendingCount = bytes;
    d->pendingAt = 0;
    d->quad = 0;
    d->quadCount = 0;
}

// Fills `out` up to capacity and returns the count. It returns 0 once the data is used up, and -1
// only when the read fails before any byte was produced.
int32_t Base64Read(void* self, uint8_t* out, uint32_t capacity)
{
    auto* d = static_cast<TextDecoder*>(self);
    uint32_t produced = 0;
    while (produced < capacity) {
        // Bytes are handed out from `pending` first, so a quad that spans two calls with a small
        // capacity loses nothing.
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
            // Unpadded data still decodes at the end: "QUI" flushes as two bytes.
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
        // Line breaks, blanks and any other stray characters are skipped between sextets.
        if (value < 0)
            continue;
        d->quad = (d->quad << 6) | static_cast<uint32_t>(value);
        // For example, "TWFu" gives 19, 22, 5 and 46, which make 0x4D616E, the three bytes "Man".
        if (++d->quadCount == 4)
            FlushQuad(d);
    }
    return static_cast<int32_t>(produced);
}

// Decodes straight from the cursor with no buffered state, so rewinding only has to seek back to
// start. It returns 0 at the end of the data.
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
        // Peeking does not move the cursor, so if no escape follows, nothing after the '=' has
        // been consumed.
        int32_t high = HexValue(CursorPeek(&d->cursor, 0));
        int32_t low = HexValue(CursorPeek(&d->cursor, 1));
        // For example, "=3D" gives 3 * 16 + 13 = 61, which is '='.
        if (high >= 0 && low >= 0) {
            CursorSeek(&d->cursor, d->cursor.position + 2);
            out[produced++] = static_cast<uint8_t>(high * 16 + low);
            continue;
        }
        // A soft line break: "=", optional blanks, then the end of the line.
        uint32_t ahead = 0;
        // At most 60 blanks are looked past before the '=' is treated as plain text.
        while (ahead < 60 && (CursorPeek(&d->cursor, ahead) == ' ' || CursorPeek(&d->cursor, ahead) == '\t'))
            ++ahead;
        int32_t next = CursorPeek(&d->cursor, ahead);
        if (next == '\r' && CursorPeek(&d->cursor, ahead + 1) == '\n') {
            CursorSeek(&d->cursor, d->cursor.position + ahead + 2);
            continue;
        }
        // An '=' before a bare LF, or at the very end of the data, is dropped together with its
        // blanks. At the end there is no newline to skip.
        if (next == '\n' || next < 0) {
            CursorSeek(&d->cursor, d->cursor.position + ahead + (next < 0 ? 0 : 1));
            continue;
        }
        out[produced++] = '=';  // not an escape: kept as it stands
    }
    return static_cast<int32_t>(produced);
}

// The cursor stops at offset + length. If that sum wraps past 2^64, the cursor runs to the end of
// the source instead.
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

struct UuDecoder {
    SourceCursor cursor;
    uint64_t start;  // the first encoded line
    // A line holds at most 63 decoded bytes, because the count character carries 6 bits.
    uint8_t line[64];  // decoded bytes of the current line
    uint32_t lineCount;
    uint32_t lineAt;
    bool finished;
    int32_t problem;
};

// The longest line honoured: a length character and 84 for 63 bytes.
constexpr uint32_t kUuLineBytes = 96;

// Reads the rest of the line at the cursor, CR dropped, keeping up to
// kUuLineBytes characters; -1 at the end of the data.
int32_t ReadUuLine(SourceCursor* cursor, uint8_t* text)
{
    // The end of the data is checked first, so an empty line returns 0 and only a real end returns
    // -1.
    if (CursorPeek(cursor, 0) < 0)
        return -1;
    uint32_t kept = 0;
    // Characters past kUuLineBytes are read but not kept, so the cursor always ends just after the
    // newline.
    for (int32_t c = CursorNext(cursor); c >= 0 && c != '\n'; c = CursorNext(cursor))
        if (c != '\r' && kept < kUuLineBytes)
            text[kept++] = static_cast<uint8_t>(c);
    return static_cast<int32_t>(kept);
}

// The word must be followed by a blank or the end of the line, so "beginning" does not match
// "begin".
bool StartsWithWord(const uint8_t* text, int32_t length, const char* word, uint32_t wordLength)
{
    if (length < static_cast<int32_t>(wordLength))
        return false;
    for (uint32_t i = 0; i < wordLength; ++i)
        if (text[i] != static_cast<uint8_t>(word[i]))
            return false;
    return length == static_cast<int32_t>(wordLength) || text[wordLength] == ' ' || text[wordLength] == '\t';
}

// Every character stands for 6 bits (blank and '`' for 0); characters
// missing at the end of a line count as blanks.
uint32_t UuValue(const uint8_t* text, int32_t length, uint32_t at)
{
    // For example, 'M' (0x4D) gives 45. '`' (0x60) gives 0x40, which the mask turns into 0.
    return at < static_cast<uint32_t>(length) ? (static_cast<uint32_t>(text[at]) - 0x20) & 0x3F : 0;
}

// The first character gives the byte count. A count of 0 (a blank line or '`') or an "end" line
// marks the end of the data.
void UuDecodeLine(UuDecoder* d, const uint8_t* text, int32_t length)
{
    d->lineCount = 0;
    d->lineAt = 0;
    uint32_t count = length > 0 ? UuValue(text, length, 0) : 0;
    if (count == 0 || StartsWithWord(text, length, "end", 3)) {
        d->finished = true;
        return;
    }
    // Each group of three bytes comes from four characters starting at 1 + 4 * group. With a count
    // of 5, the second group reads characters 5 to 8 and keeps only 2 bytes.
    for (uint32_t i = 0; i < count; i += 3) {
        const uint32_t at = 1 + (i / 3) * 4;
        const uint32_t bits = UuValue(text, length, at) << 18 | UuValue(text, length, at + 1) << 12 |
                              UuValue(text, length, at + 2) << 6 | UuValue(text, length, at + 3);
        for (uint32_t k = 0; k < 3 && i + k < count; ++k)
            d->line[d->lineCount++] = static_cast<uint8_t>(bits >> (16 - 8 * k));
    }
}

int32_t UuRead(void* self, uint8_t* out, uint32_t capacity)
{
    auto* d = static_cast<UuDecoder*>(self);
    uint32_t produced = 0;
    uint8_t text[kUuLineBytes];
    while (produced < capacity) {
        if (d->lineAt < d->lineCount) {
            out[produced++] = d->line[d->lineAt++];
            continue;
        }
        if (d->finished)
            break;
        // Data that stops without an "end" line just finishes here.
        int32_t length = ReadUuLine(&d->cursor, text);
        if (length < 0) {
            if (d->cursor.readFailed) {
                d->problem = result::kResReadError;
                return produced > 0 ? static_cast<int32_t>(produced) : -1;
            }
            d->finished = true;
            break;
        }
        UuDecodeLine(d, text, length);
    }
    return static_cast<int32_t>(produced);
}

void UuRewind(void* self)
{
    auto* d = static_cast<UuDecoder*>(self);
    CursorSeek(&d->cursor, d->start);
    d->lineCount = 0;
    d->lineAt = 0;
    d->finished = false;
}

}  // namespace

// Scans forward for a "begin" line. If none is found, start stays at offset, and the whole range
// is decoded as uuencoded lines.
bool CreateUuDecoder(const Allocator& allocator, const ByteSource& source, uint64_t offset, uint64_t length,
                     Decoder* decoder)
{
    auto* d = static_cast<UuDecoder*>(allocator.allocate(allocator.context, sizeof(UuDecoder)));
    if (d == nullptr)
        return false;
    uint64_t end = offset + length;
    StartCursor(&d->cursor, source, offset, end < offset ? source.size : end);
    // Text before the "begin <mode> <name>" line is not part of the data.
    d->start = offset;
    uint8_t text[kUuLineBytes];
    for (int32_t lineLength = ReadUuLine(&d->cursor, text); lineLength >= 0; lineLength = ReadUuLine(&d->cursor, text)) {
        if (StartsWithWord(text, lineLength, "begin", 5)) {
            // ReadUuLine has already passed the newline, so start is the first encoded line.
            d->start = d->cursor.position;
            break;
        }
    }
    // Moves the cursor back from wherever the scan stopped.
    UuRewind(d);
    *decoder = Decoder{UuRead, UuRewind, TextDestroy, d, &d->problem};
    return true;
}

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

// A one-shot decoder for text held in memory. Every character outside the alphabet is skipped, '='
// included. The output stops quietly at capacity, and the count written is returned.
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
    // Left-over sextets are flushed as in the streaming reader: 2 give 1 byte, 3 give 2 bytes, and
    // 1 gives nothing.
    if (quadCount >= 2) {
        uint32_t bits = quad << (6 * (4 - quadCount));
        for (uint32_t i = 0; i + 1 < quadCount && produced < capacity; ++i)
            out[produced++] = static_cast<uint8_t>(bits >> (16 - 8 * i));
    }
    return produced;
}

}  // namespace zeng
