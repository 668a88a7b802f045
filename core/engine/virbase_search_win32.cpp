// core/engine/virbase_search_win32.cpp
#include "core/engine/virbase_search_win32.h"

#include <windows.h>

namespace zorva::engine {
namespace {

bool IsFolder(const std::string& path)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled
    // out before the bit test; a missing path counts as not a folder.
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder part of a search pattern, with its trailing separator.
std::string FolderOf(const std::string& pattern)
{
    // The colon counts too, so "C:*.dat" gives "C:". A pattern with no separator gives an empty
    // folder, and the names found stay relative.
    size_t end = pattern.find_last_of("\\/:");
    return end == std::string::npos ? std::string() : pattern.substr(0, end + 1);
}

void SearchPattern(const std::string& pattern, std::vector<std::string>* files)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // A pattern with no match at all adds nothing.
    if (search == INVALID_HANDLE_VALUE)
        return;
    const std::string folder = FolderOf(pattern);
    do {
        // cFileName holds the bare name, so the folder part of the pattern is put back in front.
        // Subfolders, "." and ".." included, are left out.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files->push_back(folder + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

std::vector<std::string> FindDatabaseFiles(const std::vector<std::string>& masks,
                                           const std::function<std::string(const std::string&)>& makeAbsolute)
{
    std::vector<std::string> files;
    for (const std::string& mask : masks) {
        // An empty result from makeAbsolute is skipped.
        std::string entry = makeAbsolute ? makeAbsolute(mask) : mask;
        if (entry.empty())
            continue;
        if (IsFolder(entry)) {
            // A separator is added only when missing, so "C:\db" and "C:\db\" both become
            // "C:\db\*.*".
            if (entry.back() != '\\' && entry.back() != '/')
                entry += '\\';
            entry += "*.*";
        }
        // Files are appended in mask order, and nothing removes a file that two masks both match.
        SearchPattern(entry, &files);
    }
    return files;
}

}  // namespace zorva::engine
