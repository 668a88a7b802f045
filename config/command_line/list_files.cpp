// config/command_line/list_files.cpp
#include "config/command_line/list_files.h"

#include "common/text_case.h"

namespace zorva::config {

// For CR LF, the piece between CR and LF is empty and is skipped because end equals start.
// Example: "a\r\n\r\nb" gives "a" and "b".
std::vector<std::string> SplitListFileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        if (end > start)
            lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Only CR LF splits lines; a lone LF stays inside a line. Example: "a\nb\r\nc" gives "a\nb" and
// "c". When no CR LF remains, `start` passes the end and the loop stops.
std::vector<std::string> SplitObjectFileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        if (end > start)
            lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool ReadObjectListFile(CommandLineSystem& system, const std::string& path, bool keep, ZorvaMainSettings& scan,
                        const std::function<void(const std::string& path)>& addScanObject)
{
    std::string bytes;
    if (!system.ReadWholeFile(path, &bytes))
        return false;
    for (const std::string& line : SplitListFileLines(bytes)) {
        // The "?boot" line is compared without regard to case and is never handed on as an object.
        if (EqualsIgnoreCase(line.c_str(), kBootSectorsLine))
            scan.TestBootSectors = 1;
        else if (addScanObject)
            addScanObject(line);
    }
    // The file is removed only after a successful read. A failed removal is ignored.
    if (!keep)
        system.RemoveFile(path);
    return true;
}

int TakeObjectFile(CommandLineSystem& system, const CommandLineRunFlags& flags,
                   const std::function<void(const std::string& path)>& addScanObject)
{
    if (flags.objectFileName.empty())
        return 0;
    // A trailing backslash is added when the folder lacks one; an empty folder leaves only the
    // bare name.
    std::string folder = system.TemporaryFolder();
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    const std::string path = folder + flags.objectFileName;
    if (!system.Exists(path) || system.IsFolder(path))
        return 0;
    std::string bytes;
    int taken = 0;
    // A file that exists but cannot be read yields zero objects, and it is still removed below.
    if (system.ReadWholeFile(path, &bytes)) {
        for (const std::string& line : SplitObjectFileLines(bytes)) {
            if (addScanObject)
                addScanObject(line);
            ++taken;
        }
    }
    system.RemoveFile(path);
    return taken;
}

}  // namespace zorva::config
