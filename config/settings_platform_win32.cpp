// config/settings_platform_win32.cpp
#include "config/settings_platform_win32.h"

#include <windows.h>
// <windows.h> maps ReplaceFile to ReplaceFileA; the seam's method keeps its name.
#undef ReplaceFile

#include <vector>

#include "util/file_replace_win32.h"
#include "util/scoped_handle_win32.h"

namespace zorva::config {
namespace {

HKEY RootHandle(RegistryRoot root)
{
    // Any root other than kCurrentUser maps to HKEY_LOCAL_MACHINE; the enum has exactly two roots.
    return root == RegistryRoot::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

using FileHandle = ScopedHandle;

// Owns an HKEY that OpenRegistryKey opened, and closes it when destroyed.
class Win32RegistryKey final : public RegistryKey {
public:
    explicit Win32RegistryKey(HKEY key) : key_(key) {}
    ~Win32RegistryKey() override { RegCloseKey(key_); }

    bool ReadString(const std::string& name, std::string* value) override
    {
        DWORD type = 0;
        std::string data;
        // REG_EXPAND_SZ is accepted too. Its %NAME% references come back unexpanded, because
        // RegQueryValueExA does not expand them.
        if (!Query(name, &type, &data) || (type != REG_SZ && type != REG_EXPAND_SZ))
            return false;
        // Only one trailing zero is removed: stored bytes 'a','b',0 read back as "ab".
        if (!data.empty() && data.back() == '\0')
            data.pop_back();  // the terminator; scrambled data may hold other zero bytes
        *value = data;
        return true;
    }

    bool ReadDword(const std::string& name, uint32_t* value) override
    {
        DWORD type = 0;
        std::string data;
        // The size check makes sure memcpy copies exactly the four bytes that were read.
        if (!Query(name, &type, &data) || type != REG_DWORD || data.size() != sizeof(DWORD))
            return false;
        DWORD number;
        memcpy(&number, data.data(), sizeof number);
        *value = number;
        return true;
    }

    bool ReadBinary(const std::string& name, std::string* value) override
    {
        DWORD type = 0;
        std::string data;
        if (!Query(name, &type, &data) || type != REG_BINARY)
            return false;
        *value = data;
        return true;
    }

    bool WriteString(const std::string& name, const std::string& value) override
    {
        // The terminator is written explicitly, so "ab" is stored as three bytes, and ReadString's
        // pop_back returns exactly "ab".
        std::string data = value + '\0';
        return Set(name, REG_SZ, data.data(), data.size());
    }

    bool WriteDword(const std::string& name, uint32_t value) override
    {
        DWORD number = value;
        return Set(name, REG_DWORD, &number, sizeof number);
    }

    bool WriteBinary(const std::string& name, const std::string& value) override
    {
        return Set(name, REG_BINARY, value.data(), value.size());
    }

    void EnumerateValues(size_t maxNameSize, size_t maxDataSize,
                         const std::function<void(const std::string&, const std::string&)>& visit) override
    {
        // Each buffer is at least one element, so the API always gets a valid pointer even when a
        // size of zero is passed.
        std::vector<char> name(maxNameSize > 0 ? maxNameSize : 1);
        std::vector<BYTE> data(maxDataSize > 0 ? maxDataSize : 1);
        for (DWORD index = 0;; ++index) {
            // The lengths are reset on every pass because RegEnumValueA overwrites them with the
            // sizes it returned for the previous value.
            DWORD nameLength = static_cast<DWORD>(name.size());
            DWORD dataLength = static_cast<DWORD>(data.size());
            DWORD type = 0;
            // The index advances past skipped values too. A value too large for the buffers
            // returns ERROR_MORE_DATA and is dropped by the check below.
            LONG result = RegEnumValueA(key_, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataLength);
            if (result == ERROR_NO_MORE_ITEMS)
                break;
            if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
                continue;  // too long for the buffers, or not a string: skipped
            // dataLength is a byte count that includes the terminator when one was stored, hence
            // the trim that follows.
            std::string text(reinterpret_cast<const char*>(data.data()), dataLength);
            if (!text.empty() && text.back() == '\0')
                text.pop_back();
            // On success nameLength counts characters without the terminator, so the name needs no
            // trimming.
            visit(std::string(name.data(), nameLength), text);
        }
    }

private:
    bool Query(const std::string& name, DWORD* type, std::string* data)
    {
        DWORD length = 0;
        // The first call only asks for the size. A value of zero bytes still gets a one-byte
        // buffer.
        if (RegQueryValueExA(key_, name.c_str(), nullptr, type, nullptr, &length) != ERROR_SUCCESS)
            return false;
        std::vector<BYTE> buffer(length > 0 ? length : 1);
        // If the value grew between the two calls, this call fails and the read returns false
        // instead of returning cut-off data.
        if (RegQueryValueExA(key_, name.c_str(), nullptr, type, buffer.data(), &length) != ERROR_SUCCESS)
            return false;
        // This length is the one the second call reported, which may be smaller than the size
        // asked for first.
        data->assign(reinterpret_cast<const char*>(buffer.data()), length);
        return true;
    }

    bool Set(const std::string& name, DWORD type, const void* data, size_t length)
    {
        return RegSetValueExA(key_, name.c_str(), 0, type, static_cast<const BYTE*>(data),
                              static_cast<DWORD>(length)) == ERROR_SUCCESS;
    }

    HKEY key_;
};

}  // namespace

bool Win32SettingsPlatform::GetEnvironment(const std::string& name, std::string* value) const
{
    // The size asked for includes the terminator, so 0 means "no such variable".
    DWORD length = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    if (length == 0)
        return false;
    std::vector<char> buffer(length);
    DWORD copied = GetEnvironmentVariableA(name.c_str(), buffer.data(), length);
    // A result of zero or one that does not fit the buffer means the variable changed or vanished
    // between the calls. This is reported as not found.
    if (copied == 0 || copied >= length)
        return false;
    value->assign(buffer.data(), copied);
    return true;
}

std::string Win32SettingsPlatform::CurrentFolder() const
{
    char buffer[MAX_PATH + 1];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    // A length at or above the buffer size is the size the API would need, so a folder longer than
    // MAX_PATH yields an empty string.
    if (length == 0 || length >= sizeof buffer)
        return std::string();
    std::string folder(buffer, length);
    // The trailing backslash is removed except on a drive root: "C:\" (three characters) stays,
    // and "C:\dir\" would become "C:\dir".
    if (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

bool Win32SettingsPlatform::Exists(const std::string& path) const
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32SettingsPlatform::IsFolder(const std::string& path) const
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A path that does not exist gives INVALID_FILE_ATTRIBUTES, which is tested first because that
    // value also has the directory bit set.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32SettingsPlatform::CreateFolder(const std::string& path)
{
    // CreateDirectoryA makes a single level, which is why EnsureDirectory walks the path from the
    // root down.
    return CreateDirectoryA(path.c_str(), nullptr) != 0;
}

bool Win32SettingsPlatform::ReadWholeFile(const std::string& path, std::string* bytes) const
{
    // FILE_SHARE_WRITE lets the file be read while another process has it open for writing.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    std::string content;
    char chunk[16384];
    for (;;) {
        DWORD read = 0;
        // A read error drops whatever was collected, and *bytes is left untouched.
        if (!ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr))
            return false;
        if (read == 0)
            break;
        content.append(chunk, read);
    }
    *bytes = std::move(content);
    return true;
}

bool Win32SettingsPlatform::ReplaceFile(const std::string& path, const std::string& bytes)
{
    // FILE_ATTRIBUTE_ARCHIVE is what a newly created file receives.
    return ReplaceFileWhole(path, bytes, FILE_ATTRIBUTE_ARCHIVE);
}

std::unique_ptr<RegistryKey> Win32SettingsPlatform::OpenRegistryKey(RegistryRoot root, const std::string& path,
                                                                    RegistryAccess access, bool* created)
{
    HKEY key = nullptr;
    // Reset first, so a failed call or a kRead call always reports false.
    if (created)
        *created = false;
    if (access == RegistryAccess::kRead) {
        if (RegOpenKeyExA(RootHandle(root), path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return nullptr;
    } else {
        DWORD disposition = 0;
        // KEY_READ is included so that a key opened for creation can still be read through the
        // same handle.
        if (RegCreateKeyExA(RootHandle(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                            &disposition) != ERROR_SUCCESS)
            return nullptr;
        if (created)
            *created = disposition == REG_CREATED_NEW_KEY;
    }
    return std::make_unique<Win32RegistryKey>(key);
}

bool Win32SettingsPlatform::DeleteRegistryKey(RegistryRoot root, const std::string& path)
{
    LONG result = RegDeleteKeyA(RootHandle(root), path.c_str());
    // A key that was already missing counts as success, since the result only tells whether the
    // key is gone.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace zorva::config
