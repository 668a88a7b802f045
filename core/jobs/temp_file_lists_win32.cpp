// core/jobs/temp_file_lists_win32.cpp
#include "core/jobs/temp_file_lists_win32.h"

#include <windows.h>

#include "util/scoped_handle_win32.h"

#include <vector>

namespace zorva::jobs {
namespace {

// List files are small; anything larger is not ours.
constexpr DWORD kMaxListFileLength = 4u << 20;

using FileHandle = ScopedHandle;

}  // namespace

// A path counts as existing whenever its attributes can be read, so a folder of that name counts
// as well.
bool Win32TempFileSystem::Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// `text` is assigned only after a full read, so an open failure, an unknown size, a file over
// kMaxListFileLength or a short read all leave it untouched; an empty file skips ReadFile and
// yields an empty text.
bool Win32TempFileSystem::ReadText(const std::string& path, std::string* text)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    const DWORD length = GetFileSize(file.Get(), nullptr);
    if (length == INVALID_FILE_SIZE || length > kMaxListFileLength)
        return false;
    std::string bytes(length, '\0');
    DWORD read = 0;
    if (length != 0 && (!ReadFile(file.Get(), bytes.data(), length, &read, nullptr) || read != length))
        return false;
    *text = bytes;
    return true;
}

bool Win32TempFileSystem::WriteText(const std::string& path, const std::string& text)
{
    // CREATE_ALWAYS replaces any earlier contents; success needs every byte written.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file.IsOpen())
        return false;
    DWORD written = 0;
    return WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

void Win32TempFileSystem::Delete(const std::string& path) { DeleteFileA(path.c_str()); }

// Only the folder part goes through GetLongPathNameA, so a file name that does not exist yet is
// kept as given; any failure returns the path unchanged.
std::string Win32TempFileSystem::LongFolderForm(const std::string& path)
{
    if (!ntFamily_)
        return path;
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos)
        return path;
    const std::string folder = path.substr(0, slash + 1);
    std::vector<char> buffer(MAX_PATH);
    DWORD length = GetLongPathNameA(folder.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    // When MAX_PATH is too small the call reports the size it needs, terminator included: a
    // 300-character long form returns 300, the buffer grows to 301 and the call is repeated.
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetLongPathNameA(folder.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    }
    if (length == 0 || length >= buffer.size())
        return path;
    std::string longFolder(buffer.data(), length);
    // The folder taken from the path ended with a backslash, so one is restored before the file
    // name is appended.
    if (longFolder.back() != '\\')
        longFolder += '\\';
    return longFolder + path.substr(slash + 1);
}

}  // namespace zorva::jobs
