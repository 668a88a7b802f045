// tests/config/fake_settings_platform.h
// An in-memory platform for the settings code: environment, folders, files
// and registry keys that a test sets up and inspects. Paths and key names
// compare without regard to case, as on Windows.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/settings_platform.h"

namespace zorva::config::testing {

struct FakeRegistryValue {
    enum Type { kString, kDword, kBinary } type;
    std::string data;  // string bytes, 4 little-endian bytes, or binary bytes
};

struct FakeRegistryKeyData {
    std::vector<std::pair<std::string, FakeRegistryValue>> values;  // in creation order
};

class FakeSettingsPlatform : public SettingsPlatform {
public:
    FakeSettingsPlatform();

    // Set-up helpers.
    void SetEnv(const std::string& name, const std::string& value) { env_[Lower(name)] = value; }
    void AddFolder(const std::string& path) { folders_.insert(Normal(path)); }
    void PutFile(const std::string& path, const std::string& bytes) { files_[Normal(path)] = bytes; }
    bool HasFile(const std::string& path) const { return files_.count(Normal(path)) != 0; }
    std::string File(const std::string& path) const;
    bool HasFolder(const std::string& path) const { return folders_.count(Normal(path)) != 0; }

    // Registry helpers.
    bool HasKey(RegistryRoot root, const std::string& path) const { return keys_.count(KeyId(root, path)) != 0; }
    FakeRegistryKeyData* Key(RegistryRoot root, const std::string& path);
    void PutString(RegistryRoot root, const std::string& path, const std::string& name, const std::string& data);
    void PutDword(RegistryRoot root, const std::string& path, const std::string& name, uint32_t value);
    bool GetString(RegistryRoot root, const std::string& path, const std::string& name, std::string* data);

    size_t FileCount() const { return files_.size(); }

    // Failures to inject.
    bool failReplaceFile = false;  // the temporary file of ReplaceFile cannot be created
    // ReplaceFile's write stops after this many bytes (a full disk, a lost
    // network share): the temporary file is incomplete and is thrown away.
    size_t replaceWriteLimit = std::string::npos;
    bool failKeyCreation = false;           // kCreate of a key that does not exist fails
    bool failKeyOpenForWriting = false;     // kCreate fails even for an existing key
    std::set<std::string> failValueWrites;  // value names whose writes fail

    SettingsPaths paths;
    std::string currentFolder = "C:\\Work";
    int replaceCount = 0;

    // SettingsPlatform
    const SettingsPaths& Paths() const override { return paths; }
    bool GetEnvironment(const std::string& name, std::string* value) const override;
    std::string CurrentFolder() const override { return currentFolder; }
    bool Exists(const std::string& path) const override;
    bool IsFolder(const std::string& path) const override;
    bool CreateFolder(const std::string& path) override;
    bool ReadWholeFile(const std::string& path, std::string* bytes) const override;
    bool ReplaceFile(const std::string& path, const std::string& bytes) override;
    std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot root, const std::string& path, RegistryAccess access,
                                                 bool* created) override;
    bool DeleteRegistryKey(RegistryRoot root, const std::string& path) override;

    static std::string Lower(std::string text);

private:
    static std::string Normal(const std::string& path);
    static std::string KeyId(RegistryRoot root, const std::string& path);

    std::map<std::string, std::string> env_;
    std::set<std::string> folders_;
    std::map<std::string, std::string> files_;
    std::map<std::string, FakeRegistryKeyData> keys_;
};

}  // namespace zorva::config::testing
