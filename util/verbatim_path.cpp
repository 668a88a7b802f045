// util/verbatim_path.cpp
#include "util/verbatim_path.h"

#include <cctype>

namespace zorva {
namespace {

constexpr char kVerbatimPrefix[] = "\\\\?\\";
// The UNC form replaces the leading two backslashes: "\\srv\sh\x" becomes "\\?\UNC\srv\sh\x".
constexpr char kVerbatimUncPrefix[] = "\\\\?\\UNC\\";

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsDriveAbsolute(const std::string& path)
{
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           IsSeparator(path[2]);
}

bool IsUnc(const std::string& path)
{
    // A third character of '?' or '.' excludes paths that are already verbatim or device paths; a
    // third backslash is not a server name.
    return path.size() > 2 && path[0] == '\\' && path[1] == '\\' && path[2] != '?' && path[2] != '.' && path[2] != '\\';
}

// Where the components after the root begin: after "X:\", or after
// "\\server\share\" (npos when the share is missing).
size_t ComponentsStart(const std::string& path)
{
    if (IsDriveAbsolute(path))
        return 3;
    if (!IsUnc(path))
        return 0;
    const size_t server = path.find('\\', 2);
    // A backslash found at index 2 means the server name is empty.
    if (server == std::string::npos || server == 2)
        return std::string::npos;
    const size_t share = path.find('\\', server + 1);
    if (share == std::string::npos || share == server + 1)
        return std::string::npos;
    // For "\\srv\sh\a" the server ends at 5 and the share at 8, so the components start at 9.
    return share + 1;
}

// Calls `visit` with each component after the root; stops when it answers false.
template <typename Visit>
bool EachComponent(const std::string& path, size_t start, Visit visit)
{
    // `<=` lets a trailing separator yield one final empty component marked last: "a\" visits "a",
    // then "".
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        const bool last = end == path.size();
        if (!visit(path.substr(start, end - start), last))
            return false;
        start = end + 1;
    }
    return true;
}

bool IsDotComponent(const std::string& component)
{
    return component == "." || component == "..";
}

}  // namespace

bool HasTrimmedComponent(const std::string& path)
{
    bool trimmed = false;
    size_t start = ComponentsStart(path);
    // A UNC path without a share is still scanned from its start.
    if (start == std::string::npos)
        start = 0;
    EachComponent(path, start, [&trimmed](std::string component, bool last) {
        // Only the last component can name a stream: in "dir\file :s" the text "file " is checked
        // and counts as trimmed.
        if (last) {
            const size_t colon = component.find(':');
            if (colon != std::string::npos)
                component.resize(colon);
        }
        if (component.empty() || IsDotComponent(component) || component.find_first_of("*?") != std::string::npos)
            return true;
        const char end = component.back();
        // Returning !trimmed stops the walk at the first trimmed component, so a later component
        // cannot clear the result.
        trimmed = end == '.' || end == ' ';
        return !trimmed;
    });
    return trimmed;
}

std::string VerbatimPath(const std::string& path)
{
    const size_t start = ComponentsStart(path);
    // Start 0 means a relative or device path; forward slashes are refused because the verbatim
    // form is not parsed and would keep them as they are.
    if (start == 0 || start == std::string::npos || path.find('/') != std::string::npos)
        return std::string();
    // "C:\a\\b" has an empty middle component and yields an empty result, while "C:\a\" passes.
    const bool plain = EachComponent(path, start, [](const std::string& component, bool last) {
        // A folder may end in its backslash: an empty last component.
        return !IsDotComponent(component) && (!component.empty() || last);
    });
    if (!plain)
        return std::string();
    return IsDriveAbsolute(path) ? kVerbatimPrefix + path : kVerbatimUncPrefix + path.substr(2);
}

std::string ExactPlatformPath(const std::string& path)
{
    // Names the parsing would not alter pass unchanged.
    if (!HasTrimmedComponent(path))
        return path;
    const std::string verbatim = VerbatimPath(path);
    // "C:\dir\twin.com." becomes "\\?\C:\dir\twin.com.", but a relative "twin.com." has no
    // verbatim form and is returned as it is.
    return verbatim.empty() ? path : verbatim;
}

}  // namespace zorva
