// config/settings_platform_win32.h
// The Win32 platform behind settings_platform.h: environment variables,
// folders, the INI file and the registry of the running system.
#pragma once

#include "config/settings_platform.h"

namespace zorva::config {

// Implements every query and change of SettingsPlatform except Paths() out of line, so their
// behaviour lives outside this declaration.
class Win32SettingsPlatform final : public SettingsPlatform {
public:
    // The paths are moved in once; nothing declared here changes them later.
    explicit Win32SettingsPlatform(SettingsPaths paths) : paths_(std::move(paths)) {}

    const SettingsPaths& Paths() const override { return paths_; }
    bool GetEnvironment(const std::string& name, std::string* value) const override;
    std::string CurrentFolder() const override;
    bool Exists(const std::string& path) const override;
    bool IsFolder(const std::string& path) const override;
    bool CreateFolder(const std::string& path) override;
    bool ReadWholeFile(const std::string& path, std::string* bytes) const override;
    bool ReplaceFile(const std::string& path, const std::string& bytes) override;
    std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot root, const std::string& path, RegistryAccess access,
                                                 bool* created) override;
    bool DeleteRegistryKey(RegistryRoot root, const std::string& path) override;

private:
    // The only data member. Paths() hands out a reference to it, and that reference stays valid
    // only while this object lives.
    SettingsPaths paths_;
};

}  // namespace zorva::config
