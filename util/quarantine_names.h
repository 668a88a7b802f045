// util/quarantine_names.h
// The names a file gets when the program puts it into a folder of its own
// keeping (the move folder, the quarantine folder) or renames it beside
// itself, and the line that records it in that folder's "descript.ion".
// Platform-independent.
#pragma once

#include <functional>
#include <string>

namespace zorva {

// The unique-name rule of the rename, move and quarantine targets: while
// `*name` exists, try the next candidate. A base name (before the last '.')
// shorter than 8 characters is first padded with '_' to 8; then its last
// character runs through '0'..'9', then stays '9' while the one before runs
// '0'..'9', and so on towards the start. Sets `*name` to the first candidate
// that does not exist and returns true; returns false (and leaves `*name`)
// when every candidate exists, so that a target is never overwritten.
bool MakeNameUnique(std::string* name, const std::function<bool(const std::string& path)>& exists);

// The line of "descript.ion" for a file put into the folder: "%-12s %s\n"
// with the target's file name and the source's full path when the name has
// at most 12 characters and no blank, else "\"%s\" %s\n".
std::string DescriptionLine(const std::string& targetName, const std::string& sourcePath);

}  // namespace zorva
