// tests/config/fake_settings_platform.cpp
#include "config/fake_settings_platform.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zorva::config::testing {
namespace {

// A handle onto one key's data, which lives in the platform's key map. It holds raw pointers, so
// it must not be used after the platform is destroyed or after DeleteRegistryKey erases that key.
class FakeKey final : public RegistryKey {
public:
    FakeKey(FakeRegistryKeyData* data, const std::set<std::string>* failWrites, bool writable)
        : data_(data), failWrites_(failWrites), writable_(writable)
    {
    }

    bool ReadString(const std::string& name, std::string* value) override
    {
        return Read(name, FakeRegistryValue::kString, value);
    }
    // A DWORD is stored as its 4 raw bytes in host order. A value of the DWORD type but another
    // length fails the read rather than being partly copied.
    bool ReadDword(const std::string& name, uint32_t* value) override
    {
        std::string bytes;
        if (!Read(name, FakeRegistryValue::kDword, &bytes) || bytes.size() != 4)
            return false;
        std::memcpy(value, bytes.data(), 4);
        return true;
    }
    bool ReadBinary(const std::string& name, std::string* value) override
    {
        return Read(name, FakeRegistryValue::kBinary, value);
    }
    bool WriteString(const std::string& name, const std::string& value) override
    {
        return Write(name, {FakeRegistryValue::kString, value});
    }
    bool WriteDword(const std::string& name, uint32_t value) override
    {
        return Write(name, {FakeRegistryValue::kDword, std::string(reinterpret_cast<const char*>(&value), 4)});
    }
    bool WriteBinary(const std::string& name, const std::string& value) override
    {
        return Write(name, {FakeRegistryValue::kBinary, value});
    }
    // Only string values are visited, in insertion order. Both sizes count a terminating byte, so
    // with a maxNameSize of 4 only names of up to 3 characters are passed on. Values that do not
    // fit are skipped without a report.
    void EnumerateValues(size_t maxNameSize, size_t maxDataSize,
                         const std::function<void(const std::string&, const std::string&)>& visit) override
    {
        for (const auto& [name, value] : data_->values) {
            if (value.type != FakeRegistryValue::kString)
                continue;
            if (name.size() + 1 > maxNameSize || value.data.size() + 1 > maxDataSize)
                continue;
            visit(name, value.data);
        }
    }

private:
    // A linear search that compares names without regard to case and returns the first match. A
    // duplicate added later through PutString or PutDword is therefore never found.
    FakeRegistryValue* Find(const std::string& name)
    {
        for (auto& [stored, value] : data_->values) {
            if (FakeSettingsPlatform::Lower(stored) == FakeSettingsPlatform::Lower(name))
                return &value;
        }
        return nullptr;
    }
    bool Read(const std::string& name, FakeRegistryValue::Type type, std::string* out)
    {
        FakeRegistryValue* value = Find(name);
        // A value stored under another type reads as absent, just like a missing name.
        if (!value || value->type != type)
            return false;
        *out = value->data;
        return true;
    }
    // A write fails on a handle opened for reading, or when the name is listed in failWrites. That
    // set is searched with the exact spelling, so its case matters. An existing value is replaced
    // in place and keeps its stored name and position.
    bool Write(const std::string& name, const FakeRegistryValue& value)
    {
        if (!writable_ || failWrites_->count(name))
            return false;
        if (FakeRegistryValue* existing = Find(name))
            *existing = value;
        else
            data_->values.emplace_back(name, value);
        return true;
    }

    FakeRegistryKeyData* data_;
    const std::set<std::string>* failWrites_;
    bool writable_;
};

}  // namespace

// Every instance starts with this program location and with these three folders already present.
FakeSettingsPlatform::FakeSettingsPlatform()
{
    paths.programFolder = "C:\\Zorva\\";
    paths.programFileName = "zorva32w.exe";
    AddFolder("C:\\");
    AddFolder("C:\\Zorva");
    AddFolder("C:\\Work");
}

std::string FakeSettingsPlatform::Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Lowercases the path, turns forward slashes into backslashes and trims trailing backslashes, but
// never below three characters. So "C:\Zorva\" becomes "c:\zorva" while "C:\" keeps its backslash,
// and the two spellings of a folder meet in one key.
std::string FakeSettingsPlatform::Normal(const std::string& path)
{
    std::string normal = Lower(path);
    std::replace(normal.begin(), normal.end(), '/', '\\');
    while (normal.size() > 3 && normal.back() == '\\')
        normal.pop_back();
    return normal;
}

// The root prefix keeps the same path under the two roots apart.
std::string FakeSettingsPlatform::KeyId(RegistryRoot root, const std::string& path)
{
    return (root == RegistryRoot::kCurrentUser ? "hkcu\\" : "hklm\\") + Lower(path);
}

std::string FakeSettingsPlatform::File(const std::string& path) const
{
    auto found = files_.find(Normal(path));
    return found == files_.end() ? std::string() : found->second;
}

FakeRegistryKeyData* FakeSettingsPlatform::Key(RegistryRoot root, const std::string& path)
{
    auto found = keys_.find(KeyId(root, path));
    return found == keys_.end() ? nullptr : &found->second;
}

// Appends without looking for an existing name. A second Put for the same name is shadowed by the
// first in every read.
void FakeSettingsPlatform::PutString(RegistryRoot root, const std::string& path, const std::string& name,
                                     const std::string& data)
{
    keys_[KeyId(root, path)].values.emplace_back(name, FakeRegistryValue{FakeRegistryValue::kString, data});
}

void FakeSettingsPlatform::PutDword(RegistryRoot root, const std::string& path, const std::string& name,
                                    uint32_t value)
{
    keys_[KeyId(root, path)].values.emplace_back(
        name, FakeRegistryValue{FakeRegistryValue::kDword, std::string(reinterpret_cast<const char*>(&value), 4)});
}

// Goes through a read-only handle, so a key that does not exist gives false and nothing is
// created.
bool FakeSettingsPlatform::GetString(RegistryRoot root, const std::string& path, const std::string& name,
                                     std::string* data)
{
    auto key = OpenRegistryKey(root, path, RegistryAccess::kRead, nullptr);
    return key && key->ReadString(name, data);
}

bool FakeSettingsPlatform::GetEnvironment(const std::string& name, std::string* value) const
{
    auto found = env_.find(Lower(name));
    if (found == env_.end())
        return false;
    *value = found->second;
    return true;
}

bool FakeSettingsPlatform::Exists(const std::string& path) const
{
    return IsFolder(path) || files_.count(Normal(path)) != 0;
}

bool FakeSettingsPlatform::IsFolder(const std::string& path) const
{
    return folders_.count(Normal(path)) != 0;
}

// The parent is the normal path up to its last backslash. A bare drive such as "c:" gets its
// backslash back to match how Normal stores drive roots, so "C:\New" checks "c:\". The call fails
// if the path already exists as a file or a folder, or if its parent is not a folder. A path with
// no backslash skips the parent check.
bool FakeSettingsPlatform::CreateFolder(const std::string& path)
{
    std::string normal = Normal(path);
    size_t slash = normal.find_last_of('\\');
    std::string parent = slash == std::string::npos ? std::string() : normal.substr(0, slash);
    if (parent.size() == 2 && parent[1] == ':')
        parent += '\\';
    if (Exists(normal) || (!parent.empty() && !IsFolder(parent)))
        return false;
    folders_.insert(normal);
    return true;
}

bool FakeSettingsPlatform::ReadWholeFile(const std::string& path, std::string* bytes) const
{
    auto found = files_.find(Normal(path));
    if (found == files_.end())
        return false;
    *bytes = found->second;
    return true;
}

// As the real platform does it: a temporary file next to the target takes
// the bytes and then the target's place; a failed write throws it away.
bool FakeSettingsPlatform::ReplaceFile(const std::string& path, const std::string& bytes)
{
    std::string normal = Normal(path);
    size_t slash = normal.find_last_of('\\');
    std::string parent = slash == std::string::npos ? std::string() : normal.substr(0, slash);
    if (failReplaceFile || (!parent.empty() && !IsFolder(parent)))
        return false;
    // The temporary name carries replaceCount. The count only advances on success, so a failed
    // write reuses the same name next time.
    const std::string temporary = parent + "\\zv" + std::to_string(replaceCount) + ".tmp";
    // replaceWriteLimit simulates a short write. When the bytes are longer than the limit, the
    // truncated temporary file is erased and the target keeps its old contents.
    files_[temporary] = bytes.substr(0, replaceWriteLimit);
    if (bytes.size() > replaceWriteLimit) {
        files_.erase(temporary);
        return false;
    }
    files_[normal] = files_[temporary];
    files_.erase(temporary);
    ++replaceCount;
    return true;
}

// created is cleared first and set only when a writable open finds no key, in which case keys_[id]
// inserts an empty one. Opening for reading never creates a key and returns null for a missing
// one.
std::unique_ptr<RegistryKey> FakeSettingsPlatform::OpenRegistryKey(RegistryRoot root, const std::string& path,
                                                                   RegistryAccess access, bool* created)
{
    std::string id = KeyId(root, path);
    bool exists = keys_.count(id) != 0;
    if (created)
        *created = false;
    if (access == RegistryAccess::kRead) {
        if (!exists)
            return nullptr;
        return std::make_unique<FakeKey>(&keys_[id], &failValueWrites, false);
    }
    // failKeyOpenForWriting refuses every writable open, while failKeyCreation refuses only those
    // that would create a new key.
    if (failKeyOpenForWriting || (!exists && failKeyCreation))
        return nullptr;
    if (!exists && created)
        *created = true;
    return std::make_unique<FakeKey>(&keys_[id], &failValueWrites, true);
}

// Reports success even when the key was never there.
bool FakeSettingsPlatform::DeleteRegistryKey(RegistryRoot root, const std::string& path)
{
    keys_.erase(KeyId(root, path));
    return true;
}

}  // namespace zorva::config::testing
