// report/log_path.cpp
#include "report/log_path.h"

#include "config/settings_paths.h"

#include <vector>

namespace zorva::report {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string WithBackslash(std::string folder)
{
    if (!folder.empty() && !IsSeparator(folder.back()))
        folder += '\\';
    return folder;
}

// "\\server" or "\\server\share": cannot be created, only reached.
bool IsShareRoot(const std::string& folder)
{
    if (folder.size() < 2 || !IsSeparator(folder[0]) || !IsSeparator(folder[1]))
        return false;
    size_t separators = 0;
    for (size_t i = 2; i < folder.size(); ++i)
        separators += IsSeparator(folder[i]) ? 1 : 0;
    return separators < 2;
}

}  // namespace

bool ExpandLogPathReferences(const LogPlatform& platform, const std::string& text, std::string* expanded)
{
    return config::ExpandEnvRefs(
        text, [&platform](const std::string& name, std::string* value) { return platform.GetEnvironment(name, value); },
        expanded);
}

std::string CompleteLogPath(const std::string& path, const std::string& programFolder)
{
    // A UNC name is as complete as one with a drive letter; putting the
    // program folder in front of it would only make a path that cannot exist.
    if ((path.size() >= 2 && path[1] == ':') || (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])))
        return path;
    return WithBackslash(programFolder) + path;
}

std::string ResolveLogFileName(const LogPlatform& platform, const std::string& fileName,
                               const std::string& programFolder)
{
    if (fileName.empty())
        return WithBackslash(programFolder) + kFallbackLogName;
    std::string expanded;
    if (!ExpandLogPathReferences(platform, fileName, &expanded)) {
        std::string documents;
        if (platform.DocumentsFolder(&documents) && !documents.empty())
            return WithBackslash(documents) + kDocumentsLogFolder + "\\" + kFallbackLogName;
        return WithBackslash(programFolder) + kFallbackLogName;
    }
    return CompleteLogPath(expanded, programFolder);
}

bool CreateMissingLogFolders(LogPlatform& platform, const std::string& filePath)
{
    // Collect the missing folders from the innermost outwards, then create
    // them from the outermost one.
    std::vector<std::string> missing;
    std::string folder = filePath;
    for (;;) {
        const size_t slash = folder.find_last_of("\\/");
        if (slash == std::string::npos)
            break;
        folder.resize(slash);
        if (folder.empty() || (folder.size() == 2 && folder[1] == ':') || folder == "\\" || IsShareRoot(folder))
            break;
        if (platform.Exists(folder)) {
            if (!platform.IsFolder(folder))
                return false;
            break;
        }
        missing.push_back(folder);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (!platform.CreateFolder(*it))
            return false;
    return true;
}

}  // namespace zorva::report
