// components/engine/formats/gzip.cpp
#include "components/engine/formats/gzip.h"

#include "components/engine/byte_util.h"
#include "components/engine/checksums.h"
#include "components/engine/formats/container_limits.h"
#include "components/engine/formats/inflate.h"
#include "components/engine/formats/member_name.h"
#include "components/engine/formats/source_cursor.h"

namespace zeng {

namespace {

// Bits of the GZIP header's flag byte. Each optional field that a set bit announces follows the
// fixed header in this order: extra, name, comment, header CRC. Any reserved bit makes the data
// not GZIP.
constexpr uint8_t kFlagHeaderCrc = 0x02;
constexpr uint8_t kFlagExtra = 0x04;
constexpr uint8_t kFlagName = 0x08;
constexpr uint8_t kFlagComment = 0x10;
constexpr uint8_t kFlagsReserved = 0xE0;
constexpr uint32_t kFixedHeaderLength = 10;

// Skips a zero-terminated field, keeping its first bytes in `out` (capacity
// bytes) when given.
bool SkipZeroTerminated(SourceCursor* cursor, char* out, uint32_t capacity)
{
    // Reads to the terminating zero even past capacity, but keeps at most capacity - 1 bytes. It
    // fails when the cursor ends or its read fails before a zero arrives.
    uint32_t kept = 0;
    for (;;) {
        int32_t c = CursorNext(cursor);
        if (c < 0)
            return false;
        if (c == 0)
            break;
        if (out != nullptr && kept + 1 < capacity)
            out[kept++] = static_cast<char>(c);
    }
    if (out != nullptr) {
        // Cleaned in place: the copy never writes ahead of where it reads.
        CopyMemberName(out, capacity, reinterpret_cast<const uint8_t*>(out), kept, false);
    }
    return true;
}

// Decodes a run of concatenated GZIP members as one stream. memberOffset is the next member's
// header, crc and length run over the current member's output, and members counts the members
// already checked.
struct GzipDecoder {
    const Allocator* allocator;
    ByteSource source;
    uint64_t start;
    uint64_t end;
    uint64_t memberOffset;
    Inflater* inflater;
    uint32_t crc;
    uint32_t length;
    uint32_t members;
    bool finished;
    int32_t problem;
};

void DropInflater(GzipDecoder* d)
{
    DestroyInflater(*d->allocator, d->inflater);
    d->inflater = nullptr;
}

// Starts the next member; false when the stream has ended (finished set) or
// failed (problem set).
bool StartMember(GzipDecoder* d)
{
    uint8_t magic[2];
    bool more = d->memberOffset + 2 <= d->end &&
                d->source.readAt(d->source.context, d->memberOffset, magic, 2) == 2 && magic[0] == 0x1F &&
                magic[1] == 0x8B;
    // A missing magic after at least one member ends the stream cleanly. For the first member,
    // decoding goes on to the header parse, which then reports the problem.
    if (d->members > 0 && !more) {
        d->finished = true;  // whatever follows the last member is not ours
        return false;
    }
    if (d->members >= limits::kMaxGzipMembers) {
        d->problem = result::kResNoMemory;  // a further member is left undecoded
        return false;
    }
    GzipHeader header;
    // Bounding the source at end keeps both the header parse and the inflater from reading past
    // this member range.
    ByteSource bounded = d->source;
    bounded.size = d->end;
    int32_t problem = ParseGzipHeader(bounded, d->memberOffset, &header, nullptr, 0);
    if (problem != 0) {
        d->problem = problem;
        return false;
    }
    // The inflater gets everything up to end. Its end offset later tells where the 8-byte trailer
    // starts.
    d->inflater = CreateInflater(*d->allocator, bounded, header.dataOffset, d->end - header.dataOffset);
    if (d->inflater == nullptr) {
        d->problem = result::kResNoMemory;
        return false;
    }
    d->crc = 0;
    d->length = 0;
    return true;
}

// The member's deflate data has ended: check its trailer and move past it.
bool EndMember(GzipDecoder* d)
{
    uint64_t trailer = InflaterEndOffset(d->inflater);
    DropInflater(d);
    uint8_t bytes[8];
    // Fewer than 8 bytes after the deflate data means the member was cut off.
    if (trailer + 8 > d->end || d->source.readAt(d->source.context, trailer, bytes, 8) != 8) {
        d->problem = result::kResUnpackError;  // cut off
        return false;
    }
    // The trailer holds the CRC-32 and then the byte count, both little-endian. length is 32 bits,
    // so it wraps just as that count does for members of 4 GiB and more.
    if (LoadLe32(bytes) != d->crc || LoadLe32(bytes + 4) != d->length) {
        d->problem = result::kResCrcError;
        return false;
    }
    d->memberOffset = trailer + 8;
    ++d->members;
    return true;
}

// Loops until it has bytes, the end or an error. A failed StartMember sets finished or problem,
// and the next turn returns 0 or -1. When a member's deflate data ends, EndMember checks its
// trailer. The following turn then starts the next concatenated member, or returns -1 when the
// check set a problem.
int32_t GzipRead(void* self, uint8_t* out, uint32_t capacity)
{
    auto* d = static_cast<GzipDecoder*>(self);
    for (;;) {
        if (d->finished)
            return 0;
        if (d->problem != 0)
            return -1;
        if (d->inflater == nullptr && !StartMember(d))
            continue;
        int32_t got = InflateRead(d->inflater, out, capacity);
        if (got > 0) {
            d->crc = Crc32Update(d->crc, out, static_cast<uint32_t>(got));
            d->length += static_cast<uint32_t>(got);
            return got;
        }
        if (got < 0) {
            d->problem = InflaterError(d->inflater) == kInflateReadError ? result::kResReadError
                                                                         : result::kResUnpackError;
            DropInflater(d);
            return -1;
        }
        EndMember(d);
    }
}

// Sets everything back to the first member. crc and length are reset by StartMember when that
// member starts.
void GzipRewind(void* self)
{
    auto* d = static_cast<GzipDecoder*>(self);
    DropInflater(d);
    d->memberOffset = d->start;
    d->members = 0;
    d->finished = false;
    d->problem = 0;
}

void GzipDestroy(const Allocator& allocator, void* self)
{
    DropInflater(static_cast<GzipDecoder*>(self));
    allocator.release(allocator.context, self);
}

}  // namespace

// Requires the whole 10-byte fixed header, the magic, method 8 (deflate) and no reserved flag
// bits.
bool LooksLikeGzip(const uint8_t* head, uint32_t length)
{
    return length >= kFixedHeaderLength && head[0] == 0x1F && head[1] == 0x8B && head[2] == 8 &&
           (head[3] & kFlagsReserved) == 0;
}

int32_t ParseGzipHeader(const ByteSource& source, uint64_t offset, GzipHeader* header, char* name, uint32_t capacity)
{
    SourceCursor cursor;
    StartCursor(&cursor, source, offset, source.size);
    uint8_t fixed[kFixedHeaderLength];
    // A wrong magic or reserved bit is a bad header, unless the cursor's read failed, in which
    // case it is a read error.
    if (CursorRead(&cursor, fixed, kFixedHeaderLength) != kFixedHeaderLength || fixed[0] != 0x1F || fixed[1] != 0x8B ||
        (fixed[3] & kFlagsReserved) != 0)
        return cursor.readFailed ? result::kResReadError : result::kResBadArchiveHeader;
    // A real GZIP header with a method other than deflate answers an unpack error rather than a
    // bad header.
    if (fixed[2] != 8)
        return result::kResUnpackError;
    uint8_t flags = fixed[3];
    if (flags & kFlagExtra) {
        uint8_t lengthBytes[2];
        if (CursorRead(&cursor, lengthBytes, 2) != 2)
            return result::kResBadArchiveHeader;
        // The extra field's 16-bit length is skipped without parsing. A length that runs past the
        // end is a bad header.
        uint64_t skipTo = cursor.position + LoadLe16(lengthBytes);
        if (skipTo > cursor.end)
            return result::kResBadArchiveHeader;
        CursorSeek(&cursor, skipTo);
    }
    bool hasName = false;
    if (flags & kFlagName) {
        if (!SkipZeroTerminated(&cursor, name, capacity))
            return result::kResBadArchiveHeader;
        // hasName is true only when a caller's buffer received a non-empty name. StartMember
        // passes no buffer, so it always sees false there.
        hasName = name != nullptr && name[0] != 0;
    }
    if ((flags & kFlagComment) && !SkipZeroTerminated(&cursor, nullptr, 0))
        return result::kResBadArchiveHeader;
    if (flags & kFlagHeaderCrc) {
        if (cursor.position + 2 > cursor.end)
            return result::kResBadArchiveHeader;
        // The header CRC is skipped, not checked.
        CursorSeek(&cursor, cursor.position + 2);
    }
    header->dataOffset = cursor.position;
    header->hasName = hasName;
    return 0;
}

bool CreateGzipDecoder(const Allocator& allocator, const ByteSource& source, uint64_t offset, uint64_t length,
                       Decoder* decoder)
{
    auto* d = static_cast<GzipDecoder*>(allocator.allocate(allocator.context, sizeof(GzipDecoder)));
    if (d == nullptr)
        return false;
    d->allocator = &allocator;
    d->source = source;
    d->start = offset;
    uint64_t end = offset + length;
    // The end is clamped exactly as for a copy decoder. The decoder keeps a pointer to
    // `allocator`, which must therefore outlive it.
    d->end = (end < offset || end > source.size) ? source.size : end;
    GzipRewind(d);
    *decoder = Decoder{GzipRead, GzipRewind, GzipDestroy, d, &d->problem};
    return true;
}

// Only the first member's header is parsed. Without a stored name, the container's base name is
// used with ".gz" dropped or ".tgz" turned into ".tar". For example, "backup.tgz" (length 10)
// becomes "backup.tar". A bare ".gz" (length 3) is kept as it is.
int32_t OpenGzipReader(GzipReader* reader, const ByteSource& source, const char* containerName)
{
    GzipHeader header;
    reader->memberName[0] = 0;
    int32_t problem = ParseGzipHeader(source, 0, &header, reader->memberName, sizeof(reader->memberName));
    if (problem != 0)
        return problem;
    reader->source = source;
    reader->memberGiven = false;
    if (header.hasName)
        return 0;
    // No stored name: the container's own name without its extension.
    CopyText(reader->memberName, sizeof(reader->memberName), PathBaseName(containerName));
    uint32_t length = TextLength(reader->memberName);
    if (EndsWithNoCase(reader->memberName, ".gz") && length > 3)
        reader->memberName[length - 3] = 0;
    else if (EndsWithNoCase(reader->memberName, ".tgz") && length > 4)
        CopyText(reader->memberName + length - 4, 5, ".tar");
    return 0;
}

// Gives exactly one member: the whole source from offset 0, encoded as GZIP, so its decoder parses
// the header again and walks every concatenated member. The size is unknown until decoded. Any
// later call answers kResNoMoreMembers.
int32_t NextGzipMember(GzipReader* reader, MemberInfo* info)
{
    if (reader->memberGiven)
        return result::kResNoMoreMembers;
    reader->memberGiven = true;
    __builtin_memset(info, 0, sizeof(*info));
    CopyText(info->name, sizeof(info->name), reader->memberName);
    info->encoding = MemberEncoding::kGzip;
    info->dataOffset = 0;
    info->dataLength = reader->source.size;
    info->sizeKnown = false;
    return 0;
}

}  // namespace zeng
