// core/engine/virbase.cpp
#include "core/engine/virbase.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "common/byte_order.h"

namespace zorva::engine {
namespace {

// Byte offsets from the start of the "IZRV" match. The last field read, at 92, is four bytes long
// and ends at 96, which is the header length the scan requires to fit.
constexpr uint32_t kTagOffset = 44;
constexpr uint32_t kRecordValueOffset = 64;
constexpr uint32_t kVersionOffset = 68;
constexpr uint32_t kPackedDateOffset = 70;
constexpr uint32_t kSequenceOffset = 88;
constexpr uint32_t kAddOnOffset = 90;
constexpr uint32_t kCreationTimeOffset = 92;
// Bit 15 of the add-on word is the main flag and the low 15 bits are the add-on number, so 0x8003
// gives add-on 3 with the flag set.
constexpr uint16_t kMainDatabaseBit = 0x8000;
// The low 13 bits hold day, month and year offset from low to high, so comparing them as one
// number orders by year, then month, then day.
constexpr uint16_t kPackedDateBits = 0x1FFF;

// Returns only -1, 0 or 1, and unlike a subtraction of unsigned values it cannot wrap around.
int Compare(uint32_t a, uint32_t b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

}  // namespace

bool FindDatabaseHeader(const uint8_t* data, size_t length, DatabaseHeader* header)
{
    if (data == nullptr)
        return false;
    // Clamped so that no match is looked for past the probe window, however long the buffer is.
    if (length > kDatabaseProbeLength)
        length = kDatabaseProbeLength;
    // Every byte offset is tried while a full header still fits. With 512 bytes the last start is
    // 416; with fewer than 96 bytes the loop never runs and false is returned. The first match
    // wins.
    for (size_t at = 0; at + kDatabaseHeaderLength <= length; ++at) {
        const uint8_t* h = data + at;
        if (std::memcmp(h, "IZRV", 4) != 0 || std::memcmp(h + kTagOffset, "razi", 4) != 0)
            continue;
        const uint16_t addOn = LoadLe16(h + kAddOnOffset);
        // The header is written only on a match; when false is returned it is left as it was.
        header->recordValue = LoadLe32(h + kRecordValueOffset);
        header->version = LoadLe16(h + kVersionOffset);
        header->packedDate = LoadLe16(h + kPackedDateOffset);
        header->sequence = LoadLe16(h + kSequenceOffset);
        header->addOnNumber = addOn & ~kMainDatabaseBit;
        header->mainFlag = (addOn & kMainDatabaseBit) != 0;
        header->creationTime = LoadLe32(h + kCreationTimeOffset);
        return true;
    }
    return false;
}

bool ReadDatabaseHeader(const std::string& path, uint8_t (&buffer)[kDatabaseProbeLength], DatabaseHeader* header)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // A short file gives a smaller length, and only the bytes actually read are scanned.
    size_t length = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return FindDatabaseHeader(buffer, length, header);
}

DatabaseEntry* CreateDatabaseEntry(const std::string& path, const DatabaseHeader& header)
{
    // The path plus its terminator must fit in the fixed array, which the copy below relies on, so
    // a path of exactly kMaxPathLength characters is refused.
    if (path.size() >= kMaxPathLength)
        return nullptr;
    // The nothrow form turns an allocation failure into the null return instead of an exception.
    DatabaseEntry* entry = new (std::nothrow) DatabaseEntry;
    if (entry == nullptr)
        return nullptr;
    entry->version = header.version;
    entry->packedDate = header.packedDate;
    entry->recordCount = static_cast<int32_t>(header.recordValue);
    entry->sequence = header.sequence;
    entry->addOnNumber = header.addOnNumber;
    entry->creationTime = header.creationTime;
    entry->mainFlag = header.mainFlag;
    // Copies size() + 1 bytes so that the terminating null comes along.
    std::memcpy(entry->path, path.c_str(), path.size() + 1);
    return entry;
}

int CompareDatabaseRank(const DatabaseEntry& a, const DatabaseEntry& b)
{
    // Version decides first, and only equal versions look further.
    if (a.version != b.version)
        return Compare(a.version, b.version);
    // The date is used only when both times are 0. When just one is 0, sequence and then creation
    // time decide, and the zero time ranks lower.
    if (a.creationTime == 0 && b.creationTime == 0)
        return Compare(a.packedDate & kPackedDateBits, b.packedDate & kPackedDateBits);
    if (a.sequence != b.sequence)
        return Compare(a.sequence, b.sequence);
    return Compare(a.creationTime, b.creationTime);
}

void InsertDatabaseEntry(DatabaseList* list, DatabaseEntry* entry)
{
    DatabaseEntry* before = list->head;
    // Skips every listed entry that ranks above the new one and stops at the first that ranks
    // equal or lower. For example, inserting version 500 into 600, 500 passes 600 and stops at the
    // old 500, landing in front of it.
    while (before != nullptr && CompareDatabaseRank(*entry, *before) < 0)
        before = before->next;

    entry->next = before;
    // With no such entry the new one goes after the tail. On an empty list, previous and next both
    // stay null and it becomes both head and tail.
    entry->previous = before ? before->previous : list->tail;
    if (entry->previous)
        entry->previous->next = entry;
    else
        list->head = entry;
    if (before)
        before->previous = entry;
    else
        list->tail = entry;
    ++list->count;
}

void DestroyDatabaseList(DatabaseList* list)
{
    DatabaseEntry* entry = list->head;
    while (entry != nullptr) {
        // The next pointer is read before the delete, because the entry's memory is gone
        // afterwards.
        DatabaseEntry* next = entry->next;
        delete entry;
        entry = next;
    }
    *list = DatabaseList{};
}

}  // namespace zorva::engine
