// tests/support/build_paths.h
// Files of the build tree, as a Win32 test under Wine names them. CTest sets
// ZORVA_BINARY_DIR to the build tree, a host path that Wine reaches through
// drive Z:.
#pragma once

#include <cstdlib>
#include <string>

namespace zorva::test {

inline std::string WindowsPath(std::string path)
{
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// `relative` below the build tree, for example "bin/zorva32.dll".
inline std::string BuildTreePath(const std::string& relative)
{
    const char* binary = std::getenv("ZORVA_BINARY_DIR");
    return WindowsPath(std::string(binary != nullptr ? binary : ".") + "/" + relative);
}

}  // namespace zorva::test
