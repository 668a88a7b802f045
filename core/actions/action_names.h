// core/actions/action_names.h
// The name the Rename action gives a detected file (the unique-name rule and
// the description line of the move folder are util/quarantine_names.h).
// Platform-independent.
#pragma once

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

}  // namespace zorva::actions
