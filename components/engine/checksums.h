// components/engine/checksums.h
// The two checksums of the database format: CRC-32 (the IEEE polynomial, as
// in ZIP) guards a database body; FNV-1a 64 identifies whole files in hash
// signatures. FNV-1a is not a cryptographic hash: it is a fast, simple
// fingerprint that, together with the exact file size, names test files and
// known samples; it is not meant to resist someone forging a collision.
#pragma once

#include <stdint.h>

namespace zeng {

// Continues a CRC-32: pass 0 to start; the result is the finished CRC of all
// bytes so far (it can be passed back in to continue).
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, uint32_t length);

constexpr uint64_t kFnv64Start = 0xCBF29CE484222325ull;
constexpr uint64_t kFnv64Prime = 0x00000100000001B3ull;

// Continues an FNV-1a 64 hash: pass kFnv64Start to start.
uint64_t Fnv64Update(uint64_t hash, const uint8_t* data, uint32_t length);

}  // namespace zeng
