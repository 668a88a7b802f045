// common/path_rules.h
// How the program takes a path apart: the platform's length limit, the root a
// path starts with, and the folder and the name it ends in. Paths are ANSI
// texts; components are separated by `\` (a `/` counts too where said).
// Platform-independent.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorva {

// The platform's path limit (MAX_PATH): 260 bytes with the terminator, so a
// path the ANSI calls take holds at most 259 characters; a settings text keeps
// up to this many characters in a buffer one byte larger. Cost: a file nested
// deeper than this is skipped with a log line instead of being scanned.
constexpr size_t kMaxPathLength = 260;

// The root of a path: "X:\" for a path on drive X (a letter, with or without
// the backslash), "\\server\share\" for a UNC path that names a share (with
// or without more behind it); empty for any other path.
std::string RootOf(const std::string& path);

// The folder part of a path: everything before its last `\` or `/`; empty
// when there is none. A file at a root gives the root without its separator
// ("C:\a.txt" gives "C:").
std::string FolderOfPath(const std::string& path);

// The name a path ends in: everything after its last `\` or `/`; the whole
// path when there is none.
std::string_view FileNameOf(std::string_view path);

// Where the extension of the name a path ends in begins: the position of the
// name's last dot, or npos when the name has none (a dot in a folder's name
// starts no extension).
size_t ExtensionDotOf(std::string_view path);

}  // namespace zorva
