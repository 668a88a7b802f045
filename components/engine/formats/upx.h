// components/engine/formats/upx.h
// UPX-packed 32-bit PE files. A packed file has the sections UPX0 (no file
// data: the room the program unpacks into) and UPX1 (the compressed image
// and the unpacking stub), and a pack header that starts with "UPX!" near
// the PE headers. The header records the method, the compressed and
// uncompressed lengths and Adler-32 sums of both.
//
// Unpacking rebuilds the image as the stub would lay it out in memory: the
// PE headers and every section's file data at their virtual addresses, then
// the decompressed data from the address of UPX0 on. Methods NRV2B, NRV2D and
// NRV2E are supported; others (LZMA) answer 0x80. UPX's call-address filter,
// which rewrites the operands of E8/E9 instructions before compression, is
// not undone: code bytes other than those operands, and all data, are as in
// the original program.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"

namespace zeng {

struct UpxPackHeader {
    uint64_t offset;  // of "UPX!" in the file
    uint8_t version;
    uint8_t format;
    uint8_t method;
    uint8_t level;
    uint32_t uncompressedAdler;
    uint32_t compressedAdler;
    uint32_t uncompressedLength;
    uint32_t compressedLength;
    uint32_t originalFileLength;
    uint8_t filter;
    uint8_t filterParameter;
};

constexpr uint32_t kUpxPackHeaderLength = 32;

// UPX method numbers.
constexpr uint8_t kUpxMethodNrv2b = 2;
constexpr uint8_t kUpxMethodNrv2d = 5;
constexpr uint8_t kUpxMethodNrv2e = 8;

uint32_t Adler32(uint32_t adler, const uint8_t* data, uint32_t length);

// True for a 32-bit PE file with sections UPX0 and UPX1 and a pack header in
// its first 4 KiB.
bool IsUpxPackedImage(const Allocator& allocator, const ByteSource& source);

// True when `image`, unpacked from `packed`, is packed once more. The image
// keeps the packed file's headers, which still say UPX; only a pack header
// that the packed file does not have at the same place (a new layer's data
// laid over the headers) makes another layer.
bool IsUpxPackedAgain(const Allocator& allocator, const ByteSource& packed, const ByteSource& image);

// Unpacks into memory from `allocator`. Returns 0 with *image (released by
// the caller) and *imageLength set, or result bits: 0x80 when the file is not
// a UPX file we can unpack or its data is damaged, 0x10000 when the image
// would exceed kMaxUpxImageBytes or memory runs out.
int32_t UnpackUpxImage(const Allocator& allocator, const ByteSource& source, uint8_t** image, uint32_t* imageLength);

}  // namespace zeng
