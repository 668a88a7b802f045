// system/profiles/user_hives.h
// Other users' registry hives as their readers see them: the opened key of a
// name under HKEY_USERS, and environment variables expanded the way that
// user would see them. ProfileList (profile_list_win32.h) is the real one;
// the plain answers know no other user. Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::profiles {

using HiveKey = uintptr_t;

class UserHives {
public:
    virtual ~UserHives() = default;
    // Rebuilds the list of profiles (loading the hives of users not logged on).
    virtual void Refresh() {}
    // The opened hive key of the profile called `name`, or its classes key
    // when `name` is a profile's name followed by "_Classes"; 0 when none.
    virtual HiveKey KeyOf(const std::string& /*name*/) { return 0; }
    // Expands `text` with the environment of the profile whose hive or
    // classes key is `key`; false (text untouched) when no profile has it.
    virtual bool ExpandForKey(HiveKey /*key*/, std::string* /*text*/) { return false; }
    // The same for the profile called `name` (or name + "_Classes").
    virtual bool ExpandForName(const std::string& /*name*/, std::string* /*text*/) { return false; }
    // The SID text of the process's user; "" when it cannot be read.
    virtual std::string CurrentUserSid() { return {}; }
};

}  // namespace zorva::profiles
