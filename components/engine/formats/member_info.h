// components/engine/formats/member_info.h
// What a container reader knows about one member before its data is decoded:
// its name, where its encoded bytes lie in the container, how they are
// encoded, and the problems already found (result-word bits).
#pragma once

#include <stdint.h>

#include "core/engine/engine_api.h"

namespace zeng {

namespace result = zorva::engine;

enum class MemberEncoding : uint8_t {
    kPlain,            // the bytes as they stand
    kDeflate,          // raw DEFLATE (ZIP method 8)
    kGzip,             // one or more GZIP members, headers and trailers included
    kBase64,           // mail transfer encodings
    kQuotedPrintable,
    kUuencode,
};

struct MemberInfo {
    char name[result::kMemberNameCapacity];  // OEM code page, zero-terminated
    MemberEncoding encoding;
    uint64_t dataOffset;  // encoded bytes in the container's source
    uint64_t dataLength;
    bool sizeKnown;       // the container records the decoded size
    uint64_t size;        // decoded size when sizeKnown
    bool hasCrc;          // the container records a CRC-32 of the decoded data
    uint32_t crc;
    // Result bits found while reading the member's headers (0x100 password,
    // 0x80 unsupported method, 0x4000 damaged header, ...). A member with
    // skipData set is reported with these bits and not decoded.
    int32_t problems;
    bool skipData;
};

}  // namespace zeng
