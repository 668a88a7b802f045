// system/profiles/profile_list_win32.h
// ProfileList: every user profile of the machine with its registry hive
// opened, so that the startup catalogue can read other users' run keys. The
// hive of a user who is not logged on is loaded from the profile's
// ntuser.dat (and unloaded again by UnloadAll, which the application calls
// at exit); the hive of a logged-on user is only opened.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "system/profiles/profile_environment.h"
#include "system/profiles/user_hives.h"

namespace zorva::profiles {

struct Profile {
    std::string name;  // the SID text, or ".DEFAULT"
    std::string profileDirectory;
    Environment environment;
    bool loadedHere = false;
    HKEY hive = nullptr;
    HKEY classes = nullptr;  // none for .DEFAULT
};

class ProfileList : public UserHives {
public:
    ProfileList() = default;
    ~ProfileList() override { UnloadAll(); }
    ProfileList(const ProfileList&) = delete;
    ProfileList& operator=(const ProfileList&) = delete;

    void Refresh() override;
    // Closes every key and unloads the hives loaded here; the list is empty after.
    void UnloadAll();
    HiveKey KeyOf(const std::string& name) override;
    bool ExpandForKey(HiveKey key, std::string* text) override;
    bool ExpandForName(const std::string& name, std::string* text) override;
    std::string CurrentUserSid() override;

    const std::vector<Profile>& Profiles() const { return profiles_; }
    const std::string& DefaultProfileDirectory() const { return defaultDirectory_; }
    const std::string& AllUsersDirectory() const { return allUsersDirectory_; }

private:
    bool Expand(Profile& profile, std::string* text);

    std::vector<Profile> profiles_;
    std::string defaultDirectory_;
    std::string allUsersDirectory_;
};

// The SID text of `sid` (ConvertSidToStringSidA, or built by hand without it).
std::string SidToString(PSID sid);

// Enables a privilege in the process token; false when any step fails.
bool EnablePrivilege(const char* name);

}  // namespace zorva::profiles
