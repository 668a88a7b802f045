// system/startup_catalogue/startup_registry_win32.cpp
#include <windows.h>

#include "system/startup_catalogue/startup_limits.h"
#include "system/startup_catalogue/startup_platform_win32.h"

namespace zorva::startup {
namespace {

HKEY AsKey(RegistryKey key)
{
    // The integer is reinterpreted as a handle unchanged; keys this class opens travel back the
    // same way.
    return reinterpret_cast<HKEY>(key);
}

// Reads a value with one size query and one exact-size read; values longer
// than the limit are skipped rather than read in part.
bool ReadValue(HKEY key, const char* name, RegistryValue* value)
{
    // The first query passes no buffer and learns only the type and the byte length; a value over
    // kMaxRegistryValueLength is refused whole here.
    DWORD type = 0;
    DWORD length = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &length) != ERROR_SUCCESS ||
        length > kMaxRegistryValueLength)
        return false;
    std::string data(length, '\0');
    // A zero length needs no second read and gives empty data; a value that grew between the two
    // queries makes the second one fail, and one that shrank is cut by the resize below.
    if (length != 0 &&
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &length) != ERROR_SUCCESS)
        return false;
    data.resize(length);
    value->type = type;
    value->data = std::move(data);
    return true;
}

RegistryStatus StatusOf(LONG error)
{
    // ERROR_KEY_DELETED, a key deleted while open, counts as missing like an absent key or value;
    // access denied and every other error are kFailed.
    switch (error) {
    case ERROR_SUCCESS:
        return RegistryStatus::kDone;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_KEY_DELETED:
        return RegistryStatus::kMissing;
    default:
        return RegistryStatus::kFailed;
    }
}

class Win32StartupRegistry : public StartupRegistry {
public:
    bool OpenKey(RegistryKey parent, const std::string& path, RegistryKey* key) override
    {
        HKEY opened = nullptr;
        // With an empty path RegOpenKeyExA returns a new handle to `parent` itself, which the
        // caller closes like any other.
        if (RegOpenKeyExA(AsKey(parent), path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return false;
        *key = reinterpret_cast<RegistryKey>(opened);
        return true;
    }
    void CloseKey(RegistryKey key) override { RegCloseKey(AsKey(key)); }
    bool EnumKey(RegistryKey key, uint32_t index, std::string* name) override
    {
        char buffer[kMaxRegistryNameLength];
        // The length goes in as the buffer size and comes back as the name length without its NUL;
        // a longer name fails the call and ends EnumKey's list.
        DWORD length = sizeof buffer;
        if (RegEnumKeyExA(AsKey(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return false;
        name->assign(buffer, length);
        return true;
    }
    EnumStep EnumKeyStep(RegistryKey key, uint32_t index, std::string* name) override
    {
        char buffer[kMaxRegistryNameLength];
        DWORD length = sizeof buffer;
        const LONG status = RegEnumKeyExA(AsKey(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
        // Only ERROR_NO_MORE_ITEMS ends the list; any other error, such as a name too long for the
        // buffer, is a step the caller passes over with the next index.
        if (status == ERROR_NO_MORE_ITEMS)
            return EnumStep::kEnd;
        if (status != ERROR_SUCCESS)
            return EnumStep::kUnreadable;
        name->assign(buffer, length);
        return EnumStep::kName;
    }
    bool EnumValue(RegistryKey key, uint32_t index, std::string* name, RegistryValue* value) override
    {
        char buffer[kMaxRegistryNameLength];
        DWORD length = sizeof buffer;
        // Only the name is enumerated; the data is read again by name through ReadValue, so the
        // same size limit applies.
        if (RegEnumValueA(AsKey(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return false;
        name->assign(buffer, length);
        // A value too long to read stays in the list with no text, so the
        // enumeration goes on to the next one.
        if (!ReadValue(AsKey(key), buffer, value))
            *value = RegistryValue();
        return true;
    }
    bool QueryValue(RegistryKey key, const std::string& name, RegistryValue* value) override
    {
        return ReadValue(AsKey(key), name.c_str(), value);
    }

    RegistryStatus OpenKeyForWriting(RegistryKey parent, const std::string& path, RegistryKey* key) override
    {
        HKEY opened = nullptr;
        // KEY_ALL_ACCESS asks for write rights, so a key the process may only read gives kFailed
        // instead of a handle.
        const RegistryStatus status = StatusOf(RegOpenKeyExA(AsKey(parent), path.c_str(), 0, KEY_ALL_ACCESS, &opened));
        if (status == RegistryStatus::kDone)
            *key = reinterpret_cast<RegistryKey>(opened);
        return status;
    }
    RegistryStatus CreateKey(RegistryKey parent, const std::string& path, RegistryKey* key) override
    {
        HKEY opened = nullptr;
        // RegCreateKeyExA opens the key when it exists and creates every missing level otherwise;
        // which of the two happened is not reported.
        const RegistryStatus status = StatusOf(
            RegCreateKeyExA(AsKey(parent), path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr));
        if (status == RegistryStatus::kDone)
            *key = reinterpret_cast<RegistryKey>(opened);
        return status;
    }
    RegistryStatus SetValue(RegistryKey key, const std::string& name, const RegistryValue& value) override
    {
        // The write limit is the read limit, so a value set here can be read back by QueryValue.
        if (value.data.size() > kMaxRegistryValueLength)
            return RegistryStatus::kFailed;
        return StatusOf(RegSetValueExA(AsKey(key), name.c_str(), 0, value.type,
                                       reinterpret_cast<const BYTE*>(value.data.data()), DWORD(value.data.size())));
    }
    RegistryStatus DeleteValue(RegistryKey key, const std::string& name) override
    {
        return StatusOf(RegDeleteValueA(AsKey(key), name.c_str()));
    }
    RegistryStatus DeleteKey(RegistryKey parent, const std::string& name) override
    {
        // An empty name would delete `parent` itself, a path a key further down.
        if (name.empty() || name.find('\\') != std::string::npos)
            return RegistryStatus::kFailed;
        // The 9x family deletes a whole tree here; every platform refuses a key with subkeys.
        HKEY child = nullptr;
        // KEY_QUERY_VALUE is enough for the subkey count; when the child cannot be opened or
        // queried the check is skipped and RegDeleteKeyA gives the answer, kMissing for an absent
        // child.
        if (RegOpenKeyExA(AsKey(parent), name.c_str(), 0, KEY_QUERY_VALUE, &child) == ERROR_SUCCESS) {
            DWORD subkeys = 0;
            const LONG queried = RegQueryInfoKeyA(child, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr);
            RegCloseKey(child);
            if (queried == ERROR_SUCCESS && subkeys != 0)
                return RegistryStatus::kFailed;
        }
        return StatusOf(RegDeleteKeyA(AsKey(parent), name.c_str()));
    }
};

}  // namespace

std::unique_ptr<StartupRegistry> CreateWin32StartupRegistry()
{
    return std::make_unique<Win32StartupRegistry>();
}

}  // namespace zorva::startup
