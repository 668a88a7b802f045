// components/engine/formats/container_reader.h
// One open container of any supported format, and the test that tells which
// format a piece of data is.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"
#include "components/engine/formats/gzip.h"
#include "components/engine/formats/mail.h"
#include "components/engine/formats/member_info.h"
#include "components/engine/formats/tar.h"
#include "components/engine/formats/zip.h"

namespace zeng {

enum class ContainerFormat : uint8_t { kNone, kZip, kTar, kGzip, kMail };

struct ContainerReader {
    ContainerFormat format;
    union {
        ZipReader zip;
        TarReader tar;
        GzipReader gzip;
        MailReader mail;
    } as;
};

// Which container `source` is, from its first bytes. With `randomAccess`
// (reading its end is cheap) a program file that ends in a ZIP directory (a
// self-extractor) counts as ZIP too. kNone when it is no container we open,
// or memory ran out.
ContainerFormat ProbeContainer(const Allocator& allocator, const ByteSource& source, bool randomAccess);

// Opens `source` as `format`; `name` is the container's full name (GZIP names
// its member after it). 0 when members can be read, else result bits (the
// reader needs no closing then).
int32_t OpenContainerReader(ContainerReader* reader, ContainerFormat format, const Allocator& allocator,
                            const ByteSource& source, const char* name);

// 0 with `info` filled, or 0x8000 (with problem bits) when no member follows.
int32_t NextContainerMember(ContainerReader* reader, MemberInfo* info);

void CloseContainerReader(ContainerReader* reader);

}  // namespace zeng
