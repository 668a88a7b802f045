// ui/log_chooser_name.cpp
#include "ui/log_chooser_name.h"

#include <cctype>

namespace zorva::ui {
namespace {

// Only a letter followed by a colon counts, such as "C:".
bool HasDriveLetter(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) != 0;
}

// Every part is free of the characters a name cannot hold, and every folder
// on the way that exists is a folder.
bool UsableName(const std::string& path, const PathFacts& facts)
{
    size_t start = 0;
    // The drive's root must be a folder, so a name on a missing drive is refused; starting after
    // "C:" lets the later search find only colons that are out of place.
    if (HasDriveLetter(path)) {
        if (!facts.IsFolder(path.substr(0, 2) + "\\"))
            return false;
        start = 2;
    }
    if (path.find_first_of("<>:\"/|", start) != std::string::npos)
        return false;
    // Each prefix up to a backslash is tested: for "C:\Logs\a.log" the prefix "C:" is skipped (end
    // equals start) and "C:\Logs" is refused only if it exists as a file; missing folders pass.
    for (size_t end = path.find('\\', start); end != std::string::npos; end = path.find('\\', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (end > start && facts.Exists(folder) && !facts.IsFolder(folder))
            return false;
    }
    return true;
}

}  // namespace

std::string LogChooserInitialName(const std::string& fieldText, const std::string& defaultLogPath,
                                  const std::string& defaultLogFileName, const PathFacts& facts)
{
    std::string name = fieldText.empty() ? std::string("Zorva") : fieldText;
    if (facts.Exists(name) && !facts.IsFolder(name))
        return name;
    // `name` is never empty here, so back() is valid; a folder "D:\Logs/" becomes "D:\Logs\"
    // followed by the default file name.
    if (facts.IsFolder(name) || name.back() == '\\') {
        if (name.back() == '/')
            name.pop_back();
        if (name.back() != '\\')
            name += '\\';
        return name + defaultLogFileName;
    }
    if (UsableName(name, facts))
        return name;
    return defaultLogPath;
}

}  // namespace zorva::ui
