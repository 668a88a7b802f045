// core/engine/engine_file_version_win32.cpp
#include "core/engine/engine_file_version_win32.h"

#include <windows.h>

#include <vector>

namespace zorva::engine {
namespace {

// Fills `resource` only when both calls succeed, so on failure the caller's buffer is left as it
// was; a size of 0 means the file has no version resource (or cannot be read).
bool ReadVersionResource(const std::string& path, std::vector<char>* resource)
{
    DWORD ignored = 0;
    DWORD length = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (length == 0)
        return false;
    std::vector<char> data(length);
    if (!GetFileVersionInfoA(path.c_str(), 0, length, data.data()))
        return false;
    *resource = std::move(data);
    return true;
}

}  // namespace

bool ReadFileVersion(const std::string& path, FileVersion* version)
{
    std::vector<char> resource;
    if (!ReadVersionResource(path, &resource))
        return false;
    // The root query "\\" yields the fixed version block; a missing pointer or a block shorter
    // than VS_FIXEDFILEINFO counts as no version.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(resource.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return false;
    // All four parts 0 counts as no version, so EngineFileVersionText falls back to the product
    // version text.
    if (fixed->dwFileVersionMS == 0 && fixed->dwFileVersionLS == 0)
        return false;
    // Each 32-bit word holds two parts, high half first: dwFileVersionMS 0x00040005 gives major 4,
    // minor 5.
    version->major = HIWORD(fixed->dwFileVersionMS);
    version->minor = LOWORD(fixed->dwFileVersionMS);
    version->build = HIWORD(fixed->dwFileVersionLS);
    version->revision = LOWORD(fixed->dwFileVersionLS);
    return true;
}

std::string ReadProductVersion(const std::string& path)
{
    std::vector<char> resource;
    if (!ReadVersionResource(path, &resource))
        return std::string();
    char* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(resource.data(), "\\StringFileInfo\\000004e4\\ProductVersion",
                        reinterpret_cast<void**>(&text), &length) ||
        text == nullptr || length == 0)
        return std::string();
    // strnlen keeps the copy within the returned length even when the text has no terminator
    // inside it.
    return std::string(text, strnlen(text, length));
}

std::string EngineFileVersionText(const std::string& path)
{
    FileVersion version;
    if (ReadFileVersion(path, &version))
        return FormatFileVersion(version);
    return ReadProductVersion(path);
}

}  // namespace zorva::engine
