// tests/system/startup_catalogue/shell_link_bytes.h
// Builds the bytes of a binary shell link (and of a PIF file) the way the
// shell writes them, with each size and offset open to a test that wants to
// make it lie.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::startup::test {

inline void Put32(std::string& bytes, size_t at, uint32_t value)
{
    if (bytes.size() < at + 4)
        bytes.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

struct ShellLinkBytes {
    uint32_t headerSize = 76;
    bool withIdList = true;
    bool withLinkInfo = true;
    std::string idList = std::string(20, '\x01');
    int idListSizeOverride = -1;  // the 16-bit ID-list size field, when set
    uint32_t linkInfoFlags = 1;
    std::string localBasePath = "c:\\tools\\target.exe";
    int linkInfoSizeOverride = -1;
    int basePathOffsetOverride = -1;
    bool terminateBasePath = true;

    std::string Build() const
    {
        std::string bytes(76, '\0');
        Put32(bytes, 0, headerSize);
        Put32(bytes, 20, (withIdList ? 1u : 0u) | (withLinkInfo ? 2u : 0u));
        if (withIdList) {
            const uint32_t size = idListSizeOverride >= 0 ? uint32_t(idListSizeOverride) : uint32_t(idList.size());
            bytes.push_back(char(size & 0xFF));
            bytes.push_back(char(size >> 8));
            bytes += idList;
        }
        if (withLinkInfo) {
            const size_t at = bytes.size();
            std::string info(28, '\0');
            std::string path = localBasePath;
            if (terminateBasePath)
                path.push_back('\0');
            const uint32_t pathOffset =
                basePathOffsetOverride >= 0 ? uint32_t(basePathOffsetOverride) : uint32_t(info.size());
            info += path;
            Put32(info, 0, linkInfoSizeOverride >= 0 ? uint32_t(linkInfoSizeOverride) : uint32_t(info.size()));
            Put32(info, 4, 28);
            Put32(info, 8, linkInfoFlags);
            Put32(info, 16, pathOffset);
            bytes.insert(at, info);
        }
        return bytes;
    }
};

inline std::string PifBytes(const std::string& program)
{
    std::string bytes(369, '\0');
    bytes.replace(36, program.size(), program);
    return bytes;
}

}  // namespace zorva::startup::test
