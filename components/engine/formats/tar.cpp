// components/engine/formats/tar.cpp
#include "components/engine/formats/tar.h"

#include "components/engine/byte_util.h"
#include "components/engine/formats/container_limits.h"
#include "components/engine/formats/member_name.h"

namespace zeng {

namespace {

// Field offsets and lengths inside one 512-byte header block. The code reads only the name, size,
// checksum, type, magic and prefix fields.
constexpr uint32_t kNameOffset = 0;
constexpr uint32_t kNameLength = 100;
constexpr uint32_t kSizeOffset = 124;
constexpr uint32_t kSizeLength = 12;
constexpr uint32_t kChecksumOffset = 148;
constexpr uint32_t kChecksumLength = 8;
constexpr uint32_t kTypeOffset = 156;
constexpr uint32_t kMagicOffset = 257;
constexpr uint32_t kPrefixOffset = 345;
constexpr uint32_t kPrefixLength = 155;

// Headers other than members (long names, PAX records, folders) count
// against this as well, so a file of nothing but headers ends too.
constexpr uint32_t kMaxHeaders = 2 * limits::kMaxMembersPerContainer;

// Parses an octal number field (leading blanks, digits, then blank or zero);
// false when it holds no digit or something else.
bool ParseOctal(const uint8_t* field, uint32_t length, uint64_t* value)
{
    // Leading blanks are skipped first. For example, "  0000017 \0" skips two blanks, reads the
    // digits as 15, and accepts the trailing blank and NUL.
    uint32_t i = 0;
    while (i < length && field[i] == ' ')
        ++i;
    uint64_t number = 0;
    uint32_t digits = 0;
    for (; i < length && field[i] >= '0' && field[i] <= '7'; ++i, ++digits) {
        // A value with any of its top four bits set would lose bits when multiplied by 8, so the
        // field is refused instead of wrapping.
        if (number >> 60)
            return false;
        number = number * 8 + (field[i] - '0');
    }
    // After the digits only blanks or NULs may follow. A byte such as '8' or a letter makes the
    // whole field invalid.
    for (; i < length; ++i)
        if (field[i] != ' ' && field[i] != 0)
            return false;
    // A field of nothing but blanks or NULs has no digits and is refused, so an empty size or
    // checksum never reads as 0.
    if (digits == 0)
        return false;
    *value = number;
    return true;
}

// Sizes are octal, or big-endian binary when the first byte has its top bit
// set (GNU, for sizes of 8 GiB and more).
bool ParseSize(const uint8_t* field, uint64_t* size)
{
    // With the top bit clear, the whole 12-byte field is parsed as octal.
    if ((field[0] & 0x80) == 0)
        return ParseOctal(field, kSizeLength, size);
    // Both top bits set is the negative form of the binary encoding, and a negative size is
    // refused.
    if (field[0] & 0x40)
        return false;  // negative
    // The low six bits of the first byte are the most significant. The other 11 bytes are shifted
    // in below them. The check refuses a value before a shift could push bits out of the 64-bit
    // number.
    uint64_t number = field[0] & 0x3F;
    for (uint32_t i = 1; i < kSizeLength; ++i) {
        if (number >> 55)
            return false;
        number = (number << 8) | field[i];
    }
    *size = number;
    return true;
}

// The checksum is the sum of all 512 bytes, with the checksum field itself counted as eight
// blanks. For example, a block that is zero apart from that field sums to 8 * 32 = 256. The check
// accepts either the unsigned sum or the signed sum read as unsigned.
bool ChecksumMatches(const uint8_t* header)
{
    uint64_t recorded;
    if (!ParseOctal(header + kChecksumOffset, kChecksumLength, &recorded))
        return false;
    uint32_t unsignedSum = 0;
    int32_t signedSum = 0;
    for (uint32_t i = 0; i < kTarBlock; ++i) {
        uint8_t byte = (i >= kChecksumOffset && i < kChecksumOffset + kChecksumLength) ? ' ' : header[i];
        unsignedSum += byte;
        signedSum += static_cast<int8_t>(byte);
    }
    // Some old writers summed signed chars.
    return recorded == unsignedSum || recorded == static_cast<uint64_t>(static_cast<uint32_t>(signedSum));
}

// A block of 512 zero bytes marks the end of the archive.
bool IsZeroBlock(const uint8_t* block)
{
    for (uint32_t i = 0; i < kTarBlock; ++i)
        if (block[i] != 0)
            return false;
    return true;
}

// Returns the length up to the first NUL, or the whole capacity when the field is full with no
// terminator. A name of exactly 100 bytes is the full-capacity case.
uint32_t FieldLength(const uint8_t* field, uint32_t capacity)
{
    uint32_t length = 0;
    while (length < capacity && field[length] != 0)
        ++length;
    return length;
}

// This relies on kTarBlock being a power of two. For example, 1 becomes 512, 512 stays 512, and
// 513 becomes 1024. Sizes near 2^64 wrap around, and NextTarMember checks for that.
uint64_t RoundUpToBlock(uint64_t size)
{
    return (size + kTarBlock - 1) & ~static_cast<uint64_t>(kTarBlock - 1);
}

// The bounds are checked before reading. Testing offset <= size first keeps the subtraction from
// underflowing, and a block cut short by the end of the source counts as a failure.
bool ReadBlock(const ByteSource& source, uint64_t offset, uint8_t* block)
{
    return offset <= source.size && source.size - offset >= kTarBlock &&
           source.readAt(source.context, offset, block, kTarBlock) == static_cast<int32_t>(kTarBlock);
}

// Reads the data of a long-name header and keeps the name it gives.
void TakeLongName(TarReader* reader, uint64_t dataOffset, uint64_t size, bool pax)
{
    // Empty data, data over the long-name limit, and data that runs past the source's end are
    // ignored. A name kept from an earlier header then stays in place.
    if (size == 0 || size > limits::kMaxTarLongNameBytes || dataOffset + size > reader->source.size)
        return;
    const Allocator& allocator = *reader->allocator;
    // The narrowing cast takes the size that was just bounded by kMaxTarLongNameBytes.
    uint32_t length = static_cast<uint32_t>(size);
    auto* data = static_cast<uint8_t*>(allocator.allocate(allocator.context, length));
    if (data == nullptr)
        return;
    // After a short read the kept name is left unchanged, but the buffer is still released below.
    if (reader->source.readAt(reader->source.context, dataOffset, data, length) == static_cast<int32_t>(length)) {
        if (!pax) {
            // GNU 'L' data is the name itself, NUL padding included. hasLongName is set only when
            // the copied name is not empty.
            CopyMemberName(reader->longName, sizeof(reader->longName), data, length, false);
            reader->hasLongName = reader->longName[0] != 0;
        } else {
            // Records: "<length> <key>=<value>\n", the length counting the whole record.
            uint32_t at = 0;
            while (at < length) {
                uint32_t recordLength = 0;
                uint32_t i = at;
                // Reads the record's decimal length. The loop stops once the value reaches the
                // data length, so a long run of digits cannot make it grow without bound.
                while (i < length && data[i] >= '0' && data[i] <= '9' && recordLength < length)
                    recordLength = recordLength * 10 + (data[i++] - '0');
                // A record needs a non-zero length, must fit in the bytes left, and must have a
                // space after its length. For example, "12 path=a/b\n" gives length 12, a space at
                // offset 2, and a key starting at 3.
                if (recordLength == 0 || recordLength > length - at || i >= length || data[i] != ' ')
                    break;
                const uint8_t* key = data + i + 1;
                // This counts the bytes from the key to the record's end. In "12 path=a/b\n" that
                // is 12 - 3 = 9, which is "path=a/b\n".
                uint32_t keyRoom = at + recordLength - (i + 1);
                // Only the "path" key is used, and a later path record overwrites an earlier one.
                // keyRoom > 5 keeps the five compared bytes inside the record and leaves at least
                // one value byte.
                if (keyRoom > 5 && key[0] == 'p' && key[1] == 'a' && key[2] == 't' && key[3] == 'h' && key[4] == '=') {
                    uint32_t valueLength = keyRoom - 5;
                    // The record's closing newline is left out of the name. In the example, the
                    // value "a/b\n" has 4 bytes and 3 are copied.
                    if (valueLength > 0 && key[5 + valueLength - 1] == '\n')
                        --valueLength;
                    CopyMemberName(reader->longName, sizeof(reader->longName), key + 5, valueLength, true);
                    reader->hasLongName = reader->longName[0] != 0;
                }
                // The recorded length is always at least 1, so every pass moves forward and the
                // loop ends.
                at += recordLength;
            }
        }
    }
    // Reached on every path after a successful allocation, so the buffer is always released
    // whether or not a name was taken.
    allocator.release(allocator.context, data);
}

}  // namespace

// A zero block is refused even though it is a valid end marker, since an archive cannot begin with
// its end. The checksum must match and the size field must parse.
bool LooksLikeTar(const uint8_t* head, uint32_t length)
{
    if (length < kTarBlock || IsZeroBlock(head) || !ChecksumMatches(head))
        return false;
    uint64_t size;
    return ParseSize(head + kSizeOffset, &size);
}

// The first block is read from the source here rather than taken from the caller. The reader is
// cleared only after the check passes. Position, header count, the ended flag and the pending name
// all start at zero.
int32_t OpenTarReader(TarReader* reader, const Allocator& allocator, const ByteSource& source)
{
    uint8_t block[kTarBlock];
    if (!ReadBlock(source, 0, block) || !LooksLikeTar(block, kTarBlock))
        return result::kResBadArchiveHeader;
    __builtin_memset(reader, 0, sizeof(*reader));
    reader->allocator = &allocator;
    reader->source = source;
    return 0;
}

// Each pass through the loop consumes one header. Long-name headers and headers that are not
// regular files loop on without returning. Once `ended` is set, every later call returns
// kResNoMoreMembers at once.
int32_t NextTarMember(TarReader* reader, MemberInfo* info)
{
    uint8_t block[kTarBlock];
    while (!reader->ended) {
        if (reader->position >= reader->source.size) {
            reader->ended = true;
            return result::kResNoMoreMembers;  // end of file without end blocks: tolerated
        }
        // The header count includes skipped and long-name headers. Reaching kMaxHeaders ends the
        // walk with both the no-more-members and no-memory bits.
        if (reader->headers >= kMaxHeaders) {
            reader->ended = true;
            return result::kResNoMoreMembers | result::kResNoMemory;
        }
        // A header cut short by the end of the file ends the walk as damaged.
        if (!ReadBlock(reader->source, reader->position, block)) {
            reader->ended = true;
            return result::kResNoMoreMembers | result::kResBadArchiveHeader;  // a cut header
        }
        // A single zero block ends the walk; a second end block is not looked for.
        if (IsZeroBlock(block)) {
            reader->ended = true;
            return result::kResNoMoreMembers;
        }
        uint64_t size;
        // A bad checksum or size ends the walk before `position` moves, so nothing after the
        // damaged header is read.
        if (!ChecksumMatches(block) || !ParseSize(block + kSizeOffset, &size)) {
            reader->ended = true;
            return result::kResNoMoreMembers | result::kResBadArchiveHeader;
        }
        ++reader->headers;
        uint64_t dataOffset = reader->position + kTarBlock;
        // For example, a header at 0 with size 1000 gives data at 512 and the next header at 512 +
        // 1024 = 1536.
        uint64_t next = dataOffset + RoundUpToBlock(size);
        // If the rounded size wrapped past 2^64, `next` falls below `dataOffset`. Moving to the
        // source's end makes the next call report no more members.
        if (next < dataOffset)
            next = reader->source.size;  // an absurd size: this was the last header
        reader->position = next;
        uint8_t type = block[kTypeOffset];
        // 'L' is a GNU long name and 'x' a PAX extended header. Each only keeps a name for the
        // header that follows.
        if (type == 'L' || type == 'x') {
            TakeLongName(reader, dataOffset, size, type == 'x');
            continue;
        }
        // Types '0', NUL, '7' and 'S' are treated as regular members. Every other type is passed
        // over.
        bool regular = type == '0' || type == 0 || type == '7' || type == 'S';
        if (!regular) {
            // A name kept for a skipped entry is dropped so that it does not carry over to a later
            // member.
            reader->hasLongName = false;  // the long name belonged to this entry
            continue;
        }
        // The info is zeroed so that fields not set below, such as the CRC, read as zero.
        __builtin_memset(info, 0, sizeof(*info));
        if (reader->hasLongName) {
            CopyText(info->name, sizeof(info->name), reader->longName);
            reader->hasLongName = false;
        } else {
            // ustar splits long names into a prefix and the name.
            uint32_t length = 0;
            // Only the POSIX magic "ustar" followed by NUL counts. GNU's "ustar " with a blank
            // fails the NUL test, so its bytes at the prefix position are not joined to the name.
            bool ustar = BytesEqual(block + kMagicOffset, reinterpret_cast<const uint8_t*>("ustar"), 5) &&
                         block[kMagicOffset + 5] == 0;
            uint32_t prefixLength = ustar ? FieldLength(block + kPrefixOffset, kPrefixLength) : 0;
            // The buffer holds 155 + 1 + 100 = 256 bytes: a full prefix, the slash and a full
            // name.
            uint8_t joined[kPrefixLength + 1 + kNameLength];
            if (prefixLength != 0) {
                CopyBytes(joined, block + kPrefixOffset, prefixLength);
                joined[prefixLength] = '/';
                length = prefixLength + 1;
            }
            uint32_t nameLength = FieldLength(block + kNameOffset, kNameLength);
            CopyBytes(joined + length, block + kNameOffset, nameLength);
            length += nameLength;
            CopyMemberName(info->name, sizeof(info->name), joined, length, false);
        }
        // An empty name, whether from the fields or from what CopyMemberName kept, is replaced by
        // "unnamed".
        if (info->name[0] == 0)
            CopyText(info->name, sizeof(info->name), "unnamed");
        info->encoding = MemberEncoding::kPlain;
        info->dataOffset = dataOffset;
        // TAR data is stored as is, so the stored length and the member size are both the header's
        // size.
        info->dataLength = size;
        info->sizeKnown = true;
        info->size = size;
        return 0;
    }
    // Reached only when the reader had already ended on entry.
    return result::kResNoMoreMembers;
}

}  // namespace zeng
