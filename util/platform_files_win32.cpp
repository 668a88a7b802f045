// util/platform_files_win32.cpp
#include "util/platform_files_win32.h"

#include <windows.h>

namespace zorva {

bool IsNtFamily()
{
    OSVERSIONINFOA version{};
    // GetVersionExA needs the size field set before the call; a failed call counts as not NT.
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool FileStillExists(const char* path)
{
    if (!IsNtFamily())
        return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    // Zero access with every share mode opens even a file that others hold open, and backup
    // semantics lets folders open too.
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND;
    CloseHandle(file);
    return true;
}

}  // namespace zorva
