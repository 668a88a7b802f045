// report/alert_file_system_win32.cpp
#include "report/alert_file_system_win32.h"

#include <windows.h>

#include "util/scoped_handle_win32.h"

namespace zorva::report {
namespace {

// Gives false both for a missing path and for one whose attributes cannot be read, so callers
// cannot tell those two cases apart from this alone.
bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Any file or folder counts. Callers use it to tell a taken name from other failures when the
// error code alone does not show it.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Where the folders below the root begin: after "C:\" or "\\server\share\".
size_t BelowRoot(const std::string& path)
{
    // For "C:\a\b" this returns 3 and for "C:a" it returns 2. For "\\srv\share\x" the first
    // backslash after the server is at 5 and the next at 11, so it returns 12. A bare "\\srv"
    // returns the whole length, so no part of it is ever created.
    if (path.size() >= 2 && path[1] == ':')
        return path.size() > 2 && path[2] == '\\' ? 3 : 2;
    if (path.compare(0, 2, "\\\\") == 0) {
        const size_t server = path.find('\\', 2);
        if (server == std::string::npos)
            return path.size();
        const size_t share = path.find('\\', server + 1);
        return share == std::string::npos ? path.size() : share + 1;
    }
    return path.compare(0, 1, "\\") == 0 ? 1 : 0;
}

// WriteFile may write less than asked, so it loops until the rest is written. A zero-byte write
// counts as failure so the loop cannot spin forever. The flush puts the content on disk before the
// caller renames the file.
bool WriteWhole(HANDLE file, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = 0;
        if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &chunk, nullptr) ||
            chunk == 0)
            return false;
        done += chunk;
    }
    return FlushFileBuffers(file) != 0;
}

}  // namespace

bool Win32AlertFileSystem::EnsureFolder(const std::string& folder)
{
    if (IsFolder(folder))
        return true;
    // A file already holds the name, so no folder can be made there.
    if (Exists(folder))
        return false;
    // `at` runs up to and including the full length, so the whole path is the last prefix tried.
    // For "C:\a\b" the prefixes are "C:\a" (at 4) and then "C:\a\b" (at 6).
    for (size_t at = BelowRoot(folder); at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '\\')
            continue;
        const std::string part = folder.substr(0, at);
        // A doubled backslash yields an empty prefix or one ending in a backslash; such prefixes
        // are skipped.
        if (part.empty() || part.back() == '\\' || IsFolder(part))
            continue;
        // Another writer may create the same folder at the same moment.
        if (!CreateDirectoryA(part.c_str(), nullptr) && !IsFolder(part))
            return false;
    }
    return IsFolder(folder);
}

AlertFileStep Win32AlertFileSystem::CreateNew(const std::string& path, const std::string& bytes)
{
    bool written = false;
    {
        // Share mode 0 keeps other processes from opening the file while it is written. CREATE_NEW
        // makes the open fail when the name is already there.
        ScopedHandle file(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsOpen()) {
            const DWORD error = GetLastError();
            // Besides the two "exists" codes, any failure where the path is nonetheless present is
            // reported as a taken name, so the caller draws another name.
            return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || Exists(path)
                       ? AlertFileStep::kNameTaken
                       : AlertFileStep::kFailed;
        }
        written = WriteWhole(file.Get(), bytes);
    }
    // The handle's scope has ended by this point, so the file is closed before the delete below
    // removes the partly written file.
    if (written)
        return AlertFileStep::kDone;
    DeleteFileA(path.c_str());
    return AlertFileStep::kFailed;
}

AlertFileStep Win32AlertFileSystem::RenameNew(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_REPLACE_EXISTING: a file a collector has not taken yet
    // is never replaced.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return AlertFileStep::kDone;
    const DWORD error = GetLastError();
    // As in CreateNew, a present target counts as taken whatever the error code.
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || Exists(to))
        return AlertFileStep::kNameTaken;
    return AlertFileStep::kFailed;
}

void Win32AlertFileSystem::Remove(const std::string& path)
{
    // Failure is ignored.
    DeleteFileA(path.c_str());
}

}  // namespace zorva::report
