// core/actions/action_names.h
// The names the Rename and Move actions give a detected file, and the line
// the Move action writes into the move folder's description file.
// Platform-independent.
#pragma once

#include <functional>
#include <string>

namespace zorva::actions {

// The Rename action's new name: folder and base name stay, the first three
// positions of the extension are rewritten from `pattern` (RenameFilesTo).
// A pattern character other than '?' replaces (or, past the end of a shorter
// extension, adds) the character at its position; '?' keeps the existing
// character, and where the extension has none the extension ends there.
// Characters after the third stay. "#??" turns "a.exe" into "a.#xe" and
// "a.c" into "a.#".
std::string RenamedName(const std::string& path, const std::string& pattern);

// The unique-name rule of the rename and move targets: while `*name` exists,
// try the next candidate. A base name (before the last '.') shorter than 8
// characters is first padded with '_' to 8; then its last character runs
// through '0'..'9', then stays '9' while the one before runs '0'..'9', and so
// on towards the start. Sets `*name` to the first candidate that does not
// exist and returns true; returns false (and leaves `*name`) when every
// candidate exists, so that a target is never overwritten.
bool MakeNameUnique(std::string* name, const std::function<bool(const std::string& path)>& exists);

// The line of "descript.ion" for a moved file: "%-12s %s\n" with the target's
// file name and the source's full path when the name has at most 12
// characters and no blank, else "\"%s\" %s\n".
std::string DescriptionLine(const std::string& targetName, const std::string& sourcePath);

}  // namespace zorva::actions
