// components/engine/formats/decoder.h
// A decoder turns a member's encoded bytes into its data, front to back. All
// decoders (copy, inflate, GZIP, base64, quoted-printable, uuencode) share this shape so
// member data can be produced, counted and checked in one place.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"
#include "components/engine/formats/member_info.h"

namespace zeng {

struct Decoder {
    // Produces up to `capacity` bytes: the count (> 0), 0 at the end of the
    // data, -1 on an error (then `problem` holds the result bits).
    int32_t (*read)(void* self, uint8_t* out, uint32_t capacity);
    void (*rewind)(void* self);
    void (*destroy)(const Allocator& allocator, void* self);
    void* self;
    int32_t* problem;  // points into the decoder: result bits of the last failure
};

// Creates the decoder for `info`'s encoding over `source` (which must outlive
// it). False when memory runs out.
bool CreateDecoder(const Allocator& allocator, const ByteSource& source, const MemberInfo& info, Decoder* decoder);
void DestroyDecoder(const Allocator& allocator, Decoder* decoder);

}  // namespace zeng
