// components/engine/checksums.cpp
#include "components/engine/checksums.h"

namespace zeng {

namespace {

struct CrcTable {
    uint32_t entries[256];
};

// Entry n is n shifted right eight times, XORing in the polynomial each time a 1 bit drops off the
// low end.
constexpr CrcTable MakeCrcTable()
{
    CrcTable table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.entries[n] = c;
    }
    return table;
}

// Built by the compiler: the DLL runs no initialisers.
constexpr CrcTable kCrcTable = MakeCrcTable();

}  // namespace

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, uint32_t length)
{
    // Inverting on entry and on exit makes a start of 0 the all-ones register, and lets a finished
    // CRC be passed back in to continue.
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (uint32_t i = 0; i < length; ++i)
        c = kCrcTable.entries[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint64_t Fnv64Update(uint64_t hash, const uint8_t* data, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        hash ^= data[i];
        hash *= kFnv64Prime;
    }
    return hash;
}

}  // namespace zeng
