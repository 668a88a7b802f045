// core/startup/program_location.cpp
#include "core/startup/program_location.h"

#include <cctype>

namespace zorva {

bool SplitModulePath(const std::string& modulePath, ProgramLocation* location)
{
    const size_t lastSlash = modulePath.find_last_of('\\');
    if (lastSlash == std::string::npos)
        return false;

    std::string root;
    if (modulePath.compare(0, 2, "\\\\") == 0) {
        // \\server\share\...: the root runs up to and including the backslash
        // after the share name.
        const size_t serverEnd = modulePath.find('\\', 2);
        if (serverEnd == std::string::npos || serverEnd == 2)
            return false;
        const size_t shareEnd = modulePath.find('\\', serverEnd + 1);
        if (shareEnd == std::string::npos || shareEnd == serverEnd + 1)
            return false;
        root = modulePath.substr(0, shareEnd + 1);
    } else {
        root = modulePath.substr(0, 3);
    }
    location->folder = modulePath.substr(0, lastSlash + 1);
    location->root = root;
    return true;
}

std::string ResolveConfiguredPath(const ProgramLocation& location, const std::string& path)
{
    if (path.compare(0, 2, "\\\\") == 0 || (path.size() >= 2 && path[1] == ':'))
        return path;
    if (!path.empty() && path[0] == '\\') {
        std::string root = location.root;
        if (!root.empty() && root.back() == '\\')
            root.pop_back();
        return root + path;
    }
    return location.folder + path;
}

std::string ResolveEnginePath(const ProgramLocation& location, const std::string& enginePath,
                              bool (*isFolder)(const std::string& path))
{
    std::string path = ResolveConfiguredPath(location, enginePath);
    if (isFolder && isFolder(path)) {
        if (path.empty() || path.back() != '\\')
            path += '\\';
        path += "zorva32.dll";
    }
    return path;
}

std::string DefaultLogPath(const std::string& programFileName)
{
    std::string name = programFileName;
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        std::string extension = name.substr(dot);
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".exe")
            name.erase(dot);
    }
    return "%USERPROFILE%\\Zorvalab\\" + name + ".log";
}

}  // namespace zorva
