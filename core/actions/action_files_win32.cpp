// core/actions/action_files_win32.cpp
#include "core/actions/action_files_win32.h"

#include <windows.h>

#include "common/path_rules.h"
#include "core/engine/engine_service_shield_win32.h"
#include "util/file_copy.h"
#include "util/platform_files_win32.h"
#include "util/scoped_handle_win32.h"
#include "util/verbatim_path.h"

namespace zorva::actions {
namespace {

// Opening with all three share modes lets these probes open a file that another process holds
// open, and leaves that process free to read, write or delete it meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The form of a path that reaches exactly the file it names: a name ending in
// a dot or a blank would otherwise reach its trimmed twin.
std::string Exact(const std::string& path)
{
    return ExactPlatformPath(path);
}

// Fills `identity` from an open handle, joining the two 32-bit halves of the file index into one
// 64-bit index: high 0x1 and low 0x2 give 0x100000002. On failure `identity` is left untouched and
// `known` stays as it was.
bool IdentityOf(HANDLE file, FileIdentity* identity)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information))
        return false;
    identity->known = true;
    identity->volume = information.dwVolumeSerialNumber;
    identity->index = static_cast<uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    return true;
}

// Reads the size by name, without opening the file, joining the high and low halves as IdentityOf
// does.
bool SizeOf(const std::string& path, uint64_t* size)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(Exact(path).c_str(), GetFileExInfoStandard, &data))
        return false;
    *size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return true;
}

// Only a not-found answer counts as missing. A query that fails for another reason, such as access
// denied, returns false here, so the copy is still tried and fails on its own.
bool Missing(const std::string& path)
{
    if (GetFileAttributesA(Exact(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Copies and checks that the whole file arrived.
CopyResult CopyChecked(const std::string& from, const std::string& to)
{
    if (Missing(from))
        return CopyResult::kSourceMissing;
    uint64_t source = 0;
    uint64_t target = 0;
    // Both sizes are read by name after the copy. Any failing step, or sizes that differ, gives
    // kFailed, and the target is left in place for the caller to remove.
    if (!CopyFileThroughMapping(Exact(from).c_str(), Exact(to).c_str(), false) || !SizeOf(from, &source) ||
        !SizeOf(to, &target) || source != target)
        return CopyResult::kFailed;
    return CopyResult::kCopied;
}

}  // namespace

bool Win32ActionFiles::Identify(const std::string& path, FileIdentity* identity)
{
    // Read-attributes access is enough for GetFileInformationByHandle, and backup semantics let
    // the open succeed on a folder too.
    ScopedHandle file(CreateFileA(Exact(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.IsOpen() && IdentityOf(file.Get(), identity);
}

bool Win32ActionFiles::IdentifyOpenFile(void* handle, FileIdentity* identity)
{
    // Null and INVALID_HANDLE_VALUE are both rejected before the handle is used.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && IdentityOf(static_cast<HANDLE>(handle), identity);
}

bool Win32ActionFiles::Exists(const std::string& path)
{
    return FileStillExists(Exact(path).c_str());
}

bool Win32ActionFiles::IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(Exact(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32ActionFiles::Delete(const std::string& path)
{
    // Clearing the attributes lets a read-only file be deleted. Its own result is ignored, because
    // a failure here shows up in the delete's result.
    SetFileAttributesA(Exact(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    return engine::ShieldFiles().Delete(Exact(path).c_str()) != FALSE;
}

bool Win32ActionFiles::DiscardContent(const std::string& path)
{
    SetFileAttributesA(Exact(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    // TRUNCATE_EXISTING opens only a file that is already there and cuts it to zero bytes. A
    // missing file is not created, and the call returns false.
    ScopedHandle file(engine::ShieldFiles().Create(Exact(path).c_str(), GENERIC_WRITE, kShareAll, TRUNCATE_EXISTING,
                                                   FILE_ATTRIBUTE_NORMAL));
    return file.IsOpen();
}

bool Win32ActionFiles::Rename(const std::string& from, const std::string& to)
{
    // The target's folders are made from the top down. For "C:\q\a\f.exe" the folder is "C:\q\a":
    // the backslash at index 2 ("C:") is skipped, then "C:\q" is made here and "C:\q\a" below.
    // Failures, including an existing folder, are ignored and left to the move.
    const size_t slash = to.find_last_of('\\');
    if (slash != std::string::npos) {
        const std::string folder = to.substr(0, slash);
        for (size_t at = folder.find('\\'); at != std::string::npos; at = folder.find('\\', at + 1)) {
            if (at > 2)
                CreateDirectoryA(Exact(folder.substr(0, at)).c_str(), nullptr);
        }
        CreateDirectoryA(Exact(folder).c_str(), nullptr);
    }
    // Without MOVEFILE_REPLACE_EXISTING: an existing target is never replaced.
    return MoveFileExA(Exact(from).c_str(), Exact(to).c_str(), 0) != FALSE;
}

CopyResult Win32ActionFiles::CopyToNewFile(const std::string& from, const std::string& to)
{
    if (Missing(from))
        return CopyResult::kSourceMissing;
    // The target is made here, new, so that nothing that was there before
    // is ever replaced, and a failed copy removes only what it made.
    {
        // CREATE_NEW fails when anything already has that name, so an existing target gives
        // kFailed and is never touched. Share mode 0 keeps others out while the handle is open,
        // and the inner block closes it before the copy opens the file.
        ScopedHandle created(
            CreateFileA(Exact(to).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE, nullptr));
        if (!created.IsOpen())
            return CopyResult::kFailed;
    }
    const CopyResult copied = CopyChecked(from, to);
    if (copied != CopyResult::kCopied)
        DeleteFileA(Exact(to).c_str());
    return copied;
}

bool Win32ActionFiles::CreateTemporaryFile(const std::string& folder, const std::string& prefix, std::string* name)
{
    char buffer[MAX_PATH + 1] = {};
    // A unique value of 0 makes the API pick the number and create the empty file itself; the
    // buffer has room for the MAX_PATH characters it may write.
    if (GetTempFileNameA(Exact(folder).c_str(), prefix.c_str(), 0, buffer) == 0)
        return false;
    *name = buffer;
    return true;
}

CopyResult Win32ActionFiles::CopyOverFile(const std::string& from, const std::string& to)
{
    return CopyChecked(from, to);
}

bool Win32ActionFiles::ReadAccessTime(const std::string& path, uint64_t* time)
{
    ScopedHandle file(CreateFileA(Exact(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILETIME accessed{};
    // The value is the FILETIME count of 100-nanosecond intervals, with its two halves joined into
    // one 64-bit number.
    if (!file.IsOpen() || !GetFileTime(file.Get(), nullptr, &accessed, nullptr))
        return false;
    *time = static_cast<uint64_t>(accessed.dwHighDateTime) << 32 | accessed.dwLowDateTime;
    return true;
}

bool Win32ActionFiles::WriteAccessTime(const std::string& path, uint64_t time)
{
    ScopedHandle file(CreateFileA(Exact(path).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // Splits the value back into its low and high halves. The null creation and write times are
    // left unchanged.
    const FILETIME accessed{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    return file.IsOpen() && SetFileTime(file.Get(), nullptr, &accessed, nullptr) != FALSE;
}

bool Win32ActionFiles::CreateFolder(const std::string& path)
{
    return CreateDirectoryA(Exact(path).c_str(), nullptr) != FALSE;
}

bool Win32ActionFiles::AppendText(const std::string& path, const std::string& text)
{
    std::string lines;
    // Each LF gets a CR in front of it, so "a\nb" is written as "a\r\nb".
    for (const char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    // Append-only access makes every write land at the end, and OPEN_ALWAYS creates the file when
    // it is absent. The write counts only when every byte went out.
    ScopedHandle file(CreateFileA(Exact(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.IsOpen() && WriteFile(file.Get(), lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) &&
           written == lines.size();
}

bool Win32ActionFiles::IsWriteProtected(const std::string& path)
{
    // A path whose root cannot be found is treated as writable.
    const std::string root = RootOf(path);
    if (root.empty())
        return false;
    // Any CD drive counts as protected without asking the volume.
    if (GetDriveTypeA(root.c_str()) == DRIVE_CDROM)
        return true;
    DWORD flags = 0;
    return GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_READ_ONLY_VOLUME) != 0;
}

size_t Win32ActionFiles::ReadHead(const std::string& path, uint8_t* buffer, size_t capacity, uint64_t* length)
{
    *length = 0;
    // `*length` is set to 0 first, so a failed open leaves it at 0. The count returned can be
    // below `capacity` for a short file, while `*length` is always the whole size.
    ScopedHandle file(CreateFileA(Exact(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    if (!file.IsOpen() || !GetFileSizeEx(file.Get(), &size))
        return 0;
    *length = static_cast<uint64_t>(size.QuadPart);
    DWORD read = 0;
    if (!ReadFile(file.Get(), buffer, static_cast<DWORD>(capacity), &read, nullptr))
        return 0;
    return read;
}

std::string Win32ActionFiles::WindowsFolder()
{
    char folder[MAX_PATH + 1] = {};
    // When the buffer is too small the API returns the length it needs, which is above MAX_PATH
    // here; that case and a failure both give an empty string.
    const UINT length = GetWindowsDirectoryA(folder, sizeof folder);
    return length == 0 || length > MAX_PATH ? std::string() : std::string(folder, length);
}

}  // namespace zorva::actions
