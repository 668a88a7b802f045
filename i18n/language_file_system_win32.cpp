// i18n/language_file_system_win32.cpp
#include "i18n/language_file_system_win32.h"

#include <windows.h>

namespace zorva::i18n {

namespace {

class HandleByteSource : public ByteSource {
public:
    explicit HandleByteSource(HANDLE file) : file_(file) {}
    // Owns the handle passed in and closes it exactly once, on destruction.
    ~HandleByteSource() override { CloseHandle(file_); }
    size_t Read(uint8_t* buffer, size_t size) override
    {
        DWORD got = 0;
        // A failed `ReadFile` reports 0, the same as the end of the data.
        if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
        return got;
    }

private:
    HANDLE file_;
};

std::string ExecutableFolder()
{
    char path[MAX_PATH + 1] = {};
    // On failure the length is 0, the folder is empty and no slash is found, so the result is
    // empty.
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    const size_t slash = folder.find_last_of('\\');
    // Keeps the trailing backslash that the path rules below rely on. Example: "C:\Zorva\scan.exe"
    // gives "C:\Zorva\".
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// Drive letter and colon, or \\server\share, of the program folder.
std::string RootWithoutBackslash(const std::string& folder)
{
    // Example: "C:\Zorva\" gives "C:".
    if (folder.size() >= 2 && folder[1] == ':') return folder.substr(0, 2);
    if (folder.rfind("\\\\", 0) == 0) {
        // Example: "\\server\share\Zorva\" gives "\\server\share". Without a backslash after the
        // server or after the share, the whole folder is returned.
        const size_t server = folder.find('\\', 2);
        if (server == std::string::npos) return folder;
        const size_t share = folder.find('\\', server + 1);
        return share == std::string::npos ? folder : folder.substr(0, share);
    }
    // A folder with neither a drive nor a UNC prefix has no root, so a rooted path stays as given.
    return std::string();
}

}  // namespace

// An empty argument takes the executable's folder, which ends with a backslash.
Win32LanguageFileSystem::Win32LanguageFileSystem(std::string programFolder)
    : programFolder_(programFolder.empty() ? ExecutableFolder() : std::move(programFolder))
{
}

std::string Win32LanguageFileSystem::CompletePath(const std::string& path) const
{
    std::string completed(path);
    // Forward slashes become backslashes first, so the tests below only need to look for one
    // separator.
    for (char& c : completed) {
        if (c == '/') c = '\\';
    }
    if (completed.empty()) return completed;
    // UNC paths and drive-qualified paths are already complete and stay as they are.
    if (completed.rfind("\\\\", 0) == 0 || (completed.size() >= 2 && completed[1] == ':')) return completed;
    // A rooted path lands on the program folder's drive or share. Example: "\lang\de.lng" with
    // folder "C:\Zorva\" gives "C:\lang\de.lng".
    if (completed[0] == '\\') return RootWithoutBackslash(programFolder_) + completed;
    // Plain concatenation, relying on `programFolder_` ending with a backslash.
    return programFolder_ + completed;
}

std::unique_ptr<ByteSource> Win32LanguageFileSystem::OpenForReading(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // Only disk files are accepted; pipes, consoles and devices are refused.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return nullptr;
    }
    return std::make_unique<HandleByteSource>(file);
}

bool Win32LanguageFileSystem::FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A missing path gives `INVALID_FILE_ATTRIBUTES`, and a folder has the directory bit set; both
    // count as no file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<std::string> Win32LanguageFileSystem::ProgramFolderFiles()
{
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    // The pattern and the returned names both rely on the folder's trailing backslash.
    HANDLE search = FindFirstFileA((programFolder_ + "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    // `FindFirstFileA` already filled `found`, so the first entry is handled before the next call.
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            files.push_back(programFolder_ + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

std::string Win32LanguageFileSystem::FromOemCodePage(const std::string& text) const
{
    std::string converted(text);
    // The output is a same-size copy because the OEM-to-ANSI conversion maps byte for byte.
    if (!converted.empty()) OemToCharBuffA(text.data(), &converted[0], static_cast<DWORD>(text.size()));
    return converted;
}

}  // namespace zorva::i18n
