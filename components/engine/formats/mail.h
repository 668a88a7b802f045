// components/engine/formats/mail.h
// MIME mail files (.eml, and mbox files: every message after a "From " line
// that follows a blank line): the members are the leaf parts of the messages
// (attachments and texts), multipart bodies being opened down to
// kMaxMailNesting levels. Part bodies in base64, quoted-printable or
// uuencode are decoded; a part in a transfer encoding we do not know is
// scanned as it stands and answers 0x80. A member is named by its
// Content-Disposition file name, else its Content-Type name, else "part<n>"
// with an extension for texts (.txt, .htm) and attached messages (.eml). An
// attached message (message/rfc822) is a member that is itself a mail
// container.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"
#include "components/engine/formats/member_info.h"
#include "components/engine/formats/source_cursor.h"

namespace zeng {

struct MailPart {
    uint64_t headerStart;
    uint64_t bodyStart;
    uint64_t bodyEnd;
};

struct MailBoundary {
    uint8_t text[260];
    uint32_t length;
};

struct MailReader {
    const Allocator* allocator;
    ByteSource source;
    SourceCursor cursor;
    char* headers;  // one header block, unfolded; kMaxMailHeaderBytes
    uint32_t headersLength;
    MailBoundary* boundaries;  // kMaxMailNesting
    uint32_t boundaryCount;
    MailPart* parts;
    uint32_t partCount;
    uint32_t partCapacity;
    uint32_t next;
    int32_t endProblems;
    bool mbox;           // the file starts with a "From " line: more messages may follow
    bool lastLineBlank;  // the line before the cursor was blank
    bool headersCut;     // the last header block was longer than kMaxMailHeaderBytes
};

// True when `head` starts with a header block that names a MIME content
// (MIME-Version or Content-Type), optionally after an mbox "From " line.
bool LooksLikeMail(const uint8_t* head, uint32_t length);

// Reads the structure of the whole mail. 0 when it was read (even with no
// parts), else result bits.
int32_t OpenMailReader(MailReader* reader, const Allocator& allocator, const ByteSource& source);
int32_t NextMailMember(MailReader* reader, MemberInfo* info);
void CloseMailReader(MailReader* reader);

}  // namespace zeng
