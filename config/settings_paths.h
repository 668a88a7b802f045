// config/settings_paths.h
// Path helpers of the settings: environment references, absolute paths and
// folders that must exist. They reach the system through Platform().
// Platform-independent.
#pragma once

#include <functional>
#include <string>

namespace zorva::config {

// Replaces each %NAME% whose environment variable exists by its value; an
// unknown reference (and a lone %) is kept as written. Returns false when some
// reference was unknown; `expanded` is filled either way.
bool ExpandEnvRefs(const std::string& text, std::string* expanded);
std::string ExpandEnvRefs(const std::string& text);
// The same rule with the variables taken from `lookup` (true when the name exists).
using EnvironmentLookup = std::function<bool(const std::string& name, std::string* value)>;
bool ExpandEnvRefs(const std::string& text, const EnvironmentLookup& lookup, std::string* expanded);

// Turns `/` into `\`. A path with a drive colon or a leading `\\` stays as it
// is; a path with one leading `\` is placed on the drive (or share) of
// `baseFolder`; any other path is completed against `baseFolder`.
std::string MakeAbsolutePath(const std::string& path, const std::string& baseFolder);
// The same against the program folder and against the current folder.
std::string MakeAbsoluteToProgram(const std::string& path);
std::string MakeAbsoluteToCurrent(const std::string& path);

// True when `path` is an existing folder. When nothing exists there, creates
// the missing parent folders and then the folder itself; false when something
// else is in the way or a folder cannot be created.
bool EnsureDirectory(const std::string& path);

}  // namespace zorva::config
