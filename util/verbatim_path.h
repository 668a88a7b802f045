// util/verbatim_path.h
// Names that the platform's path parsing changes. Windows trims the dots and
// blanks that end a path component, so "twin.com." opens "twin.com", another
// file. Only the verbatim form of an absolute path ("\\?\" in front) is taken
// as it stands; it is not parsed at all, so it must already be whole and
// plain: no "." or ".." components, no forward slashes, no empty components.
// Platform-independent.
#pragma once

#include <string>

namespace zorva {

// True when a component of `path` ends in a dot or a blank: the parsing would
// trim it. "." and ".." are components of their own kind, and a component with
// a wildcard is a mask, not a name. A named stream's name (after the colon of
// the last component) is not parsed that way and does not count.
bool HasTrimmedComponent(const std::string& path);

// "\\?\X:\rest" for "X:\rest" and "\\?\UNC\server\share\rest" for
// "\\server\share\rest". Empty for every other path: relative, already
// verbatim or a device path, or one that only the parsing would make whole.
std::string VerbatimPath(const std::string& path);

// The form that reaches exactly the file `path` names: the verbatim form when
// the parsing would trim a component and the path has one; else `path`.
std::string ExactPlatformPath(const std::string& path);

}  // namespace zorva
