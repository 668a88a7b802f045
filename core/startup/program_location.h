// core/startup/program_location.h
// Where the program lives: its folder and the root of its drive or share.
// Platform-independent: works on path strings only.
#pragma once

#include <string>

namespace zorva {

struct ProgramLocation {
    std::string folder;  // folder of the executable, with a trailing backslash
    std::string root;    // "C:\" or "\\server\share\"
};

// Splits the module file name into folder and root. Fails (false, `location`
// untouched) for a path without a backslash and for a UNC path that lacks a
// server or a share component.
bool SplitModulePath(const std::string& modulePath, ProgramLocation* location);

}  // namespace zorva
