// ui/express_places_win32.cpp
#include "ui/express_places_win32.h"

#include <windows.h>

namespace zorva::ui {
namespace {

// SHGetFolderPathA; CSIDL_PERSONAL is the documents folder.
using GetFolderPathFunction = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
constexpr int kCsidlPersonal = 0x0005;

// The directory and temp-path calls return the characters written, zero on failure, or the buffer
// size they need when the buffer is too small. Zero and any length of `capacity` or more both give
// an empty string, so a needed size of 300 against 260 is never taken for a path.
std::string FromBuffer(const char* text, UINT length, UINT capacity)
{
    if (length == 0 || length >= capacity)
        return std::string();
    return std::string(text, length);
}

std::string PersonalShellFolder()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::string();
    char value[MAX_PATH + 1] = {};
    DWORD type = 0;
    // One byte is held back from the query so a terminator always fits, since registry strings
    // need not end with one.
    DWORD length = sizeof(value) - 1;
    const LONG result = RegQueryValueExA(key, "Personal", nullptr, &type, reinterpret_cast<BYTE*>(value), &length);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::string();
    // `length` counts the bytes returned, which may already include the terminator; the clamp
    // keeps the write inside the array.
    value[length < sizeof(value) ? length : sizeof(value) - 1] = '\0';
    return value;
}

std::vector<std::string> RootFiles(const std::string& root)
{
    std::vector<std::string> files;
    if (root.empty())
        return files;
    WIN32_FIND_DATAA found;
    // The root is joined to the pattern and to each found name as it stands, so it has to end with
    // a separator: "C:\" searches "C:\*.*" and yields "C:\name". Only entries without the
    // directory attribute are kept.
    HANDLE search = FindFirstFileA((root + "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            files.push_back(root + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

}  // namespace

std::string QueryDocumentsFolder()
{
    // shell32 is searched at run time, so on a system without SHGetFolderPathA `query` stays null
    // and ChooseDocumentsFolder is told the function is absent. The library is freed only after
    // that choice, and the answer was already copied out of `path`.
    HMODULE shell = LoadLibraryA("shell32.dll");
    const auto query = shell != nullptr ? reinterpret_cast<GetFolderPathFunction>(
                                              reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathA")))
                                        : nullptr;
    std::string answer;
    if (query != nullptr) {
        char path[MAX_PATH + 1] = {};
        if (SUCCEEDED(query(nullptr, kCsidlPersonal, nullptr, 0, path)))
            answer = path;
    }
    const std::string folder = ChooseDocumentsFolder(query != nullptr, answer, PersonalShellFolder);
    if (shell != nullptr)
        FreeLibrary(shell);
    return folder;
}

ExpressPlaces QueryExpressPlaces()
{
    ExpressPlaces places;
    char path[MAX_PATH + 1] = {};
    // One buffer serves every query: each FromBuffer copies the text before the next call
    // overwrites it, and passing MAX_PATH leaves the extra byte spare.
    places.systemFolder = FromBuffer(path, GetSystemDirectoryA(path, MAX_PATH), MAX_PATH);
    places.userTemp = FromBuffer(path, GetTempPathA(MAX_PATH, path), MAX_PATH);
    places.documents = QueryDocumentsFolder();
    places.windowsFolder = FromBuffer(path, GetWindowsDirectoryA(path, MAX_PATH), MAX_PATH);
    places.windowsRootFiles = RootFiles(WindowsDiskRoot(places.windowsFolder));
    // Any attributes at all count as present, so a place exists whether it is a file or a folder.
    places.exists = [](const std::string& place) {
        return GetFileAttributesA(place.c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    return places;
}

}  // namespace zorva::ui
