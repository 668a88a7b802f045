// components/engine/formats/zip.h
// ZIP archives: members come from the central directory (read into memory
// whole), their data from the local headers it points at. Stored and DEFLATE
// members are decoded; ZIP64 sizes and offsets are understood; data in front
// of the archive (self-extractors) is allowed for.
//
// Result bits: 0x100 encrypted member, 0x80 unsupported compression method,
// 0x4000 damaged directory or local header, or a member whose data overlaps
// another's (a bomb that reuses one compressed block for many members),
// 0x20000 a split or spanned archive, 0x10000 a directory beyond the limits.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"
#include "components/engine/formats/member_info.h"

namespace zeng {

struct ZipEntry {
    uint32_t directoryOffset;  // of its central header inside the directory
    bool overlaps;             // its data overlaps an earlier member's
    uint64_t localOffset;      // of its local header, without the shift
};

struct ZipReader {
    const Allocator* allocator;
    ByteSource source;
    uint8_t* directory;
    uint32_t directoryLength;
    uint64_t shift;  // bytes in front of the archive
    ZipEntry* entries;
    uint32_t entryCount;
    uint32_t next;
    int32_t endProblems;  // reported with the end of the members
};

// The first bytes of a ZIP file (including a split archive's first part).
bool LooksLikeZip(const uint8_t* head, uint32_t length);

// True when `source` ends in a ZIP directory (a self-extractor: a program
// with an archive appended; a ZIP whose first local header is damaged).
// With `shortComment` only an archive comment of up to 1 KiB is looked past:
// the cheap test that every scanned file gets.
bool HasZipDirectoryAtEnd(const Allocator& allocator, const ByteSource& source, bool shortComment);

// Returns 0 when members can be read, else result bits (the reader is then
// closed already).
int32_t OpenZipReader(ZipReader* reader, const Allocator& allocator, const ByteSource& source);

// 0 with `info` filled, or 0x8000 (with 0x4000 / 0x10000 when the directory
// was damaged or cut by a limit) when no member follows.
int32_t NextZipMember(ZipReader* reader, MemberInfo* info);

void CloseZipReader(ZipReader* reader);

}  // namespace zeng
