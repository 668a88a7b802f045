// components/engine/formats/inflate.h
// A raw DEFLATE decoder (RFC 1951: stored, fixed and dynamic Huffman blocks)
// that reads compressed bytes from a ByteSource range and hands out the
// decompressed stream in pieces of any size. Its memory is fixed (one 32 KiB
// window and the code tables, about 40 KiB); the caller bounds the output.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"

namespace zeng {

enum InflateError : int32_t {
    kInflateOk = 0,
    kInflateBadData = 1,    // an invalid block, code or distance
    kInflateTruncated = 2,  // the input ended inside the stream
    kInflateReadError = 3,  // the source failed to read
};

struct Inflater;

// Creates a decoder over the compressed bytes [offset, offset + length) of
// `source` (the source must outlive the decoder). Null when memory runs out.
Inflater* CreateInflater(const Allocator& allocator, const ByteSource& source, uint64_t offset, uint64_t length);
void DestroyInflater(const Allocator& allocator, Inflater* inflater);

// Produces up to `capacity` bytes: the count (> 0), 0 once the final block has
// ended, or -1 on an error (InflaterError tells which; it stays failed).
int32_t InflateRead(Inflater* inflater, uint8_t* out, uint32_t capacity);

// Starts again from the first compressed byte.
void RewindInflater(Inflater* inflater);

InflateError InflaterError(const Inflater* inflater);

// Once InflateRead has returned 0: the offset of the first source byte after
// the compressed stream (where a GZIP trailer or ZIP data descriptor starts).
uint64_t InflaterEndOffset(const Inflater* inflater);

}  // namespace zeng
