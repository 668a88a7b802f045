// core/engine/pe_bytes.h
// Little-endian reads from an image buffer at any alignment. The caller has
// checked that the bytes lie inside the buffer.
#pragma once

#include <cstdint>
#include <cstring>

namespace zorva::engine {

inline uint32_t ReadU32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline uint16_t ReadU16(const uint8_t* at)
{
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace zorva::engine
