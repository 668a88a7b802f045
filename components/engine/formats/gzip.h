// components/engine/formats/gzip.h
// GZIP (RFC 1952): a GZIP file is a container of one member, the
// decompressed stream. Concatenated GZIP members form one stream, as gunzip
// produces it; bytes after the last member that do not start another member
// are ignored. The member is named by the header's file name, else by the
// container's name without ".gz" (".tgz" becomes ".tar").
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"
#include "components/engine/formats/decoder.h"
#include "components/engine/formats/member_info.h"

namespace zeng {

struct GzipHeader {
    uint64_t dataOffset;  // first byte of the DEFLATE stream
    bool hasName;
};

// Parses the member header at `offset`; copies the stored file name into
// `name` (capacity bytes) when there is one. Returns 0 or result bits: 0x4000
// for a damaged header, 0x80 for a compression method other than DEFLATE.
int32_t ParseGzipHeader(const ByteSource& source, uint64_t offset, GzipHeader* header, char* name, uint32_t capacity);

// True when `source` starts like a GZIP file.
bool LooksLikeGzip(const uint8_t* head, uint32_t length);

// The decoder of the whole stream in [offset, offset + length). It checks
// each member's CRC-32 and length (0x2000 on a mismatch).
bool CreateGzipDecoder(const Allocator& allocator, const ByteSource& source, uint64_t offset, uint64_t length,
                       Decoder* decoder);

struct GzipReader {
    ByteSource source;
    char memberName[result::kMemberNameCapacity];
    bool memberGiven;
};

// `containerName` is the full name of the GZIP file (for the member's name).
int32_t OpenGzipReader(GzipReader* reader, const ByteSource& source, const char* containerName);
int32_t NextGzipMember(GzipReader* reader, MemberInfo* info);

}  // namespace zeng
