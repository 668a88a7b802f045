// components/engine/formats/source_cursor.h
// Buffered front-to-back reading of a ByteSource range, for the parsers that
// walk headers and text (GZIP headers, TAR blocks, mail lines).
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"

namespace zeng {

struct SourceCursor {
    ByteSource source;
    uint64_t position;  // offset of the next byte
    uint64_t end;       // first offset not to read
    uint64_t bufferStart;
    uint32_t bufferLength;
    bool readFailed;
    uint8_t buffer[1024];  // small enough for a stack frame (the DLL has no stack probes)
};

// `end` is cut to the source's size.
void StartCursor(SourceCursor* cursor, const ByteSource& source, uint64_t start, uint64_t end);

// The next byte (0-255), or -1 at the end of the range or on a read error.
int32_t CursorNext(SourceCursor* cursor);

// The byte `ahead` positions after the next one (0 = the next) without
// moving, or -1 past the end. `ahead` must be below 64.
int32_t CursorPeek(SourceCursor* cursor, uint32_t ahead);

void CursorSeek(SourceCursor* cursor, uint64_t position);

// Copies up to `count` bytes; returns the count copied.
uint32_t CursorRead(SourceCursor* cursor, uint8_t* out, uint32_t count);

}  // namespace zeng
