// config/app_profile.h
// The application's per-user registry profile:
// HKEY_CURRENT_USER\Software\<company>\Zorva Scanner\<section>\<value>.
// The start-up sets the company key "Tarkelab" (SetApplicationRegistryRoot)
// before the window reads its layout values.
// Platform-independent (the registry is reached through Platform()).
#pragma once

#include <string>
#include <vector>

namespace zorva::config {

constexpr const char kRegistryCompany[] = "Tarkelab";
constexpr const char kApplicationProfileName[] = "Zorva Scanner";

// Sets the profile root to Software\<company>\Zorva Scanner.
void SetApplicationRegistryRoot(const std::string& company);
// The profile root below HKEY_CURRENT_USER.
const std::string& ApplicationRegistryPath();
// Moves the profile root elsewhere (tests keep the real profile untouched).
void SetApplicationRegistryPath(const std::string& path);

int ReadProfileInt(const std::string& section, const std::string& name, int defaultValue);
bool WriteProfileInt(const std::string& section, const std::string& name, int value);
bool ReadProfileBinary(const std::string& section, const std::string& name, std::string* data);
bool WriteProfileBinary(const std::string& section, const std::string& name, const std::string& data);

// The string values of one section, in the key's order; a value whose name
// does not fit `maxNameSize` or whose data does not fit `maxDataSize`
// (terminators included) is skipped.
struct ProfileValue {
    std::string name;
    std::string data;
};
std::vector<ProfileValue> ReadProfileSectionValues(const std::string& section, size_t maxNameSize,
                                                   size_t maxDataSize);
bool WriteProfileString(const std::string& section, const std::string& name, const std::string& value);
// Deletes the section's key with its values; true when it is gone.
bool DeleteProfileSection(const std::string& section);

}  // namespace zorva::config
