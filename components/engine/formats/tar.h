// components/engine/formats/tar.h
// TAR archives (v7, ustar, GNU and PAX variants): members are the regular
// files; every header's checksum is checked. GNU long names ('L') and PAX
// "path" records name the member that follows; links, folders and devices
// are passed over. A damaged header ends the walk with 0x4000.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"
#include "components/engine/formats/member_info.h"

namespace zeng {

constexpr uint32_t kTarBlock = 512;

struct TarReader {
    const Allocator* allocator;
    ByteSource source;
    uint64_t position;  // of the next header
    uint32_t headers;   // headers read so far
    bool ended;
    bool hasLongName;
    char longName[result::kMemberNameCapacity];
};

// True when the first 512 bytes are a TAR header with a valid checksum.
bool LooksLikeTar(const uint8_t* head, uint32_t length);

// 0 when members can be read, else result bits (0x4000: not a valid header).
int32_t OpenTarReader(TarReader* reader, const Allocator& allocator, const ByteSource& source);

// 0 with `info` filled, or 0x8000 (with 0x4000 for a damaged header, 0x10000
// when the member limit cut the walk) when no member follows.
int32_t NextTarMember(TarReader* reader, MemberInfo* info);

}  // namespace zeng
