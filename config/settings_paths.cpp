// config/settings_paths.cpp
#include "config/settings_paths.h"

#include <algorithm>

#include "config/settings_platform.h"

namespace zorva::config {
namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// "C:" for a drive path, "\\server\share" for a UNC path, else empty.
std::string RootOf(const std::string& folder)
{
    // For "C:\Tools" the root is "C:".
    if (folder.size() >= 2 && folder[1] == ':')
        return folder.substr(0, 2);
    // For "\\srv\share\dir" the root is "\\srv\share"; "\\srv" or "\\srv\share" alone is returned
    // whole.
    if (folder.size() >= 2 && folder[0] == '\\' && folder[1] == '\\') {
        size_t server = folder.find('\\', 2);
        if (server == std::string::npos)
            return folder;
        size_t share = folder.find('\\', server + 1);
        return share == std::string::npos ? folder : folder.substr(0, share);
    }
    return std::string();
}

}  // namespace

bool ExpandEnvRefs(const std::string& text, std::string* expanded)
{
    const SettingsPlatform& platform = Platform();
    return ExpandEnvRefs(
        text, [&platform](const std::string& name, std::string* value) { return platform.GetEnvironment(name, value); },
        expanded);
}

bool ExpandEnvRefs(const std::string& text, const EnvironmentLookup& lookup, std::string* expanded)
{
    std::string out;
    bool allKnown = true;
    size_t at = 0;
    while (at < text.size()) {
        // Scanning resumes after each closing %, so each % pairs with the next one. For "%X%Y%"
        // with X unknown, "%X%" is kept and "Y%" is plain text, since its % has no partner.
        size_t open = text.find('%', at);
        if (open == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        size_t close = text.find('%', open + 1);
        // An opening % with no partner is copied with the rest of the text unchanged.
        if (close == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        std::string name = text.substr(open + 1, close - open - 1);
        std::string value;
        // An empty name, as in "%%", is never looked up. It is kept as "%%" and does not clear
        // allKnown.
        if (!name.empty() && lookup(name, &value)) {
            out += value;
        } else {
            if (!name.empty())
                allKnown = false;
            out.append(text, open, close - open + 1);
        }
        at = close + 1;
    }
    *expanded = out;
    return allKnown;
}

std::string ExpandEnvRefs(const std::string& text)
{
    std::string expanded;
    ExpandEnvRefs(text, &expanded);
    return expanded;
}

std::string MakeAbsolutePath(const std::string& path, const std::string& baseFolder)
{
    std::string result = path;
    // Slashes are normalised before the tests, so "//srv/share" counts as a UNC path and "C:/x" as
    // a drive path.
    std::replace(result.begin(), result.end(), '/', '\\');
    if (result.size() >= 2 && (result[1] == ':' || (result[0] == '\\' && result[1] == '\\')))
        return result;
    std::string base = baseFolder;
    std::replace(base.begin(), base.end(), '/', '\\');
    // "\temp" against "C:\Prog\" gives "C:\temp". Against a base with no drive or share root, the
    // path stays "\temp".
    if (!result.empty() && result[0] == '\\')
        return RootOf(base) + result;
    // "a.txt" against "C:\Prog" gives "C:\Prog\a.txt". An empty base leaves the path relative.
    if (!base.empty() && base.back() != '\\')
        base += '\\';
    return base + result;
}

std::string MakeAbsoluteToProgram(const std::string& path)
{
    return MakeAbsolutePath(path, Platform().Paths().programFolder);
}

std::string MakeAbsoluteToCurrent(const std::string& path)
{
    return MakeAbsolutePath(path, Platform().CurrentFolder());
}

bool EnsureDirectory(const std::string& path)
{
    std::string folder = path;
    // Trailing separators are trimmed, but a lone "\" is kept because the size must stay above
    // one.
    while (folder.size() > 1 && IsSeparator(folder.back()))
        folder.pop_back();
    if (folder.empty())
        return false;
    SettingsPlatform& platform = Platform();
    if (platform.IsFolder(folder))
        return true;
    // Something that is not a folder, such as a file, occupies the name.
    if (platform.Exists(folder))
        return false;
    // Create every missing folder from the root down; the root itself (a
    // drive or a share) is never created.
    size_t start = RootOf(folder).size();
    // For "C:\a\b" the root "C:" and the separator after it are skipped, so start points at "a".
    while (start < folder.size() && IsSeparator(folder[start]))
        ++start;
    // The bound is inclusive so the full path is the last prefix. For "C:\a\b" the prefixes
    // checked are "C:\a" and then "C:\a\b", parents before children, because CreateFolder makes
    // one level only.
    for (size_t at = start; at <= folder.size(); ++at) {
        if (at < folder.size() && !IsSeparator(folder[at]))
            continue;
        std::string part = folder.substr(0, at);
        // Doubled separators yield prefixes that end in a separator; these are skipped so the same
        // folder is not tried twice.
        if (part.empty() || IsSeparator(part.back()))
            continue;
        if (platform.IsFolder(part))
            continue;
        if (platform.Exists(part) || !platform.CreateFolder(part))
            return false;
    }
    // The final check also covers a folder that disappeared or never became a folder while the
    // loop ran.
    return platform.IsFolder(folder);
}

}  // namespace zorva::config
