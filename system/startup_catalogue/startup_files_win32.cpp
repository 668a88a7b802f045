// system/startup_catalogue/startup_files_win32.cpp
// Path extraction's file system. The program search passes an explicit
// folder list to SearchPathA: changing the current directory for it would
// change it for every thread of the process.
#include <windows.h>

#include <vector>

#include "util/scoped_handle_win32.h"
#include "system/startup_catalogue/startup_platform_win32.h"

namespace zorva::startup {
namespace {

// GetSystemDirectoryA returns the length without the NUL, or the size it would need if the buffer
// is too small. Only a length below MAX_PATH is kept; a cut path gives "".
std::string SystemDirectoryPath()
{
    char buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
    return length && length < MAX_PATH ? std::string(buffer, length) : std::string();
}

std::string WindowsDirectoryPath()
{
    char buffer[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
    return length && length < MAX_PATH ? std::string(buffer, length) : std::string();
}

// With no module handle, GetModuleFileNameA gives the running program's path, and it returns
// MAX_PATH when that path was cut. The folder is everything before the last backslash.
std::string ProgramFolder()
{
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::string path(buffer, length);
    return path.substr(0, path.find_last_of('\\'));
}

// The search list is built once, at construction. PATH changes made later are not seen by this
// object.
class Win32StartupFiles : public StartupFiles {
public:
    Win32StartupFiles() : searchPath_(StartupSearchPath()) {}

    bool IsFile(const std::string& path) override
    {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    bool IsDirectory(const std::string& path) override
    {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    std::string ExpandEnvironment(const std::string& text) override
    {
        char buffer[4096];
        const DWORD length = ExpandEnvironmentStringsA(text.c_str(), buffer, sizeof buffer);
        // ExpandEnvironmentStringsA counts the terminating NUL; for example, "%windir%" expanding
        // to "C:\Windows" returns 11. A length above the buffer means the result did not fit, so
        // the text is returned unexpanded.
        return length && length <= sizeof buffer ? std::string(buffer) : text;
    }
    std::string SearchFile(const std::string& name) override
    {
        char buffer[MAX_PATH];
        char* filePart = nullptr;
        // The folder list is searched explicitly, and no default extension is added.
        const DWORD length = SearchPathA(searchPath_.c_str(), name.c_str(), nullptr, MAX_PATH, buffer, &filePart);
        return length && length < MAX_PATH ? std::string(buffer, length) : std::string();
    }
    std::string FullLongPath(const std::string& path) override
    {
        char full[MAX_PATH];
        char* filePart = nullptr;
        DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, &filePart);
        if (length == 0 || length >= MAX_PATH)
            return {};
        char longPath[MAX_PATH];
        // GetLongPathNameA fails for a path that does not exist. The result then falls back to the
        // full path from GetFullPathNameA, with short components kept.
        length = GetLongPathNameA(full, longPath, MAX_PATH);
        return length && length < MAX_PATH ? std::string(longPath, length) : std::string(full);
    }
    std::string ReadFileStart(const std::string& path, size_t length) override
    {
        // Write sharing is allowed, so a file another process holds open for writing can still be
        // read.
        ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        if (!file.IsOpen())
            return {};
        std::string bytes(length, '\0');
        DWORD read = 0;
        // One ReadFile call is made. The buffer is cut back to the byte count actually read.
        if (!ReadFile(file.Get(), &bytes[0], DWORD(length), &read, nullptr))
            return {};
        bytes.resize(read);
        return bytes;
    }

private:
    std::string searchPath_;
};

}  // namespace

std::string StartupSearchPath()
{
    const std::string system = SystemDirectoryPath();
    const std::string windows = WindowsDirectoryPath();
    // The order follows Windows' program search: program folder, current directory, system
    // directory, 16-bit system folder, Windows folder, then PATH. The system directory is listed
    // twice because its first copy stands in the current directory's place.
    std::string path = ProgramFolder() + ";" + system + ";" + system + ";" + windows + "\\system;" + windows;
    char variable[8192];
    const DWORD length = GetEnvironmentVariableA("PATH", variable, sizeof variable);
    // A PATH of 8192 characters or more is left out entirely, not cut.
    if (length && length < sizeof variable)
        path += ";" + std::string(variable, length);
    return path;
}

std::unique_ptr<StartupFiles> CreateWin32StartupFiles()
{
    return std::make_unique<Win32StartupFiles>();
}

}  // namespace zorva::startup
