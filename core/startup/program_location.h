// core/startup/program_location.h
// Where the program lives and how configured paths are made absolute.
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

// The path resolution rule for configured paths: "\\..." or "X:..." is used
// unchanged, "\..." is put below the root of the program's drive or share,
// anything else below the program folder.
std::string ResolveConfiguredPath(const ProgramLocation& location, const std::string& path);

// The engine path: `EnginePath` resolved as above; a folder gets
// "\zorva32.dll" appended. `isFolder` answers whether a path names a folder.
std::string ResolveEnginePath(const ProgramLocation& location, const std::string& enginePath,
                              bool (*isFolder)(const std::string& path));

// "%USERPROFILE%\Zorvalab\" + program file name with ".exe" replaced by ".log";
// left unexpanded (the log file expands it).
std::string DefaultLogPath(const std::string& programFileName);

}  // namespace zorva
