// system/startup_catalogue/shell_link.cpp
#include "system/startup_catalogue/shell_link.h"

#include <cstdint>

#include "common/path_rules.h"

namespace zorva::startup {

namespace {

// These are shell link offsets. LinkFlags sits at 20, after the 4-byte header size and the 16-byte
// class id. Bits 0x1 and 0x2 say whether an ID list and a LinkInfo block follow the header.
constexpr size_t kFlagsOffset = 20;
constexpr uint32_t kHasIdList = 0x1;
constexpr uint32_t kHasLinkInfo = 0x2;
// Link-info flag: the block holds a volume id and a local base path.
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x1;
// The LinkInfo block's fixed part is 28 bytes long. Its flags sit at 8 and LocalBasePathOffset at
// 16.
constexpr size_t kLinkInfoFixedLength = 28;
// In a PIF file, the program name is a field of at most 63 bytes at offset 36.
constexpr size_t kPifNameOffset = 36;
constexpr size_t kPifNameLength = 63;

// Reads a little-endian value. Offset is compared with the size before anything is subtracted, so
// bytes.size() - offset cannot wrap. For example, 22 bytes at offset 20 leave 2, fewer than 4, so
// the read fails.
bool Load32(std::string_view bytes, size_t offset, uint32_t* value)
{
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// Works like Load32 for 2 bytes. The result is widened to 32 bits.
bool Load16(std::string_view bytes, size_t offset, uint32_t* value)
{
    if (offset > bytes.size() || bytes.size() - offset < 2)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    *value = uint32_t(b[0]) | uint32_t(b[1]) << 8;
    return true;
}

// The NUL-terminated text at `offset` inside `block`, at most `limit`
// characters; "" when it runs past the block without a NUL.
std::string TextAt(std::string_view block, size_t offset, size_t limit)
{
    if (offset >= block.size())
        return {};
    const std::string_view rest = block.substr(offset);
    const size_t end = rest.find('\0');
    // Using "end > limit" lets a text of exactly `limit` characters through.
    if (end == std::string_view::npos || end > limit)
        return {};
    return std::string(rest.substr(0, end));
}

}  // namespace

std::string ShellLinkLocalPath(std::string_view bytes)
{
    uint32_t headerSize = 0;
    uint32_t flags = 0;
    // The first field must be exactly 76, so other file kinds give "" before any further offset is
    // trusted.
    if (!Load32(bytes, 0, &headerSize) || headerSize != kShellLinkHeaderSize || !Load32(bytes, kFlagsOffset, &flags))
        return {};
    if ((flags & kHasLinkInfo) == 0)
        return {};
    size_t offset = kShellLinkHeaderSize;
    if (flags & kHasIdList) {
        uint32_t idListSize = 0;
        if (!Load16(bytes, offset, &idListSize))
            return {};
        // The ID list is a 2-byte size followed by that many bytes. The offset grows by at most
        // 65537, so it cannot overflow. An offset past the end makes the next Load32 fail.
        offset += 2 + size_t(idListSize);
    }
    uint32_t linkInfoSize = 0;
    uint32_t linkInfoFlags = 0;
    uint32_t basePathOffset = 0;
    // Once Load32 has succeeded, offset + 4 <= size, so the subtraction is safe. The claimed block
    // size must cover the fixed part and fit in the bytes that remain.
    if (!Load32(bytes, offset, &linkInfoSize) || linkInfoSize < kLinkInfoFixedLength ||
        linkInfoSize > bytes.size() - offset)
        return {};
    const std::string_view linkInfo = bytes.substr(offset, linkInfoSize);
    if (!Load32(linkInfo, 8, &linkInfoFlags) || (linkInfoFlags & kVolumeIdAndLocalBasePath) == 0 ||
        !Load32(linkInfo, 16, &basePathOffset))
        return {};
    // The base path offset counts from the block start. TextAt reads only within the block, so an
    // offset that points outside it gives "".
    return TextAt(linkInfo, basePathOffset, kMaxPathLength);
}

std::string PifProgramName(std::string_view bytes)
{
    // At least 37 bytes are needed. substr clamps the field to the bytes present, so a 40-byte
    // file gives a 4-byte field. A field with no NUL is taken whole, up to 63 characters.
    if (bytes.size() <= kPifNameOffset)
        return {};
    const std::string_view field = bytes.substr(kPifNameOffset, kPifNameLength);
    return std::string(field.substr(0, field.find('\0')));
}

}  // namespace zorva::startup
