// tests/core/engine/database_files.cpp
#include "tests/core/engine/database_files.h"

#include <cstring>
#include <fstream>

#include "tests/core/engine/pe_builder.h"

namespace zorva::test {

// The header fields sit at fixed positions counted from offset inside the 96 header bytes, and
// every header byte that is not written stays zero.
std::vector<uint8_t> DatabaseBytes(const DatabaseHeaderValues& values, uint32_t offset, uint32_t tail)
{
    std::vector<uint8_t> bytes(offset + 96 + tail, 0);
    for (uint32_t i = 0; i < offset; ++i)
        bytes[i] = static_cast<uint8_t>('a' + i % 26);
    for (uint32_t i = offset + 96; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13);
    std::memcpy(&bytes[offset], "IZRV", 4);
    std::memcpy(&bytes[offset + 44], "razi", 4);
    PutU32(&bytes, offset + 64, values.recordValue);
    PutU16(&bytes, offset + 68, values.version);
    PutU16(&bytes, offset + 70, values.packedDate);
    PutU16(&bytes, offset + 88, values.sequence);
    // Bit 15 carries mainFlag. For example, addOnNumber 3 with mainFlag set is stored as 0x8003.
    PutU16(&bytes, offset + 90, static_cast<uint16_t>(values.addOnNumber | (values.mainFlag ? 0x8000 : 0)));
    PutU32(&bytes, offset + 92, values.creationTime);
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The file is truncated on open, so a longer earlier file leaves no stale trailing bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zorva::test
