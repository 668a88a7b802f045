// system/profiles/profile_list_win32.cpp
#include "system/profiles/profile_list_win32.h"

#include <sddl.h>

#include "common/text_case.h"

namespace zorva::profiles {
namespace {

constexpr char kProfileListKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr DWORD kNameLength = 1024;

// The API returns the length needed including the terminator, so 0 (failure) or more than the
// buffer (cut short) falls back to the text unexpanded.
std::string ExpandWithProcess(const std::string& text)
{
    char buffer[4096];
    const DWORD length = ExpandEnvironmentStringsA(text.c_str(), buffer, sizeof buffer);
    return length && length <= sizeof buffer ? std::string(buffer) : text;
}

// An unknown name is left as "%name%" by the API, and the comparison with the reference catches
// that; "" is then returned so that the caller keeps the reference.
std::string ProcessValue(const std::string& name)
{
    char buffer[MAX_PATH];
    const std::string reference = "%" + name + "%";
    const DWORD length = ExpandEnvironmentStringsA(reference.c_str(), buffer, sizeof buffer);
    if (length == 0 || length > sizeof buffer || reference == buffer)
        return {};
    return buffer;
}

// A missing value, a value longer than the 1024-byte buffer, or a type other than REG_SZ and
// REG_EXPAND_SZ reads as ""; strnlen drops the terminator and anything after it.
std::string ReadText(HKEY key, const char* name)
{
    char buffer[kNameLength];
    DWORD length = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return std::string(buffer, strnlen(buffer, length));
}

// nullptr when the key cannot be opened; the caller closes the key it gets.
HKEY OpenUsersKey(const std::string& name)
{
    HKEY key = nullptr;
    return RegOpenKeyExA(HKEY_USERS, name.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr;
}

// Must run after profileDirectory is set, because %USERPROFILE% in these values resolves to that
// directory.
void ReadEnvironment(Profile& profile)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(profile.hive, "Environment", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        char name[kNameLength];
        char data[kNameLength];
        DWORD nameLength = sizeof name;
        DWORD dataLength = sizeof data;
        DWORD type = 0;
        const LONG result =
            RegEnumValueA(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataLength);
        // An entry that fails, for example because its name or data does not fit the buffers, is
        // skipped; only the end of the enumeration stops the loop.
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ))
            profile.environment[std::string(name, nameLength)] = std::string(data, strnlen(data, dataLength));
    }
    RegCloseKey(key);
    // Expansion starts only after every value is read, so a reference to a variable listed later
    // still finds that user's value.
    for (auto& entry : profile.environment) {
        if (!entry.second.empty() && entry.second.front() == '%')
            entry.second = ExpandForProfile(entry.second, profile.environment, profile.profileDirectory, ProcessValue);
    }
}

}  // namespace

// AdjustTokenPrivileges also succeeds when the token lacks the privilege and reports that as
// ERROR_NOT_ALL_ASSIGNED through GetLastError, hence the last-error check.
bool EnablePrivilege(const char* name)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    const bool enabled = LookupPrivilegeValueA(nullptr, name, &privileges.Privileges[0].Luid) &&
                         AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                         GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return enabled;
}

std::string SidToString(PSID sid)
{
    if (!sid || !IsValidSid(sid))
        return {};
    HMODULE advapi = GetModuleHandleA("advapi32.dll");
    using Convert = BOOL(WINAPI*)(PSID, LPSTR*);
    const auto convert =
        advapi ? reinterpret_cast<Convert>(reinterpret_cast<void*>(GetProcAddress(advapi, "ConvertSidToStringSidA")))
               : nullptr;
    char* text = nullptr;
    if (convert && convert(sid, &text)) {
        std::string result(text);
        // The API allocates the text, which is freed with LocalFree once it has been copied.
        LocalFree(text);
        return result;
    }
    const SID_IDENTIFIER_AUTHORITY* authority = GetSidIdentifierAuthority(sid);
    std::vector<uint32_t> subAuthorities;
    // Reached when advapi32 is not loaded or has no such export; the text is then built by SidText
    // from the authority and each sub-authority.
    for (UCHAR i = 0; i < *GetSidSubAuthorityCount(sid); ++i)
        subAuthorities.push_back(*GetSidSubAuthority(sid, i));
    return SidText(authority->Value, subAuthorities);
}

std::string ProfileList::CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    // TOKEN_USER and the SID it points to are both written into this buffer, aligned for the
    // structure; if 256 bytes are too few, the call fails and "" is returned.
    alignas(8) BYTE buffer[256];
    DWORD length = 0;
    std::string sid;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &length))
        sid = SidToString(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
    CloseHandle(token);
    return sid;
}

void ProfileList::UnloadAll()
{
    // Keys are closed before the unload, so no handle of this object still refers to the hive.
    // Only hives loaded by Refresh are unloaded; those of logged-on users stay.
    for (Profile& profile : profiles_) {
        if (profile.hive)
            RegCloseKey(profile.hive);
        if (profile.classes)
            RegCloseKey(profile.classes);
        if (profile.loadedHere)
            RegUnLoadKeyA(HKEY_USERS, profile.name.c_str());
    }
    profiles_.clear();
}

void ProfileList::Refresh()
{
    // Starts from an empty list, unloading whatever an earlier Refresh loaded.
    UnloadAll();
    HKEY list = nullptr;
    // Loading hives needs the restore and backup privileges. Without them, or without the
    // ProfileList key, the list stays empty, with not even .DEFAULT.
    if (!EnablePrivilege("SeRestorePrivilege") || !EnablePrivilege("SeBackupPrivilege") ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ, &list) != ERROR_SUCCESS)
        return;
    const std::string profilesDirectory = ReadText(list, "ProfilesDirectory");
    // Both directories join the profiles directory and a folder name read from the same key, then
    // expand with the scanner's own environment.
    defaultDirectory_ = ExpandWithProcess(profilesDirectory + "\\" + ReadText(list, "DefaultUserProfile"));
    allUsersDirectory_ = ExpandWithProcess(profilesDirectory + "\\" + ReadText(list, "AllUsersProfile"));
    // .DEFAULT comes first. Its hive is only opened, never loaded, and it is kept even when that
    // open fails and hive is null.
    Profile defaultProfile;
    defaultProfile.name = ".DEFAULT";
    defaultProfile.profileDirectory = defaultDirectory_;
    defaultProfile.hive = OpenUsersKey(".DEFAULT");
    profiles_.push_back(std::move(defaultProfile));

    for (DWORD index = 0;; ++index) {
        char name[kNameLength];
        // Reset on each pass, since RegEnumKeyExA replaces it with the length of the name it
        // returns.
        DWORD nameLength = sizeof name;
        const LONG result = RegEnumKeyExA(list, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS)
            continue;
        Profile profile;
        profile.name.assign(name, nameLength);
        HKEY entry = nullptr;
        if (RegOpenKeyExA(list, profile.name.c_str(), 0, KEY_READ, &entry) == ERROR_SUCCESS) {
            profile.profileDirectory = ExpandWithProcess(ReadText(entry, "ProfileImagePath"));
            RegCloseKey(entry);
        }
        // A SID already under HKEY_USERS (a logged-on user) is only probed. Otherwise its
        // ntuser.dat is loaded under the SID name and marked for unloading, and a profile whose
        // hive cannot be loaded is left out.
        HKEY present = OpenUsersKey(profile.name);
        if (present) {
            RegCloseKey(present);
        } else {
            const std::string hiveFile = profile.profileDirectory + "\\ntuser.dat";
            if (RegLoadKeyA(HKEY_USERS, profile.name.c_str(), hiveFile.c_str()) != ERROR_SUCCESS)
                continue;
            profile.loadedHere = true;
        }
        // Opened again in both cases, so the handle kept is this object's own.
        profile.hive = OpenUsersKey(profile.name);
        if (!profile.hive) {
            // Unloads what was just loaded, so a profile that is left out leaves no hive behind.
            if (profile.loadedHere)
                RegUnLoadKeyA(HKEY_USERS, profile.name.c_str());
            continue;
        }
        // The classes hive is only opened, never loaded; the handle stays null when no such key is
        // under HKEY_USERS.
        profile.classes = OpenUsersKey(profile.name + "_Classes");
        profiles_.push_back(std::move(profile));
    }
    RegCloseKey(list);
    // Environments are read once every hive is open; a profile with a null hive (possibly
    // .DEFAULT) gets none.
    for (Profile& profile : profiles_) {
        if (profile.hive)
            ReadEnvironment(profile);
    }
}

HiveKey ProfileList::KeyOf(const std::string& name)
{
    for (const Profile& profile : profiles_) {
        // Names are compared exactly, with case, unlike environment names; a profile without a
        // classes key never matches its "_Classes" name here.
        if (profile.name == name)
            return reinterpret_cast<HiveKey>(profile.hive);
        if (profile.classes && profile.name + "_Classes" == name)
            return reinterpret_cast<HiveKey>(profile.classes);
    }
    return 0;
}

// Always true. The profile's map also gains any value taken from the process, so later expansions
// reuse it.
bool ProfileList::Expand(Profile& profile, std::string* text)
{
    *text = ExpandForProfile(*text, profile.environment, profile.profileDirectory, ProcessValue);
    return true;
}

bool ProfileList::ExpandForKey(HiveKey key, std::string* text)
{
    for (Profile& profile : profiles_) {
        // A key of 0 matches nothing, because the classes key of .DEFAULT, and possibly its hive,
        // are null.
        if (key != 0 &&
            (reinterpret_cast<HiveKey>(profile.hive) == key || reinterpret_cast<HiveKey>(profile.classes) == key))
            return Expand(profile, text);
    }
    return false;
}

bool ProfileList::ExpandForName(const std::string& name, std::string* text)
{
    for (Profile& profile : profiles_) {
        // Unlike KeyOf, this matches name + "_Classes" even for a profile without a classes key,
        // so ".DEFAULT_Classes" expands with the .DEFAULT environment.
        if (profile.name == name || profile.name + "_Classes" == name)
            return Expand(profile, text);
    }
    return false;
}

}  // namespace zorva::profiles
