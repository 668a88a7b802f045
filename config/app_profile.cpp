// config/app_profile.cpp
#include "config/app_profile.h"

#include <cstdint>
#include <memory>

#include "config/settings_platform.h"

namespace zorva::config {
namespace {

// A function-local static, built on first use from kRegistryCompany and replaced by either setter.
// Each section path is derived from its value at the time of the call, so changing the root
// affects only later reads and writes.
std::string& ProfilePath()
{
    static std::string path = std::string("Software\\") + kRegistryCompany + "\\" + kApplicationProfileName;
    return path;
}

std::string SectionPath(const std::string& section)
{
    return ProfilePath() + "\\" + section;
}

// Sections are keys directly below the profile root in HKEY_CURRENT_USER.
std::unique_ptr<RegistryKey> OpenSection(const std::string& section, RegistryAccess access)
{
    return Platform().OpenRegistryKey(RegistryRoot::kCurrentUser, SectionPath(section), access, nullptr);
}

}  // namespace

void SetApplicationRegistryRoot(const std::string& company)
{
    ProfilePath() = "Software\\" + company + "\\" + kApplicationProfileName;
}

const std::string& ApplicationRegistryPath()
{
    return ProfilePath();
}

void SetApplicationRegistryPath(const std::string& path)
{
    ProfilePath() = path;
}

int ReadProfileInt(const std::string& section, const std::string& name, int defaultValue)
{
    std::unique_ptr<RegistryKey> key = OpenSection(section, RegistryAccess::kRead);
    uint32_t value;
    // A missing section, a missing value or a failed read all give defaultValue.
    if (!key || !key->ReadDword(name, &value))
        return defaultValue;
    return static_cast<int>(value);
}

bool WriteProfileInt(const std::string& section, const std::string& name, int value)
{
    // Writers open the section with kCreate access, readers with kRead. A section that cannot be
    // opened makes the write fail.
    std::unique_ptr<RegistryKey> key = OpenSection(section, RegistryAccess::kCreate);
    // The int is stored as a 32-bit word, so -1 is written as 0xFFFFFFFF.
    return key && key->WriteDword(name, static_cast<uint32_t>(value));
}

bool ReadProfileBinary(const std::string& section, const std::string& name, std::string* data)
{
    std::unique_ptr<RegistryKey> key = OpenSection(section, RegistryAccess::kRead);
    return key && key->ReadBinary(name, data);
}

bool WriteProfileBinary(const std::string& section, const std::string& name, const std::string& data)
{
    std::unique_ptr<RegistryKey> key = OpenSection(section, RegistryAccess::kCreate);
    return key && key->WriteBinary(name, data);
}

std::vector<ProfileValue> ReadProfileSectionValues(const std::string& section, size_t maxNameSize,
                                                   size_t maxDataSize)
{
    std::vector<ProfileValue> values;
    std::unique_ptr<RegistryKey> key = OpenSection(section, RegistryAccess::kRead);
    if (key) {
        // Each value the key reports is appended in turn. A section that cannot be opened gives an
        // empty list.
        key->EnumerateValues(maxNameSize, maxDataSize, [&values](const std::string& name, const std::string& data) {
            values.push_back({name, data});
        });
    }
    return values;
}

bool WriteProfileString(const std::string& section, const std::string& name, const std::string& value)
{
    std::unique_ptr<RegistryKey> key = OpenSection(section, RegistryAccess::kCreate);
    return key && key->WriteString(name, value);
}

bool DeleteProfileSection(const std::string& section)
{
    // Deletes by path, without opening the section first.
    return Platform().DeleteRegistryKey(RegistryRoot::kCurrentUser, SectionPath(section));
}

}  // namespace zorva::config
