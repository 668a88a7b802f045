// core/scan/exclusions.cpp
#include "core/scan/exclusions.h"

#include <cctype>

#include "core/scan/file_filter.h"
#include "common/path_rules.h"
#include "common/text_case.h"
#include "util/lists/mask_match.h"

namespace zorva::scan {
namespace {

// An entry written with a trailing backslash ("C:\Temp\") means the same
// folder as without it; otherwise "entry\*" could never match anything.
std::string WithoutTrailingBackslash(const std::string& entry)
{
    std::string folder = entry;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

}  // namespace

bool PathExcluded(const std::string& path, const std::string& topObject, const std::string& listFile,
                  zvStringList& excludePaths)
{
    // The list file is the program's own working file; what it names, wherever
    // it lies, was chosen by the user.
    if (!listFile.empty() && EqualsIgnoreAnsiCase(path, listFile))
        return true;
    if (EqualsIgnoreAnsiCase(path, topObject))
        return false;
    const std::string topLower = LowerAnsi(topObject);
    const zvCursor saved = excludePaths.SaveCursor();
    bool excluded = false;
    for (const char* entry = excludePaths.FirstString(); entry != nullptr && !excluded;
         entry = excludePaths.NextString()) {
        const std::string text(entry);
        if (text.empty())
            continue;
        if (EqualsIgnoreAnsiCase(text, path)) {
            excluded = true;
        } else if (text.back() == '*') {
            excluded = WildMaskMatches(text, path);
        } else {
            const std::string folder = WithoutTrailingBackslash(text);
            // A top-level object inside the excluded folder was chosen on purpose.
            if (!folder.empty() && topLower.find(LowerAnsi(folder)) == std::string::npos)
                excluded = WildMaskMatches(folder + "\\*", path);
        }
    }
    excludePaths.RestoreCursor(saved);
    return excluded;
}

bool FileExcluded(const std::string& path, const std::string& topObject, zvStringList& excludeFiles)
{
    if (EqualsIgnoreAnsiCase(path, topObject))
        return false;
    const std::string name(FileNameOf(path));
    const zvCursor saved = excludeFiles.SaveCursor();
    bool excluded = false;
    for (const char* entry = excludeFiles.FirstString(); entry != nullptr && !excluded;
         entry = excludeFiles.NextString())
        excluded = WildMaskMatches(entry, name);
    excludeFiles.RestoreCursor(saved);
    return excluded;
}

}  // namespace zorva::scan
