// config/command_line/command_line_system_win32.cpp
#include "config/command_line/command_line_system_win32.h"

#include <windows.h>
#include <shellapi.h>

#include "util/local_date_time_win32.h"
#include "util/scoped_handle_win32.h"

namespace zorva::config {
namespace {

using FileHandle = ScopedHandle;

// List and object files are short; a larger one is not a list of objects.
constexpr DWORD kMaxListFileLength = 64u * 1024u * 1024u;

}  // namespace

// A successful attribute read counts as existing, for files and folders alike.
bool Win32CommandLineSystem::Exists(const std::string& path) const
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32CommandLineSystem::IsFolder(const std::string& path) const
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32CommandLineSystem::ReadWholeFile(const std::string& path, std::string* bytes) const
{
    // Sharing both read and write lets the function read a file that another process still holds
    // open for writing.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    DWORD high = 0;
    const DWORD length = GetFileSize(file.Get(), &high);
    // The read is refused when the size cannot be determined, when the file is 4 GiB or larger (a
    // nonzero high word), or when it is over the 64 MiB limit.
    if (length == INVALID_FILE_SIZE || high != 0 || length > kMaxListFileLength)
        return false;
    std::string data(length, '\0');
    DWORD done = 0;
    // ReadFile may return fewer bytes than asked, so the read loops. A zero-byte read before
    // `length` is reached means the file shrank, and the function fails rather than returning zero
    // padding.
    while (done < length) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), &data[done], length - done, &read, nullptr) || read == 0)
            return false;
        done += read;
    }
    *bytes = std::move(data);
    return true;
}

bool Win32CommandLineSystem::RemoveFile(const std::string& path)
{
    return ::DeleteFileA(path.c_str()) != FALSE;
}

bool Win32CommandLineSystem::RewriteFile(const std::string& path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates an existing file. A short write is reported as a failure.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    DWORD written = 0;
    return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

std::string Win32CommandLineSystem::TemporaryFolder() const
{
    char buffer[MAX_PATH + 1] = {};
    // On success GetTempPathA returns the length without the terminator. A result longer than
    // MAX_PATH is the size it would need, so it is treated as a failure.
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    if (length == 0 || length > MAX_PATH)
        return std::string();
    std::string folder(buffer, length);
    if (folder.back() != '\\')
        folder += '\\';
    return folder;
}

LocalDateTime Win32CommandLineSystem::Now() const
{
    return LocalDateTimeNow();
}

bool Win32CommandLineSystem::OpenWithShell(const std::string& path)
{
    const HINSTANCE result = ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteA signals success with a value greater than 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32CommandLineSystem::StartProgram(const std::string& path, const std::string& arguments)
{
    // The program path is quoted so that blanks in it survive, and the arguments follow after one
    // blank, as in "C:\x y\zorvaupw.exe" /GO. CreateProcessA takes the command line as a writable
    // buffer, which is why `&commandLine[0]` is passed.
    std::string commandLine = "\"" + path + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // Both handles are closed at once because the caller never waits on the process.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace zorva::config
