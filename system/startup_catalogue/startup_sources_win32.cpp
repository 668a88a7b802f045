// system/startup_catalogue/startup_sources_win32.cpp
// The catalogue's sources beside the registry table on a real Windows.
#include <windows.h>

#include <ctime>

#include "system/processes/process_table_win32.h"
#include "system/startup_catalogue/scheduled_tasks_win32.h"
#include "system/startup_catalogue/startup_limits.h"
#include "system/startup_catalogue/startup_platform_win32.h"

namespace zorva::startup {
namespace {

// The shell's folder numbers for the user's and the common startup folder, passed to both shell
// functions below.
constexpr int kCsidlStartup = 7;
constexpr int kCsidlCommonStartup = 24;
constexpr DWORD kScManagerAccess = 0x20005;  // connect, enumerate, read control

// Critical-error boxes ("There is no disk in the drive") off for the scope.
class NoCriticalErrorBoxes {
public:
    // SetErrorMode returns the mode it replaces; the destructor puts that back, since the mode
    // holds for the whole process.
    NoCriticalErrorBoxes() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~NoCriticalErrorBoxes() { SetErrorMode(previous_); }

private:
    UINT previous_;
};

std::string ProfileString(const std::string& file, const char* section, const char* key)
{
    char buffer[kAutorunValueBufferLength];
    // The call returns the characters copied without the NUL, and a missing key gets the ""
    // default, so it yields an empty string; a longer value is cut to the buffer.
    const DWORD length = GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file.c_str());
    return std::string(buffer, length);
}

bool ShellFolderPaths(std::string* user, std::string* common)
{
    // shell32 is loaded and its two functions looked up by name at run time, so a system lacking
    // one export falls through to the other.
    HMODULE shell = LoadLibraryA("shell32.dll");
    if (!shell)
        return false;
    using SpecialFolderPath = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);
    using FolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
    const auto special =
        reinterpret_cast<SpecialFolderPath>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetSpecialFolderPathA")));
    const auto folder =
        reinterpret_cast<FolderPath>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathA")));
    char userBuffer[MAX_PATH] = "";
    char commonBuffer[MAX_PATH] = "";
    // Both folders must come from the same function; when SHGetSpecialFolderPathA fails for
    // either, SHGetFolderPathA is asked for both again, overwriting the buffers.
    bool found = special && special(nullptr, userBuffer, kCsidlStartup, FALSE) &&
                 special(nullptr, commonBuffer, kCsidlCommonStartup, FALSE);
    if (!found)
        found = folder && SUCCEEDED(folder(nullptr, kCsidlStartup, nullptr, 0, userBuffer)) &&
                SUCCEEDED(folder(nullptr, kCsidlCommonStartup, nullptr, 0, commonBuffer));
    FreeLibrary(shell);
    if (!found)
        return false;
    *user = userBuffer;
    *common = commonBuffer;
    return true;
}

bool RegistryShellFolders(std::string* user, std::string* common)
{
    const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    char userBuffer[MAX_PATH];
    char commonBuffer[MAX_PATH];
    DWORD userLength = sizeof userBuffer;
    DWORD commonLength = sizeof commonBuffer;
    // The user's folder is read from the current user's hive, the common one from the machine's;
    // RRF_RT_REG_SZ turns a value of any other type into a failure, and both reads must succeed.
    if (RegGetValueA(HKEY_CURRENT_USER, key, "Startup", RRF_RT_REG_SZ, nullptr, userBuffer, &userLength) !=
            ERROR_SUCCESS ||
        RegGetValueA(HKEY_LOCAL_MACHINE, key, "Common Startup", RRF_RT_REG_SZ, nullptr, commonBuffer, &commonLength) !=
            ERROR_SUCCESS)
        return false;
    *user = userBuffer;
    *common = commonBuffer;
    return true;
}

class Win32StartupSources : public StartupSources {
public:
    explicit Win32StartupSources(std::function<void(int, int)> progress) : progress_(std::move(progress)) {}

    bool SystemDirectory(std::string* folder) override
    {
        char buffer[4096];
        const UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
        // GetSystemDirectoryA returns 0 on failure and the size it would need when the buffer is
        // too small, so a length not below the buffer size means the folder did not fit.
        if (length == 0 || length >= sizeof buffer)
            return false;
        folder->assign(buffer, length);
        return true;
    }
    long long Now() override { return static_cast<long long>(std::time(nullptr)); }
    std::vector<AutorunFile> AutorunFiles() override { return ProbeAutorunFiles(); }
    bool ProcessModules(std::vector<ProcessModule>* modules) override
    {
        for (const processes::ProcessImage& image : processes::ProcessModuleList())
            modules->push_back({image.path, image.processId});
        return !modules->empty();
    }
    bool IniEntries(std::vector<std::string>* values) override
    {
        std::string system;
        if (!SystemDirectory(&system))
            return false;
        for (const auto& [file, section, key] :
             {std::make_tuple("\\system.ini", "boot", "shell"), std::make_tuple("\\win.ini", "windows", "run"),
              std::make_tuple("\\win.ini", "windows", "load")}) {
            const std::string value = ProfileString(system + file, section, key);
            if (!value.empty())
                values->push_back(value);
        }
        // Empty values are dropped without failing; only an unknown system directory makes the
        // call fail.
        return true;
    }
    bool StartupFolders(std::string* user, std::string* common) override
    {
        return ShellFolderPaths(user, common) || RegistryShellFolders(user, common);
    }
    std::vector<std::string> FolderFiles(const std::string& folder) override
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        // The "*.*" pattern lists every entry; FindFirstFileA already returns the first one, which
        // the loop checks before asking for the next.
        HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                names.push_back(found.cFileName);
        } while (names.size() < kMaxFolderFiles && FindNextFileA(find, &found));
        FindClose(find);
        return names;
    }
    bool ScheduledTaskPaths(std::vector<std::string>* paths) override { return ListScheduledTaskPaths(paths); }
    bool ServiceImagePaths(std::vector<std::string>* paths) override
    {
        SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, kScManagerAccess);
        if (!manager)
            return false;
        std::vector<char> buffer;
        DWORD needed = 0;
        DWORD count = 0;
        DWORD resume = 0;
        BOOL listed = FALSE;
        // The first call has an empty buffer and only learns the size needed; each call failing
        // for lack of room grows the buffer by that size, for at most eight calls.
        for (int attempt = 0; attempt < 8; ++attempt) {
            // The resume handle is reset so every try lists the services from the first one, and
            // only the last, whole listing is used.
            resume = 0;
            listed = EnumServicesStatusA(manager, SERVICE_WIN32, SERVICE_ACTIVE,
                                         reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data()), DWORD(buffer.size()),
                                         &needed, &count, &resume);
            if (listed || (GetLastError() != ERROR_INSUFFICIENT_BUFFER && GetLastError() != ERROR_MORE_DATA))
                break;
            buffer.resize(buffer.size() + needed);
        }
        if (listed) {
            const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUSA*>(buffer.data());
            for (DWORD i = 0; i < count; ++i)
                AddServiceImage(manager, services[i].lpServiceName, paths);
        }
        CloseServiceHandle(manager);
        // Paths are appended, and a service whose configuration cannot be read is left out without
        // failing the call.
        return listed != FALSE;
    }
    void Progress(int range, int position) override
    {
        // An empty progress function makes the call do nothing.
        if (progress_)
            progress_(range, position);
    }

private:
    static void AddServiceImage(SC_HANDLE manager, const char* name, std::vector<std::string>* paths)
    {
        SC_HANDLE service = OpenServiceA(manager, name, SERVICE_QUERY_CONFIG);
        if (!service)
            return;
        // 8192 bytes is a first guess; when QueryServiceConfigA reports more, the buffer is
        // resized to the reported size and the query made once more.
        std::vector<char> config(8192);
        DWORD needed = 0;
        BOOL read = QueryServiceConfigA(service, reinterpret_cast<QUERY_SERVICE_CONFIGA*>(config.data()),
                                        DWORD(config.size()), &needed);
        if (!read && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            config.resize(needed);
            read = QueryServiceConfigA(service, reinterpret_cast<QUERY_SERVICE_CONFIGA*>(config.data()),
                                       DWORD(config.size()), &needed);
        }
        const auto* info = reinterpret_cast<const QUERY_SERVICE_CONFIGA*>(config.data());
        // The configuration is used only when a read succeeded and names a non-empty binary path.
        if (read && info->lpBinaryPathName && *info->lpBinaryPathName)
            paths->push_back(info->lpBinaryPathName);
        CloseServiceHandle(service);
    }

    std::function<void(int, int)> progress_;
};

}  // namespace

std::vector<AutorunFile> ProbeAutorunFiles(const std::function<void(const std::string& path)>& beforeProbe)
{
    std::vector<AutorunFile> files;
    // The error mode is held for the whole probe and restored when the function returns.
    const NoCriticalErrorBoxes quiet;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string path = std::string(1, letter) + ":\\autorun.inf";
        // The callback runs before any file call on the drive, even for letters that have no file.
        if (beforeProbe)
            beforeProbe(path);
        // A missing path or a folder of that name is skipped without opening it.
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // Opening with read and write sharing lets a file another process holds open for writing
        // still be read.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        std::string bytes;
        if (file != INVALID_HANDLE_VALUE) {
            bytes.resize(kMaxAutorunLength);
            DWORD read = 0;
            if (!ReadFile(file, &bytes[0], DWORD(bytes.size()), &read, nullptr))
                read = 0;
            bytes.resize(read);
            CloseHandle(file);
        }
        // A file that exists but cannot be opened or read is still listed, with no bytes; one
        // ReadFile reads at most kMaxAutorunLength bytes.
        files.push_back({path, std::move(bytes)});
    }
    return files;
}

std::unique_ptr<StartupSources> CreateWin32StartupSources(std::function<void(int range, int position)> progress)
{
    return std::make_unique<Win32StartupSources>(std::move(progress));
}

}  // namespace zorva::startup
