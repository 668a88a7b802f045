// tests/system/processes/process_records_test.cpp
// The native process records are read from a buffer the test lays out: the
// chain, the names, and buffers that lie about their sizes and addresses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "common/byte_order.h"
#include "system/processes/process_records.h"

namespace zorva::processes {
namespace {

using Buffer = std::vector<uint8_t>;

// Where the system "filled" the buffer.
constexpr uint32_t kBufferAddress = 0x00A40000;
// Records lie at offsets 0, 0x100 and 0x200, with no thread entries after the fixed part.
constexpr size_t kRecordLength = 0x100;  // a fixed part and no threads
// The names start at 0x300, after the three records.
constexpr size_t kNamesOffset = 3 * kRecordLength;

// next is the offset from this record to the following one, and 0 ends the chain. The name's
// length and maximum length, both in bytes, go at 0x38 and 0x3A, its address at 0x3C, and the
// process id at 0x44.
void SetRecord(Buffer& buffer, size_t offset, uint32_t next, uint32_t processId, uint16_t nameLength,
               uint32_t nameAddress)
{
    StoreLe32(&buffer[offset], next);
    StoreLe16(&buffer[offset + 0x38], nameLength);
    StoreLe16(&buffer[offset + 0x3A], nameLength);
    StoreLe32(&buffer[offset + 0x3C], nameAddress);
    StoreLe32(&buffer[offset + 0x44], processId);
}

// Three records as the system lays them out: the idle process without a
// name, then two named ones whose names follow the records.
Buffer ThreeRecords()
{
    Buffer buffer(kNamesOffset + 0x40);
    // Both names are stored back to back without a terminator. "smss.exe" is 8 units, or 16 bytes,
    // at 0x300, and "explorer.exe" is 24 bytes at 0x310.
    const std::u16string names = u"smss.exeexplorer.exe";
    for (size_t i = 0; i < names.size(); ++i)
        StoreLe16(&buffer[kNamesOffset + 2 * i], names[i]);
    SetRecord(buffer, 0, kRecordLength, 0, 0, 0);
    // Name addresses are absolute, as the system reports them. The parser has to subtract
    // kBufferAddress to find the name in the buffer.
    SetRecord(buffer, kRecordLength, kRecordLength, 236, 16, kBufferAddress + kNamesOffset);
    SetRecord(buffer, 2 * kRecordLength, 0, 1404, 24, kBufferAddress + kNamesOffset + 16);
    return buffer;
}

std::vector<std::pair<uint32_t, std::u16string>> Parsed(const Buffer& buffer)
{
    std::vector<std::pair<uint32_t, std::u16string>> parsed;
    for (const ProcessRecord& record : ParseProcessRecords(buffer.data(), buffer.size(), kBufferAddress))
        parsed.emplace_back(record.processId, record.imageName);
    return parsed;
}

TEST(ProcessRecordsTest, ReadsTheChainAndKeepsEveryRecordThatLiesInsideTheBuffer)
{
    using Expected = std::vector<std::pair<uint32_t, std::u16string>>;
    struct Case {
        const char* buffer;
        std::function<void(Buffer&)> change;
        Expected expected;
    };
    // A bad name address or length only empties that record's name. A bad next offset ends the
    // chain after the current record. An odd length of 17 bytes keeps 8 whole characters.
    const Case cases[] = {
        {"as the system fills it", [](Buffer&) {}, {{0, u""}, {236, u"smss.exe"}, {1404, u"explorer.exe"}}},
        {"a name before the buffer",
         [](Buffer& b) { StoreLe32(&b[kRecordLength + 0x3C], kBufferAddress - 8); },
         {{0, u""}, {236, u""}, {1404, u"explorer.exe"}}},
        {"a name running past the end",
         [](Buffer& b) { StoreLe16(&b[2 * kRecordLength + 0x38], 0x100); },
         {{0, u""}, {236, u"smss.exe"}, {1404, u""}}},
        {"a name far past the end",
         [](Buffer& b) { StoreLe32(&b[kRecordLength + 0x3C], 0xFFFFFFF0); },
         {{0, u""}, {236, u""}, {1404, u"explorer.exe"}}},
        {"a name of an odd length (the last half character dropped)",
         [](Buffer& b) { StoreLe16(&b[kRecordLength + 0x38], 17); },
         {{0, u""}, {236, u"smss.exe"}, {1404, u"explorer.exe"}}},
        {"a next offset past the end",
         [](Buffer& b) { StoreLe32(&b[kRecordLength], 0x10000); },
         {{0, u""}, {236, u"smss.exe"}}},
        {"a next offset that would wrap the address space",
         [](Buffer& b) { StoreLe32(&b[0], 0xFFFFFF00); },
         {{0, u""}}},
        {"cut inside the last record, before the names",
         [](Buffer& b) { b.resize(2 * kRecordLength + 0x40); },
         {{0, u""}, {236, u""}}},
        {"cut inside the first record", [](Buffer& b) { b.resize(0x20); }, {}},
        {"empty", [](Buffer& b) { b.clear(); }, {}},
    };
    for (const Case& c : cases) {
        Buffer buffer = ThreeRecords();
        c.change(buffer);
        EXPECT_EQ(Parsed(buffer), c.expected) << c.buffer;
    }
}

TEST(ProcessRecordsTest, RecordsThatOverlapStillEndAtTheBuffersEnd)
{
    // Every record says the next one starts 4 bytes further on.
    Buffer buffer(0x1000);
    // Every next offset is 4, so each record's fields overlap the next record's, and the chain
    // never ends on its own.
    for (size_t offset = 0; offset + 4 <= buffer.size(); offset += 4)
        StoreLe32(&buffer[offset], 4);
    const std::vector<ProcessRecord> records = ParseProcessRecords(buffer.data(), buffer.size(), kBufferAddress);
    // A record at offset o is kept when o + 0x48 fits. With 0x1000 bytes, the last one starts at
    // 0xFB8, giving 0xFB8 / 4 + 1 = 1007 records.
    EXPECT_EQ(records.size(), (buffer.size() - 0x48) / 4 + 1) << "each record whose fields fit, and no more";
}

}  // namespace
}  // namespace zorva::processes
