// system/processes/process_records.cpp
#include "system/processes/process_records.h"

#include "common/byte_order.h"
#include "system/processes/process_limits.h"

namespace zorva::processes {
namespace {

// Offsets in one record (the 32-bit layout).
constexpr size_t kNextRecordOffset = 0x00;
// The image name's byte count is a 16-bit field; the address of its text follows at 0x3C.
constexpr size_t kImageNameLengthOffset = 0x38;  // bytes, without terminator
constexpr size_t kImageNameAddressOffset = 0x3C;
constexpr size_t kProcessIdOffset = 0x44;
// A record is read only when at least 0x48 bytes, through the process id, remain in the buffer.
constexpr size_t kFieldsRead = kProcessIdOffset + 4;

std::u16string ImageName(const uint8_t* record, const uint8_t* buffer, size_t length, uint32_t bufferAddress)
{
    const uint32_t nameLength = LoadLe16(record + kImageNameLengthOffset);
    const uint32_t nameAddress = LoadLe32(record + kImageNameAddressOffset);
    // A name address below the buffer lies outside it, and the subtraction below would wrap.
    if (nameLength == 0 || nameAddress < bufferAddress)
        return {};
    const size_t nameOffset = nameAddress - bufferAddress;
    // Written as subtractions so nothing can overflow: with length 0x100 and the name at offset
    // 0xF0, a name of 0x20 bytes fails because only 0x10 remain.
    if (nameOffset > length || length - nameOffset < nameLength)
        return {};
    // An odd byte count drops its last byte, so only whole UTF-16 units are read.
    std::u16string name(nameLength / 2, u'\0');
    for (size_t i = 0; i < name.size(); ++i)
        name[i] = static_cast<char16_t>(LoadLe16(buffer + nameOffset + 2 * i));
    return name;
}

}  // namespace

std::vector<ProcessRecord> ParseProcessRecords(const uint8_t* buffer, size_t length, uint32_t bufferAddress)
{
    std::vector<ProcessRecord> records;
    size_t offset = 0;
    // The offset is checked against the length before it is subtracted from it; the record cap
    // ends a chain that loops back.
    while (records.size() < kMaxProcessRecords && offset <= length && length - offset >= kFieldsRead) {
        const uint8_t* record = buffer + offset;
        records.push_back({LoadLe32(record + kProcessIdOffset), ImageName(record, buffer, length, bufferAddress)});
        const uint32_t next = LoadLe32(record + kNextRecordOffset);
        // The next offset is relative to this record; 0, or a step past the end of the buffer,
        // ends the chain, and a step to exactly the end ends it at the loop test.
        if (next == 0 || next > length - offset)
            break;
        offset += next;
    }
    return records;
}

}  // namespace zorva::processes
