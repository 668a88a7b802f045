// components/engine/byte_util.h
// Little-endian access and small string helpers for freestanding code. Copies
// go through __builtin_memcpy/__builtin_memset, which the DLL backs with its
// own memcpy/memset (crt_win32.cpp) and the native build with the C library.
#pragma once

#include <stdint.h>

namespace zeng {

inline uint16_t LoadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t LoadLe64(const uint8_t* p)
{
    return static_cast<uint64_t>(LoadLe32(p)) | (static_cast<uint64_t>(LoadLe32(p + 4)) << 32);
}

inline void CopyBytes(void* to, const void* from, uint32_t length)
{
    if (length != 0)
        __builtin_memcpy(to, from, length);
}

inline void FillBytes(void* to, uint8_t value, uint32_t length)
{
    if (length != 0)
        __builtin_memset(to, value, length);
}

inline bool BytesEqual(const uint8_t* a, const uint8_t* b, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

inline uint32_t TextLength(const char* text)
{
    uint32_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

// Copies `text` into `to` (capacity bytes, capacity > 0), cut to fit, always
// zero-terminated.
inline void CopyText(char* to, uint32_t capacity, const char* text)
{
    uint32_t i = 0;
    for (; i + 1 < capacity && text[i] != 0; ++i)
        to[i] = text[i];
    to[i] = 0;
}

}  // namespace zeng
