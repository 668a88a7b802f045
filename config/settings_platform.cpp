// config/settings_platform.cpp
#include "config/settings_platform.h"

namespace zorva::config {
namespace {

// Stands in until InitSettings installs the real platform: no environment,
// no files, no registry.
class NoPlatform final : public SettingsPlatform {
public:
    // programFolder is empty here, so MakeAbsoluteToProgram leaves a relative path relative until
    // a platform is installed.
    const SettingsPaths& Paths() const override { return paths_; }
    bool GetEnvironment(const std::string&, std::string*) const override { return false; }
    std::string CurrentFolder() const override { return std::string(); }
    bool Exists(const std::string&) const override { return false; }
    bool IsFolder(const std::string&) const override { return false; }
    bool CreateFolder(const std::string&) override { return false; }
    bool ReadWholeFile(const std::string&, std::string*) const override { return false; }
    bool ReplaceFile(const std::string&, const std::string&) override { return false; }
    std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot, const std::string&, RegistryAccess, bool*) override
    {
        // A null key makes every registry read and write fail, so the settings keep their
        // defaults.
        return nullptr;
    }
    bool DeleteRegistryKey(RegistryRoot, const std::string&) override { return false; }

private:
    SettingsPaths paths_;
};

// This object lives for the whole program, so Platform() can always return a valid reference.
NoPlatform g_noPlatform;
SettingsPlatform* g_platform = nullptr;

}  // namespace

SettingsPlatform& Platform()
{
    return g_platform ? *g_platform : g_noPlatform;
}

SettingsPlatform* SetSettingsPlatform(SettingsPlatform* platform)
{
    // Passing the returned pointer back restores the earlier platform.
    SettingsPlatform* previous = g_platform;
    g_platform = platform;
    return previous;
}

}  // namespace zorva::config
