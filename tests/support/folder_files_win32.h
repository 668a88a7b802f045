// tests/support/folder_files_win32.h
// The names of the files directly in a folder (Win32 tests that check what a
// save or a cut left behind).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zorva::test {

inline std::vector<std::string> FileNamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

}  // namespace zorva::test
