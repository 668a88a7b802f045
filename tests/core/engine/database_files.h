// tests/core/engine/database_files.h
// Makes virus database files for the tests: a 96-byte header with the given
// values at a chosen offset inside some filler bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::test {

struct DatabaseHeaderValues {
    uint32_t recordValue = 0;
    uint16_t version = 500;
    uint16_t packedDate = 0;
    uint16_t sequence = 0;
    uint16_t addOnNumber = 0;
    bool mainFlag = false;
    uint32_t creationTime = 0;
};

// Packs a date as the header stores it.
constexpr uint16_t PackDate(unsigned year, unsigned month, unsigned day)
{
    return static_cast<uint16_t>((year - 1998) << 9 | month << 5 | day);
}

// `offset` filler bytes (never forming "IZRV"), the header, then `tail` bytes.
std::vector<uint8_t> DatabaseBytes(const DatabaseHeaderValues& values, uint32_t offset = 0, uint32_t tail = 64);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace zorva::test
