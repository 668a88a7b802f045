// tests/support/startup_seeds_win32.h
// What tests put into the Wine prefix to make Windows start a file: registry
// texts, shortcuts made by the shell, a service made the way "sc create"
// makes one, and a second user's profile whose hive is a saved key.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

namespace zorva::test {

constexpr char kProfileListKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

inline bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok;
}

// Sets value `name` (nullptr: the default value) of `key`, creating the key.
inline bool SetRegistryText(HKEY root, const std::string& key, const char* name, const std::string& text,
                            DWORD type = REG_SZ)
{
    HKEY opened = nullptr;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExA(opened, name, 0, type, reinterpret_cast<const BYTE*>(text.data()),
                                   DWORD(text.size())) == ERROR_SUCCESS;
    RegCloseKey(opened);
    return ok;
}

inline std::string RegistryDefaultText(HKEY root, const char* key)
{
    char buffer[256] = "";
    DWORD length = sizeof buffer;
    if (RegGetValueA(root, key, nullptr, RRF_RT_REG_SZ, nullptr, buffer, &length) != ERROR_SUCCESS)
        return {};
    return buffer;
}

// Value `name` (nullptr: the default value) of `key` as text, unexpanded;
// "(none)" when it is not there.
inline std::string RegistryValueText(HKEY root, const std::string& key, const char* name)
{
    char buffer[2048] = "";
    DWORD length = sizeof buffer;
    if (RegGetValueA(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, buffer,
                     &length) != ERROR_SUCCESS)
        return "(none)";
    return buffer;
}

inline bool RegistryKeyExists(HKEY root, const std::string& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

// A shortcut to `target` saved by the shell's own link object (COM must be initialised).
inline bool MakeShortcut(const std::string& target, const std::string& linkPath)
{
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    bool saved = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->SetPath(target.c_str())) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        const std::wstring wide(linkPath.begin(), linkPath.end());
        saved = SUCCEEDED(file->Save(wide.c_str(), TRUE));
    }
    if (file)
        file->Release();
    if (link)
        link->Release();
    return saved;
}

inline std::string UserStartupFolder()
{
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_STARTUP, TRUE);
    return folder;
}

// A demand-start service whose binary path is `binaryPath`.
inline bool CreateTestService(const char* name, const std::string& binaryPath)
{
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return false;
    SC_HANDLE service =
        CreateServiceA(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                       SERVICE_ERROR_IGNORE, binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (service)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return service != nullptr;
}

inline void DeleteTestService(const char* name)
{
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = manager ? OpenServiceA(manager, name, DELETE) : nullptr;
    if (service) {
        DeleteService(service);
        CloseServiceHandle(service);
    }
    if (manager)
        CloseServiceHandle(manager);
}

// A second user: `sourceKey` below HKEY_CURRENT_USER saved as `folder`\ntuser.dat
// and `folder` listed as the profile of `sid`. False when the hive could not be saved.
inline bool RegisterSecondProfile(const char* sid, const std::string& sourceKey, const std::string& folder)
{
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES privileges = {};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (LookupPrivilegeValueA(nullptr, "SeBackupPrivilege", &privileges.Privileges[0].Luid))
            AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        CloseHandle(token);
    }
    HKEY source = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, sourceKey.c_str(), 0, KEY_READ, &source) != ERROR_SUCCESS)
        return false;
    const std::string hive = folder + "\\ntuser.dat";
    DeleteFileA(hive.c_str());
    const bool saved = RegSaveKeyA(source, hive.c_str(), nullptr) == ERROR_SUCCESS;
    RegCloseKey(source);
    return saved && SetRegistryText(HKEY_LOCAL_MACHINE, std::string(kProfileListKey) + "\\" + sid, "ProfileImagePath",
                                    folder, REG_EXPAND_SZ);
}

inline void RemoveSecondProfile(const char* sid, const std::string& sourceKey)
{
    RegDeleteTreeA(HKEY_CURRENT_USER, sourceKey.c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kProfileListKey) + "\\" + sid).c_str());
}

}  // namespace zorva::test
