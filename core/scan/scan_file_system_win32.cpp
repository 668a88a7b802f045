// core/scan/scan_file_system_win32.cpp
#include "core/scan/scan_file_system_win32.h"

#include "util/scoped_handle_win32.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

#include "system/startup_services.h"
#include "util/verbatim_path.h"

namespace zorva::scan {
namespace {

// The parts of the native API the stream listing needs.
struct IoStatusBlock {
    union {
        LONG Status;
        PVOID Pointer;
    };
    ULONG_PTR Information;
};
constexpr ULONG kFileStreamInformation = 22;
constexpr LONG kStatusBufferOverflow = static_cast<LONG>(0x80000005);
constexpr LONG kStatusBufferTooSmall = static_cast<LONG>(0xC0000023);
constexpr LONG kStatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);
using NtQueryInformationFileFunction = LONG(WINAPI*)(HANDLE, IoStatusBlock*, PVOID, ULONG, ULONG);

NtQueryInformationFileFunction QueryInformationFile()
{
    static NtQueryInformationFileFunction function = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return ntdll == nullptr ? nullptr
                                : reinterpret_cast<NtQueryInformationFileFunction>(
                                      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationFile")));
    }();
    return function;
}

// The mount-point form of a reparse buffer.
struct MountPointReparseBuffer {
    DWORD ReparseTag;
    WORD ReparseDataLength;
    WORD Reserved;
    WORD SubstituteNameOffset;
    WORD SubstituteNameLength;
    WORD PrintNameOffset;
    WORD PrintNameLength;
    WCHAR PathBuffer[1];
};

std::string WideToAnsi(const wchar_t* text, int length)
{
    if (length <= 0)
        return std::string();
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string ansi(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, ansi.data(), bytes, nullptr, nullptr);
    return ansi;
}

// A name in the ANSI code page, each character it lacks as '?' (never a
// look-alike: "Σ" must not become "S", the name of another file); true when
// nothing was lacking.
bool NameToAnsi(const wchar_t* name, std::string* ansi)
{
    const int length = lstrlenW(name);
    ansi->clear();
    if (length == 0)
        return true;
    BOOL lacking = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, length, nullptr, 0, "?", &lacking);
    if (bytes <= 0) {
        // A code page that takes no such flags (UTF-8) holds every character.
        *ansi = WideToAnsi(name, length);
        return !ansi->empty();
    }
    ansi->resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, length, ansi->data(), bytes, "?", &lacking);
    return !lacking;
}

std::wstring AnsiToWide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int count = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (count <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
    return wide;
}

// The NT family lists folders with the wide calls and reaches a name ending in
// a dot or a blank through the verbatim form; the 9x family has neither, and
// its ANSI calls are all there is.
bool WideCalls()
{
    static const bool nt = (GetVersion() & 0x80000000u) == 0;
    return nt;
}

// `path` as the wide calls take it to reach exactly that file.
std::wstring PlatformPath(const std::string& path)
{
    return AnsiToWide(ExactPlatformPath(path));
}

HANDLE OpenPath(const std::string& path, DWORD access, DWORD share, DWORD flags)
{
    if (!WideCalls())
        return CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
    return CreateFileW(PlatformPath(path).c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
}

bool ListFolderAnsi(const std::string& pattern, const std::function<bool(const FolderEntry&)>& visit)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_NO_MORE_FILES;
    FolderEntry entry;
    do {
        entry.name = data.cFileName;
        entry.shortName = data.cAlternateFileName;
        entry.size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
        entry.attributes = data.dwFileAttributes;
        if (!visit(entry))
            break;
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return true;
}

}  // namespace

bool Win32ScanFileSystem::ListFolder(const std::string& pattern, const std::function<bool(const FolderEntry&)>& visit)
{
    if (!WideCalls())
        return ListFolderAnsi(pattern, visit);
    // The ANSI listing would hand out look-alikes of the characters the code
    // page lacks, which may name another file; the wide listing tells them.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(PlatformPath(pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_NO_MORE_FILES;
    FolderEntry entry;
    do {
        entry.nameExact = NameToAnsi(data.cFileName, &entry.name);
        // A short name that the code page cannot hold reaches nothing either.
        if (!NameToAnsi(data.cAlternateFileName, &entry.shortName))
            entry.shortName.clear();
        entry.size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
        entry.attributes = data.dwFileAttributes;
        if (!visit(entry))
            break;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

bool Win32ScanFileSystem::GetAttributes(const std::string& path, uint32_t* attributes, uint64_t* size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    const BOOL found = WideCalls() ? GetFileAttributesExW(PlatformPath(path).c_str(), GetFileExInfoStandard, &data)
                                   : GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    if (!found)
        return false;
    *attributes = data.dwFileAttributes;
    *size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return true;
}

std::string Win32ScanFileSystem::AbsolutePath(const std::string& path)
{
    // Absolute and plain already: the parsing would only trim a name that
    // ends in a dot or a blank, and that is the name of another file.
    if (WideCalls() && HasTrimmedComponent(path) && !VerbatimPath(path).empty())
        return path;
    std::vector<char> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        char* name = nullptr;
        const DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), &name);
        if (length == 0)
            return path;
        if (length < buffer.size())
            return std::string(buffer.data(), length);
        buffer.resize(length + 1);
    }
    return path;
}

std::string Win32ScanFileSystem::CurrentDirectory()
{
    char buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    return length == 0 || length >= MAX_PATH ? std::string() : std::string(buffer, length);
}

bool Win32ScanFileSystem::JunctionSubstituteName(const std::string& folder, std::string* substitute)
{
    ScopedHandle handle(OpenPath(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
    if (!handle.IsOpen())
        return false;
    std::vector<BYTE> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD returned = 0;
    if (!DeviceIoControl(handle.Get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                         static_cast<DWORD>(buffer.size()), &returned, nullptr) ||
        returned < offsetof(MountPointReparseBuffer, PathBuffer))
        return false;
    const auto* reparse = reinterpret_cast<const MountPointReparseBuffer*>(buffer.data());
    if (reparse->ReparseTag != IO_REPARSE_TAG_MOUNT_POINT)
        return false;
    const size_t start = offsetof(MountPointReparseBuffer, PathBuffer) + reparse->SubstituteNameOffset;
    if (start + reparse->SubstituteNameLength > returned)
        return false;
    *substitute = WideToAnsi(reinterpret_cast<const wchar_t*>(buffer.data() + start),
                             reparse->SubstituteNameLength / sizeof(wchar_t));
    return true;
}

bool Win32ScanFileSystem::VolumeSupportsStreams(const std::string& root)
{
    DWORD flags = 0;
    char fileSystem[MAX_PATH] = {};
    if (!GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, fileSystem, MAX_PATH))
        return false;
    return (flags & FILE_NAMED_STREAMS) != 0 || lstrcmpiA(fileSystem, "NTFS") == 0;
}

StreamQuery Win32ScanFileSystem::QueryStreams(const std::string& path, bool asFile, std::vector<uint8_t>* buffer,
                                              size_t* filled)
{
    const NtQueryInformationFileFunction query = QueryInformationFile();
    if (query == nullptr)
        return StreamQuery::kFailed;
    // A file about to be scanned is opened as the engine's current object and
    // the list is read through that open, so the engine does not open the file
    // a second time. What cannot be opened for reading (or a folder) is
    // opened without access, which is enough for the list.
    HANDLE opened = nullptr;
    if (asFile && engine_ != nullptr) {
        if (listed_ == nullptr || listed_->Path() != path)
            listed_ = std::make_unique<engine::CurrentObject>(*engine_, path);
        opened = static_cast<HANDLE>(listed_->Handle());
    }
    ScopedHandle own(opened != nullptr ? INVALID_HANDLE_VALUE
                                       : OpenPath(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                  FILE_FLAG_BACKUP_SEMANTICS));
    HANDLE handle = opened != nullptr ? opened : own.Get();
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return StreamQuery::kFailed;
    IoStatusBlock status{};
    const LONG result =
        query(handle, &status, buffer->data(), static_cast<ULONG>(buffer->size()), kFileStreamInformation);
    if (result == kStatusBufferOverflow || result == kStatusBufferTooSmall || result == kStatusInfoLengthMismatch)
        return StreamQuery::kBufferTooSmall;
    if (result < 0)
        return StreamQuery::kFailed;
    *filled = status.Information;
    return StreamQuery::kDone;
}

void Win32ScanFileSystem::FileDone(const std::string& /*path*/)
{
    // Closed here when the per-file scan did not take the open over.
    listed_.reset();
}

std::string Win32ScanFileSystem::StreamNameToAnsi(const std::u16string& name)
{
    return WideToAnsi(reinterpret_cast<const wchar_t*>(name.data()), static_cast<int>(name.size()));
}

bool Win32ScanFileSystem::ReadHead(const std::string& path, uint8_t* buffer, size_t length, size_t* read)
{
    ScopedHandle handle(OpenPath(path, GENERIC_READ | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, 0));
    const bool canKeepTime = handle.IsOpen();
    ScopedHandle readOnly(canKeepTime ? INVALID_HANDLE_VALUE
                                      : OpenPath(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0));
    const HANDLE file = canKeepTime ? handle.Get() : readOnly.Get();
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME created, accessed, written;
    const bool haveTimes = canKeepTime && GetFileTime(file, &created, &accessed, &written);
    DWORD got = 0;
    const BOOL ok = ReadFile(file, buffer, static_cast<DWORD>(length), &got, nullptr);
    // Looking at a file must not make it look used.
    if (haveTimes)
        SetFileTime(file, nullptr, &accessed, nullptr);
    if (!ok)
        return false;
    *read = got;
    return true;
}

uint32_t Win32ScanFileSystem::LogicalDrives()
{
    return GetLogicalDrives();
}

int Win32ScanFileSystem::DriveKind(const std::string& root)
{
    return static_cast<int>(GetDriveTypeA(root.c_str()));
}

bool Win32ScanFileSystem::VolumeLabel(const std::string& root, std::string* label)
{
    char buffer[MAX_PATH] = {};
    if (!GetVolumeInformationA(root.c_str(), buffer, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0))
        return false;
    *label = buffer;
    return true;
}

bool Win32ScanFileSystem::IsPagingFile(const std::string& path)
{
    return startup_services::IsPagingFile(path.c_str());
}

}  // namespace zorva::scan
