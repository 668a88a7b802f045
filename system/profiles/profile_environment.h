// system/profiles/profile_environment.h
// A user's environment as that user would see it, so that a path stored in
// another user's hive ("%USERPROFILE%\...", "%TEMP%\...") names that user's
// file and not the scanner's; and the SID text of a user. Platform-
// independent.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/text_case.h"

namespace zorva::profiles {

struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const { return LowerAscii(a) < LowerAscii(b); }
};

// Name -> value, names compared ignoring case.
using Environment = std::map<std::string, std::string, NameLess>;

// Expands every %name% of `text` with the user's value: the user's own
// variable, for USERPROFILE the profile directory, otherwise the process's
// value (`processValue`, which answers "" for an unknown name; the reference
// is then kept). Values taken from outside the map are stored in it. A value
// that itself begins with '%' is expanded first; a name met again in that
// chain takes the process's value, which ends cycles.
std::string ExpandForProfile(const std::string& text, Environment& environment, const std::string& profileDirectory,
                             const std::function<std::string(const std::string& name)>& processValue);

// "S-1-<authority>-<sub>-<sub>..." with the 48-bit authority (most
// significant byte first) and each sub-authority unsigned.
std::string SidText(const uint8_t authority[6], const std::vector<uint32_t>& subAuthorities);

}  // namespace zorva::profiles
