// system/hosts/hosts_files_win32.cpp
#include <windows.h>

#include <cstring>
#include <memory>
#include <new>

#include "system/hosts/hosts_files_win32.h"
#include "system/hosts/hosts_limits.h"
#include "util/file_copy.h"

namespace zorva::hosts {
namespace {

// Owns one Win32 file handle for the length of a scope and closes it on destruction. Every exit
// path of the methods below therefore closes their files.
class File {
public:
    // A failed CreateFileA leaves INVALID_HANDLE_VALUE in the member, which Open reports and the
    // destructor skips.
    File(const std::string& path, DWORD access, DWORD share, DWORD disposition)
        : handle_(CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~File()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_;
};

// Opening with every share mode lets the read go ahead while other processes hold the file open
// for writing or deletion.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Reads up to `length` bytes; `*got` is what came, fewer only at the end.
bool ReadUpTo(HANDLE file, char* buffer, size_t length, size_t* got)
{
    *got = 0;
    // ReadFile may deliver less than was asked, so reading repeats until length bytes arrive. A
    // chunk of 0 means end of file and stops early with success.
    while (*got < length) {
        DWORD chunk = 0;
        if (!ReadFile(file, buffer + *got, static_cast<DWORD>(length - *got), &chunk, nullptr))
            return false;
        if (chunk == 0)
            break;
        *got += chunk;
    }
    return true;
}

bool WriteAllBytes(HANDLE file, const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        DWORD written = 0;
        // A write reporting 0 bytes counts as failure; otherwise the loop would spin without
        // progress.
        if (!WriteFile(file, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &written, nullptr) ||
            written == 0)
            return false;
        at += written;
    }
    return true;
}

}  // namespace

// Reads min(file size, limit) bytes. With limit 1,048,577, for example, a 3 MB file yields
// 1,048,577 bytes and a 200-byte file yields 200.
bool Win32HostsFiles::ReadHead(const std::string& path, size_t limit, std::string* text)
{
    File file(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
    if (!file.Open())
        return false;
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file.Handle(), &length))
        return false;
    const size_t wanted =
        static_cast<ULONGLONG>(length.QuadPart) < limit ? static_cast<size_t>(length.QuadPart) : limit;
    std::string head(wanted, '\0');
    size_t got = 0;
    if (!ReadUpTo(file.Handle(), head.data(), wanted, &got))
        return false;
    // Trims to what actually arrived, in case the file shrank after its size was taken.
    head.resize(got);
    *text = std::move(head);
    return true;
}

bool Win32HostsFiles::Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32HostsFiles::FolderExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32HostsFiles::CreateFolder(const std::string& path)
{
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool Win32HostsFiles::IsReadOnly(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool Win32HostsFiles::CopyToNewFile(const std::string& source, const std::string& target)
{
    return CopyFileThroughMapping(source.c_str(), target.c_str(), true);
}

// Compares the lengths first, then the contents chunk by chunk. Two empty files return true on the
// first pass, when both reads get 0.
bool Win32HostsFiles::SameContent(const std::string& first, const std::string& second)
{
    File one(first, GENERIC_READ, kShareAll, OPEN_EXISTING);
    File two(second, GENERIC_READ, kShareAll, OPEN_EXISTING);
    LARGE_INTEGER oneLength{};
    LARGE_INTEGER twoLength{};
    if (!one.Open() || !two.Open() || !GetFileSizeEx(one.Handle(), &oneLength) ||
        !GetFileSizeEx(two.Handle(), &twoLength) || oneLength.QuadPart != twoLength.QuadPart)
        return false;
    // With nothrow, a failed allocation gives nullptr, which turns into a false result rather than
    // an exception.
    std::unique_ptr<char[]> oneChunk(new (std::nothrow) char[kCompareChunkLength]);
    std::unique_ptr<char[]> twoChunk(new (std::nothrow) char[kCompareChunkLength]);
    if (!oneChunk || !twoChunk)
        return false;
    for (;;) {
        size_t oneGot = 0;
        size_t twoGot = 0;
        // Differing chunk sizes mean one file changed length during the compare, so the files
        // count as different.
        if (!ReadUpTo(one.Handle(), oneChunk.get(), kCompareChunkLength, &oneGot) ||
            !ReadUpTo(two.Handle(), twoChunk.get(), kCompareChunkLength, &twoGot) || oneGot != twoGot)
            return false;
        if (oneGot == 0)
            return true;
        if (std::memcmp(oneChunk.get(), twoChunk.get(), oneGot) != 0)
            return false;
    }
}

bool Win32HostsFiles::WriteNewFile(const std::string& path, const std::string& bytes)
{
    // CREATE_NEW fails when the path already exists. A share mode of 0 keeps other processes out
    // while the bytes are written.
    File file(path, GENERIC_WRITE, 0, CREATE_NEW);
    return file.Open() && WriteAllBytes(file.Handle(), bytes);
}

bool Win32HostsFiles::Replace(const std::string& replacement, const std::string& target)
{
    // With MOVEFILE_WRITE_THROUGH the call returns only after the move has reached the disk.
    return MoveFileExA(replacement.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
           FALSE;
}

bool Win32HostsFiles::Delete(const std::string& path)
{
    return DeleteFileA(path.c_str()) != FALSE;
}

bool Win32HostsFiles::AppendText(const std::string& path, const std::string& text)
{
    // FILE_APPEND_DATA sends every write to the end of the file, and OPEN_ALWAYS creates the file
    // when it is missing.
    File file(path, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS);
    return file.Open() && WriteAllBytes(file.Handle(), text);
}

std::string SystemHostsPath()
{
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    // A result of MAX_PATH or more is the size the folder name would need, meaning it did not fit,
    // so the path is given up.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    return std::string(folder, length) + "\\drivers\\etc\\hosts";
}

WindowsVersion CurrentWindowsVersion()
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL known = GetVersionExA(&version);
#pragma GCC diagnostic pop
    // On failure the version is 0.0. DefaultHostsText then writes no localhost entry, and
    // HostsRestoreWanted's major-version test fails for it.
    if (!known)
        return WindowsVersion{};
    return WindowsVersion{version.dwMajorVersion, version.dwMinorVersion};
}

}  // namespace zorva::hosts
