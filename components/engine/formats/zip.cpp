// components/engine/formats/zip.cpp
#include "components/engine/formats/zip.h"

#include "components/engine/byte_util.h"
#include "components/engine/formats/container_limits.h"
#include "components/engine/formats/member_name.h"

namespace zeng {

namespace {

// Each signature is read as a little-endian 32-bit value from its record's first four bytes.
constexpr uint32_t kLocalSignature = 0x04034B50;      // "PK\3\4"
constexpr uint32_t kCentralSignature = 0x02014B50;    // "PK\1\2"
constexpr uint32_t kEndSignature = 0x06054B50;        // "PK\5\6"
constexpr uint32_t kZip64EndSignature = 0x06064B50;   // "PK\6\6"
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;  // "PK\6\7"
constexpr uint32_t kSpanSignature = 0x08074B50;       // "PK\7\8": first part of a split archive
constexpr uint32_t kSingleSpanSignature = 0x30304B50; // "PK00": spanning marker of a one-part archive

// Fixed lengths of the ZIP records. 65535 is the largest comment the 16-bit field can hold, and
// 1024 is the shorter window used by HasZipDirectoryAtEnd.
constexpr uint32_t kEndLength = 22;
constexpr uint32_t kMaxCommentLength = 65535;
constexpr uint32_t kShortCommentLength = 1024;
constexpr uint32_t kCentralLength = 46;
constexpr uint32_t kLocalLength = 30;
constexpr uint32_t kZip64LocatorLength = 20;
constexpr uint32_t kZip64EndLength = 56;

// General-purpose flag bits: classic encryption, strong encryption, and UTF-8 names.
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kFlagUtf8 = 0x0800;

// Checks that the range lies inside the source before reading. Testing offset <= size first keeps
// the subtraction from underflowing.
bool ReadExact(const ByteSource& source, uint64_t offset, void* buffer, uint32_t count)
{
    return offset <= source.size && source.size - offset >= count &&
           source.readAt(source.context, offset, buffer, count) == static_cast<int32_t>(count);
}

// Holds the classic end record's fields, widened to 64 bits so that ZIP64 values can replace them.
struct EndRecord {
    uint64_t position;  // of the end record (the ZIP64 record when there is one)
    uint32_t thisDisk;
    uint32_t directoryDisk;
    uint64_t entriesOnDisk;
    uint64_t totalEntries;
    uint64_t directoryLength;
    uint64_t directoryOffset;
    bool split;
};

// Scans backwards from the last position where a 22-byte record fits. For example, in a 100-byte
// tail a record at 70 with an 8-byte comment ends at 100 and is taken at once. A record at 60 with
// a 30-byte comment would end at 112 and is not a candidate.
bool FindEndInTail(const ByteSource& source, uint8_t* tail, uint64_t tailStart, uint32_t tailLength, EndRecord* end)
{
    if (!ReadExact(source, tailStart, tail, tailLength))
        return false;
    // Prefer a record whose comment ends exactly at the end of the file;
    // otherwise take the last record that fits.
    int64_t found = -1;
    for (int64_t i = static_cast<int64_t>(tailLength) - kEndLength; i >= 0; --i) {
        const uint8_t* p = tail + i;
        if (LoadLe32(p) != kEndSignature)
            continue;
        uint32_t commentLength = LoadLe16(p + 20);
        if (static_cast<uint64_t>(i) + kEndLength + commentLength == tailLength) {
            found = i;
            break;
        }
        // Scanning backwards, the first record that fits is the one nearest the end of the file.
        if (found < 0 && static_cast<uint64_t>(i) + kEndLength + commentLength <= tailLength)
            found = i;
    }
    if (found < 0)
        return false;
    const uint8_t* p = tail + found;
    end->position = tailStart + static_cast<uint64_t>(found);
    end->thisDisk = LoadLe16(p + 4);
    end->directoryDisk = LoadLe16(p + 6);
    end->entriesOnDisk = LoadLe16(p + 8);
    end->totalEntries = LoadLe16(p + 10);
    end->directoryLength = LoadLe32(p + 12);
    end->directoryOffset = LoadLe32(p + 16);
    end->split = false;
    // A field holding its all-ones value means the real value may be in a ZIP64 record. That
    // record is found through the 20-byte locator placed right before this end record.
    bool wide = end->thisDisk == 0xFFFF || end->directoryDisk == 0xFFFF || end->entriesOnDisk == 0xFFFF ||
                end->totalEntries == 0xFFFF || end->directoryLength == 0xFFFFFFFF ||
                end->directoryOffset == 0xFFFFFFFF;
    // A record too close to the file's start to have a locator keeps its classic values.
    if (!wide || end->position < kZip64LocatorLength)
        return true;
    uint8_t locator[kZip64LocatorLength];
    uint64_t locatorPosition = end->position - kZip64LocatorLength;
    if (!ReadExact(source, locatorPosition, locator, kZip64LocatorLength) || LoadLe32(locator) != kZip64LocatorSignature)
        return true;
    // The locator's total disk count, at offset 16, above 1 marks the archive as split.
    if (LoadLe32(locator + 16) > 1)
        end->split = true;
    // The ZIP64 record normally sits right before its locator; its recorded
    // offset is wrong when data was put in front of the archive.
    uint8_t record[kZip64EndLength];
    // The recorded offset is tried first, then the position just before the locator (0 when too
    // close to the start). If neither holds the ZIP64 signature, the classic values stay.
    uint64_t candidates[2] = {LoadLe64(locator + 8), locatorPosition >= kZip64EndLength ? locatorPosition - kZip64EndLength : 0};
    for (uint64_t at : candidates) {
        if (!ReadExact(source, at, record, kZip64EndLength) || LoadLe32(record) != kZip64EndSignature)
            continue;
        end->position = at;
        end->thisDisk = LoadLe32(record + 16);
        end->directoryDisk = LoadLe32(record + 20);
        end->entriesOnDisk = LoadLe64(record + 24);
        end->totalEntries = LoadLe64(record + 32);
        end->directoryLength = LoadLe64(record + 40);
        end->directoryOffset = LoadLe64(record + 48);
        break;
    }
    return true;
}

// Finds the end-of-central-directory record within the last `window` bytes
// (the record and the longest comment by default); false when there is none.
bool FindEndRecord(const Allocator& allocator, const ByteSource& source, EndRecord* end,
                   uint32_t window = kEndLength + kMaxCommentLength)
{
    if (source.size < kEndLength)
        return false;
    // The window is cut to the source's size, and the tail buffer is released before returning.
    uint64_t tailLength64 = source.size < window ? source.size : window;
    uint32_t tailLength = static_cast<uint32_t>(tailLength64);
    uint64_t tailStart = source.size - tailLength;
    auto* tail = static_cast<uint8_t*>(allocator.allocate(allocator.context, tailLength));
    if (tail == nullptr)
        return false;
    bool found = FindEndInTail(source, tail, tailStart, tailLength, end);
    allocator.release(allocator.context, tail);
    return found;
}

// `name` points into the directory buffer, so it is valid only while that buffer lives.
struct CentralHeader {
    uint16_t flags;
    uint16_t method;
    uint32_t crc;
    uint64_t compressedSize;
    uint64_t size;
    uint64_t localOffset;
    const uint8_t* name;
    uint32_t nameLength;
    uint32_t totalLength;  // of the whole central header
};

// Parses the central header at `offset` of the directory; false when it is
// damaged (wrong signature, fields running past the directory).
bool ParseCentralHeader(const uint8_t* directory, uint32_t directoryLength, uint32_t offset, CentralHeader* header)
{
    // The fixed part must fit before any field is read; testing offset first keeps the subtraction
    // from underflowing.
    if (offset > directoryLength || directoryLength - offset < kCentralLength)
        return false;
    const uint8_t* p = directory + offset;
    if (LoadLe32(p) != kCentralSignature)
        return false;
    uint32_t nameLength = LoadLe16(p + 28);
    uint32_t extraLength = LoadLe16(p + 30);
    uint32_t commentLength = LoadLe16(p + 32);
    // Fixed part plus name, extra field and comment. For example, 46 + 10 + 0 + 0 = 56.
    uint32_t total = kCentralLength + nameLength + extraLength + commentLength;
    if (directoryLength - offset < total)
        return false;
    header->flags = LoadLe16(p + 8);
    header->method = LoadLe16(p + 10);
    header->crc = LoadLe32(p + 16);
    header->compressedSize = LoadLe32(p + 20);
    header->size = LoadLe32(p + 24);
    header->localOffset = LoadLe32(p + 42);
    header->name = p + kCentralLength;
    header->nameLength = nameLength;
    header->totalLength = total;
    // ZIP64: fields saturated at 0xFFFFFFFF continue in extra field 1, in order.
    const uint8_t* extra = p + kCentralLength + nameLength;
    uint32_t at = 0;
    // Walks the extra-field blocks: each has a 2-byte tag, a 2-byte length, then its data.
    while (at + 4 <= extraLength) {
        uint32_t tag = LoadLe16(extra + at);
        uint32_t length = LoadLe16(extra + at + 2);
        // A block running past the extra field stops the walk, and values already read are kept.
        if (at + 4 + length > extraLength)
            break;
        if (tag == 1) {
            const uint8_t* field = extra + at + 4;
            uint32_t used = 0;
            uint64_t* wide[3] = {&header->size, &header->compressedSize, &header->localOffset};
            // Only saturated fields take 8 bytes each, in the order size, compressed size, offset.
            // If only the offset is saturated, the first 8 bytes are the offset.
            for (uint64_t* value : wide) {
                if (*value != 0xFFFFFFFF)
                    continue;
                if (used + 8 > length)
                    break;
                *value = LoadLe64(field + used);
                used += 8;
            }
        }
        at += 4 + length;
    }
    return true;
}

// Heap sort of entry numbers by local offset (then by directory order), so
// that overlaps can be found in one pass.
bool ComesBefore(const ZipEntry* entries, uint32_t a, uint32_t b)
{
    // Ties on offset are broken by index, so the order is total and the sort's result is
    // deterministic.
    if (entries[a].localOffset != entries[b].localOffset)
        return entries[a].localOffset < entries[b].localOffset;
    return a < b;
}

// Moves order[root] down a max-heap, where the maximum is the entry that comes last by
// ComesBefore.
void SiftDown(const ZipEntry* entries, uint32_t* order, uint32_t root, uint32_t count)
{
    for (;;) {
        uint32_t child = root * 2 + 1;
        if (child >= count)
            return;
        if (child + 1 < count && ComesBefore(entries, order[child], order[child + 1]))
            ++child;
        if (!ComesBefore(entries, order[root], order[child]))
            return;
        uint32_t swap = order[root];
        order[root] = order[child];
        order[child] = swap;
        root = child;
    }
}

void SortByOffset(const ZipEntry* entries, uint32_t* order, uint32_t count)
{
    // Builds the heap first. Then each pass swaps the maximum to the end and shrinks the heap,
    // leaving `order` ascending.
    for (uint32_t i = count / 2; i-- > 0;)
        SiftDown(entries, order, i, count);
    for (uint32_t end = count; end-- > 1;) {
        uint32_t swap = order[0];
        order[0] = order[end];
        order[end] = swap;
        SiftDown(entries, order, 0, end);
    }
}

// Marks every entry whose local header starts inside the data of an entry
// before it. The end of an entry's data is estimated from the central
// header, never beyond where it really is, so no honest archive is marked.
bool MarkOverlaps(ZipReader* reader)
{
    // Returns false only when the order array cannot be allocated.
    const Allocator& allocator = *reader->allocator;
    uint32_t count = reader->entryCount;
    if (count < 2)
        return true;
    auto* order = static_cast<uint32_t*>(allocator.allocate(allocator.context, count * 4));
    if (order == nullptr)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    SortByOffset(reader->entries, order, count);
    uint64_t reachedTo = 0;
    for (uint32_t k = 0; k < count; ++k) {
        ZipEntry& entry = reader->entries[order[k]];
        CentralHeader header;
        // The result is not checked, because every indexed offset was parsed successfully while
        // indexing.
        ParseCentralHeader(reader->directory, reader->directoryLength, entry.directoryOffset, &header);
        // `reachedTo` is the furthest data end of all entries before this one. For example, A at 0
        // with a 5-byte name and 100 bytes of data ends at 135, so B at 120 is marked and C at 200
        // is not.
        if (k > 0 && entry.localOffset < reachedTo)
            entry.overlaps = true;
        // The extra field is left out and the central header's name length is used, so this end is
        // only a lower bound on where the data finishes.
        uint64_t end = entry.localOffset + kLocalLength + header.nameLength + header.compressedSize;
        if (end > reachedTo)
            reachedTo = end;
    }
    allocator.release(allocator.context, order);
    return true;
}

// Indexes the directory's entries. The directory says how many there are,
// not the recorded count: the classic end record counts in 16 bits, and
// writers that do not switch to ZIP64 let the count wrap past 65535.
int32_t IndexDirectory(ZipReader* reader, uint64_t totalEntries)
{
    const Allocator& allocator = *reader->allocator;
    // A directory cannot hold more entries than fit into its length.
    uint64_t fits = reader->directoryLength / kCentralLength;
    uint64_t capacity = fits < limits::kMaxMembersPerContainer ? fits : limits::kMaxMembersPerContainer;
    // With no capacity, `entries` stays null. A directory shorter than 46 bytes then parses no
    // header, so it is never written to.
    if (capacity != 0) {
        reader->entries = static_cast<ZipEntry*>(
            allocator.allocate(allocator.context, static_cast<uint32_t>(capacity) * static_cast<uint32_t>(sizeof(ZipEntry))));
        if (reader->entries == nullptr)
            return result::kResNoMemory;
    }
    uint32_t offset = 0;
    // Each parsed header moves `offset` forward by at least 46 bytes, so the loop ends.
    while (offset < reader->directoryLength) {
        CentralHeader header;
        if (!ParseCentralHeader(reader->directory, reader->directoryLength, offset, &header))
            break;  // the end, or data after it (a directory signature record)
        // Capacity is never above what fits in the directory, so running out of room means the
        // member limit was hit.
        if (reader->entryCount == capacity) {
            // Only the member limit leaves a parsed entry without room.
            reader->endProblems |= result::kResNoMemory;
            break;
        }
        ZipEntry& entry = reader->entries[reader->entryCount++];
        entry.directoryOffset = offset;
        entry.localOffset = header.localOffset;
        entry.overlaps = false;
        offset += header.totalLength;
    }
    // Fewer entries than recorded marks damage unless the limit caused it. More entries than
    // recorded, as from a wrapped count, is not marked.
    if (reader->entryCount < totalEntries && (reader->endProblems & result::kResNoMemory) == 0)
        reader->endProblems |= result::kResBadArchiveHeader;  // fewer entries than recorded: damaged
    if (!MarkOverlaps(reader))
        return result::kResNoMemory;
    return 0;
}

bool IsDirectoryName(const CentralHeader& header)
{
    // A name ending in a slash or backslash counts as a folder only when its size is 0.
    if (header.nameLength == 0)
        return false;
    uint8_t last = header.name[header.nameLength - 1];
    return (last == '/' || last == '\\') && header.size == 0;
}

}  // namespace

bool LooksLikeZip(const uint8_t* head, uint32_t length)
{
    if (length < 4)
        return false;
    // Accepts a local header, an end record (an empty archive) or a split marker at the start.
    // "PK00" counts only when a local header follows it.
    uint32_t signature = LoadLe32(head);
    if (signature == kLocalSignature || signature == kEndSignature || signature == kSpanSignature)
        return true;
    return signature == kSingleSpanSignature && length >= 8 && LoadLe32(head + 4) == kLocalSignature;
}

bool HasZipDirectoryAtEnd(const Allocator& allocator, const ByteSource& source, bool shortComment)
{
    EndRecord end;
    const uint32_t window = shortComment ? kEndLength + kShortCommentLength : kEndLength + kMaxCommentLength;
    // Requires entries and a directory length that fits before the record. The directory must
    // start with a central header right before the end record.
    if (!FindEndRecord(allocator, source, &end, window) || end.totalEntries == 0 || end.directoryLength > end.position)
        return false;
    uint8_t signature[4];
    return ReadExact(source, end.position - end.directoryLength, signature, 4) && LoadLe32(signature) == kCentralSignature;
}

int32_t OpenZipReader(ZipReader* reader, const Allocator& allocator, const ByteSource& source)
{
    // The reader is cleared first, so CloseZipReader works after any return from this function.
    __builtin_memset(reader, 0, sizeof(*reader));
    reader->allocator = &allocator;
    reader->source = source;
    uint8_t head[4];
    if (ReadExact(source, 0, head, 4) && LoadLe32(head) == kSpanSignature)
        return result::kResSplitArchive;
    EndRecord end;
    if (!FindEndRecord(allocator, source, &end))
        return result::kResBadArchiveHeader;
    if (end.split || end.thisDisk != 0 || end.directoryDisk != 0 || end.entriesOnDisk != end.totalEntries)
        return result::kResSplitArchive;
    if (end.directoryLength > limits::kMaxCentralDirectoryBytes)
        return result::kResNoMemory;
    // An empty archive opens with no entries; NextZipMember then reports no more members.
    if (end.totalEntries == 0 && end.directoryLength == 0)
        return 0;
    // Prevents underflow in computing where the directory starts.
    if (end.directoryLength > end.position)
        return result::kResBadArchiveHeader;
    // Where the directory really is tells how much was put in front.
    uint64_t directoryStart = end.position - end.directoryLength;
    uint8_t signature[4];
    // First tries the directory right before the end record. For example, recorded offset 1000
    // with the directory found at 1500 gives a shift of 500, added to every local offset.
    // Otherwise the recorded offset is tried, and if neither holds a central header, the archive
    // is damaged.
    if (directoryStart >= end.directoryOffset && ReadExact(source, directoryStart, signature, 4) &&
        LoadLe32(signature) == kCentralSignature) {
        reader->shift = directoryStart - end.directoryOffset;
    } else if (ReadExact(source, end.directoryOffset, signature, 4) && LoadLe32(signature) == kCentralSignature) {
        directoryStart = end.directoryOffset;
        reader->shift = 0;
    } else {
        return result::kResBadArchiveHeader;
    }
    // The cast takes a length already bounded above by kMaxCentralDirectoryBytes.
    reader->directoryLength = static_cast<uint32_t>(end.directoryLength);
    reader->directory = static_cast<uint8_t*>(allocator.allocate(allocator.context, reader->directoryLength));
    if (reader->directory == nullptr)
        return result::kResNoMemory;
    if (!ReadExact(source, directoryStart, reader->directory, reader->directoryLength)) {
        CloseZipReader(reader);
        return result::kResBadArchiveHeader;
    }
    int32_t problem = IndexDirectory(reader, end.totalEntries);
    if (problem != 0) {
        CloseZipReader(reader);
        return problem;
    }
    return 0;
}

int32_t NextZipMember(ZipReader* reader, MemberInfo* info)
{
    // Walks entries in directory order; the offset sort in MarkOverlaps uses its own array.
    while (reader->next < reader->entryCount) {
        const ZipEntry& entry = reader->entries[reader->next++];
        CentralHeader header;
        if (!ParseCentralHeader(reader->directory, reader->directoryLength, entry.directoryOffset, &header))
            continue;  // indexed entries were parsed once already
        if (IsDirectoryName(header))
            continue;
        __builtin_memset(info, 0, sizeof(*info));
        CopyMemberName(info->name, sizeof(info->name), header.name, header.nameLength, (header.flags & kFlagUtf8) != 0);
        info->sizeKnown = true;
        info->size = header.size;
        info->hasCrc = true;
        info->crc = header.crc;
        info->dataLength = header.compressedSize;
        if (header.flags & (kFlagEncrypted | kFlagStrongEncryption))
            info->problems |= result::kResPassword;
        // Method 0 is stored data and method 8 is Deflate.
        if (header.method == 0)
            info->encoding = MemberEncoding::kPlain;
        else if (header.method == 8)
            info->encoding = MemberEncoding::kDeflate;
        else
            info->problems |= result::kResUnpackError;  // a method we cannot decode
        if (entry.overlaps)
            info->problems |= result::kResBadArchiveHeader;
        uint8_t local[kLocalLength];
        // Local offsets are moved by the shift found for data placed in front of the archive.
        uint64_t localOffset = entry.localOffset + reader->shift;
        if (!ReadExact(reader->source, localOffset, local, kLocalLength) || LoadLe32(local) != kLocalSignature) {
            info->problems |= result::kResBadArchiveHeader;
        } else {
            if (LoadLe16(local + 6) & kFlagEncrypted)
                info->problems |= result::kResPassword;
            // The data starts after the local header's own name and extra lengths, which may
            // differ from the central header's. When the local header is unreadable, dataOffset
            // stays 0 and a problem is marked.
            info->dataOffset = localOffset + kLocalLength + LoadLe16(local + 26) + LoadLe16(local + 28);
        }
        // Any problem, such as a password, an unknown method, an overlap or a bad local header,
        // marks the data to be skipped.
        info->skipData = info->problems != 0;
        return 0;
    }
    // Problems found while indexing are reported only at the end of the walk.
    return result::kResNoMoreMembers | reader->endProblems;
}

void CloseZipReader(ZipReader* reader)
{
    // A reader whose allocator was never set has nothing to release.
    if (reader->allocator == nullptr)
        return;
    const Allocator& allocator = *reader->allocator;
    if (reader->directory != nullptr)
        allocator.release(allocator.context, reader->directory);
    if (reader->entries != nullptr)
        allocator.release(allocator.context, reader->entries);
    // The pointers are cleared, so a second call finds null pointers and releases nothing.
    reader->directory = nullptr;
    reader->entries = nullptr;
    reader->entryCount = 0;
}

}  // namespace zeng
