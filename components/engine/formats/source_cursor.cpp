// components/engine/formats/source_cursor.cpp
#include "components/engine/formats/source_cursor.h"

namespace zeng {

namespace {

// Makes `position` .. `position + 63` available in the buffer where the
// range allows; false when `position` itself is past the end or unreadable.
bool Load(SourceCursor* c, uint64_t position)
{
    if (position >= c->end)
        return false;
    // The whole 64-byte window is already buffered.
    if (position >= c->bufferStart && position + 64 <= c->bufferStart + c->bufferLength)
        return true;
    // The window is shorter only because the range ends inside the buffer.
    if (position >= c->bufferStart && c->bufferStart + c->bufferLength >= c->end && position < c->bufferStart + c->bufferLength)
        return true;  // the buffer already reaches the end of the range
    // Otherwise the buffer is refilled from `position`, with a full buffer or up to the end,
    // whichever is less.
    uint64_t left = c->end - position;
    uint32_t want = left < sizeof(c->buffer) ? static_cast<uint32_t>(left) : static_cast<uint32_t>(sizeof(c->buffer));
    int32_t got = c->source.readAt(c->source.context, position, c->buffer, want);
    c->bufferStart = position;
    if (got <= 0) {
        c->bufferLength = 0;
        if (got < 0)
            c->readFailed = true;
        // Shrinking end to position makes later calls stop at the first test without reading
        // again. readFailed tells a failure from a plain end.
        c->end = position;
        return false;
    }
    c->bufferLength = static_cast<uint32_t>(got);
    if (static_cast<uint32_t>(got) < want)
        c->end = position + static_cast<uint32_t>(got);  // the source ended early
    return true;
}

}  // namespace

void StartCursor(SourceCursor* c, const ByteSource& source, uint64_t start, uint64_t end)
{
    c->source = source;
    // The buffer starts empty, so the first access reads.
    c->end = end < source.size ? end : source.size;
    c->position = start;
    c->bufferStart = 0;
    c->bufferLength = 0;
    c->readFailed = false;
}

int32_t CursorNext(SourceCursor* c)
{
    if (!Load(c, c->position))
        return -1;
    // Answers -1 at the end of the range or after a failed read.
    return c->buffer[c->position++ - c->bufferStart];
}

int32_t CursorPeek(SourceCursor* c, uint32_t ahead)
{
    uint64_t at = c->position + ahead;
    if (at >= c->end || !Load(c, c->position))
        return -1;
    // A byte beyond what Load buffered from position answers -1, even inside the range.
    if (at >= c->bufferStart + c->bufferLength)
        return -1;
    return c->buffer[at - c->bufferStart];
}

void CursorSeek(SourceCursor* c, uint64_t position)
{
    // No read happens here; the next access reloads when position lies outside the buffer.
    c->position = position;
}

uint32_t CursorRead(SourceCursor* c, uint8_t* out, uint32_t count)
{
    uint32_t copied = 0;
    // Copies buffer-sized pieces. A result below count means the range ended or a read failed.
    while (copied < count && Load(c, c->position)) {
        uint64_t inBuffer = c->bufferStart + c->bufferLength - c->position;
        uint32_t take = count - copied;
        if (inBuffer < take)
            take = static_cast<uint32_t>(inBuffer);
        __builtin_memcpy(out + copied, c->buffer + (c->position - c->bufferStart), take);
        copied += take;
        c->position += take;
    }
    return copied;
}

}  // namespace zeng
