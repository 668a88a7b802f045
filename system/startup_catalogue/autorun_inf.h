// system/startup_catalogue/autorun_inf.h
// The commands of an autorun.inf: what Windows starts (or shows as the
// drive's icon) when a drive is opened. Read the way the profile-string
// functions read them (section and keys ignoring case, blanks around keys and
// values dropped, one pair of enclosing quotes removed, values cut to the
// buffer), but from bytes the caller read, so a huge or UTF-16 file gives a
// bounded answer. Platform-independent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorva::startup {

// The keys of section "autorun" that are read, in this order.
extern const char* const kAutorunKeys[5];

struct AutorunEntry {
    std::string key;  // as listed in kAutorunKeys
    std::string value;
    bool isIcon = false;
};

// The entries of `bytes` (an autorun.inf, ANSI, UTF-8 or UTF-16 with its byte
// order mark) that have a non-empty value, in the order of kAutorunKeys.
// Only the first kMaxAutorunLength bytes are looked at.
std::vector<AutorunEntry> ReadAutorunEntries(std::string_view bytes);

}  // namespace zorva::startup
