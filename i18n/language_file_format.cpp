// i18n/language_file_format.cpp
#include "i18n/language_file_format.h"

#include <algorithm>
#include <cstring>

namespace zorva::i18n {

bool ParseLanguageHeader(const LanguageHeader& header, std::string* name)
{
    // The signature with its terminating zero; the rest of the field is free.
    if (std::memcmp(header.data(), kLanguageSignature, sizeof(kLanguageSignature)) != 0) return false;
    const uint8_t* v = header.data() + kLanguageVersionOffset;
    // Only the top byte is widened to `uint32_t` before shifting, so the shift by 24 cannot
    // overflow an `int`.
    const uint32_t version = v[0] | (v[1] << 8) | (v[2] << 16) | (static_cast<uint32_t>(v[3]) << 24);
    const uint32_t major = version & 0xFFFF;
    const uint32_t minor = version >> 16;
    // Example: the word 0x00000005 gives major 5, minor 0, so 500 and accepted. Major 4 with minor
    // 1 gives 401 and is rejected.
    if (major * 100 + minor != kLanguageVersionNumber) return false;
    // `strnlen` stops at 31, so a name field with no terminator still yields at most 31
    // characters.
    const char* field = reinterpret_cast<const char*>(header.data() + kLanguageNameOffset);
    *name = std::string(field, strnlen(field, kLanguageNameMax));
    return true;
}

LanguageHeader MakeLanguageHeader(const std::string& name, uint32_t version)
{
    // Zero-filled, so the bytes after the signature and the name are zero. With at most 31 name
    // bytes copied, byte 67 always stays a terminator.
    LanguageHeader header{};
    std::memcpy(header.data(), kLanguageSignature, sizeof(kLanguageSignature));
    // Writes the version low byte first, the same little-endian order that `ParseLanguageHeader`
    // reads.
    for (int i = 0; i < 4; ++i) header[kLanguageVersionOffset + i] = static_cast<uint8_t>(version >> (8 * i));
    std::memcpy(header.data() + kLanguageNameOffset, name.data(), std::min(name.size(), kLanguageNameMax));
    return header;
}

}  // namespace zorva::i18n
