// components/engine/formats/nrv.h
// The NRV2B, NRV2D and NRV2E decompressors in their 32-bit little-endian bit
// buffer variants, the methods UPX uses for 32-bit Windows programs (UPX
// method numbers 2, 5 and 8). The stream is a mix of whole bytes (literals,
// offset low bytes) and flag bits taken most significant first from 32-bit
// little-endian words that sit in the byte stream where the decoder first
// needs a bit of them.
#pragma once

#include <stdint.h>

namespace zeng {

enum class NrvMethod : uint8_t { k2b, k2d, k2e };

// Decompresses until the end marker. Returns the bytes produced, or -1 when
// the data is damaged, ends early, or would not fit into `capacity`.
int32_t NrvDecompress(NrvMethod method, const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t capacity);

}  // namespace zeng
