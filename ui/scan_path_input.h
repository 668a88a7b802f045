// ui/scan_path_input.h
// What the Scan path dialog makes of its text field and of a chosen folder.
// Platform-independent.
#pragma once

#include <string>

namespace zorva::ui {

// The path "Scan" hands on: the text without leading and trailing blanks.
// False (and `path` untouched) when nothing but blanks was typed.
bool ScanPathFromInput(const std::string& text, std::string* path);

// The field's text for a folder the folder chooser returned: without its
// trailing backslash ("C:\" becomes "C:").
std::string ScanPathFromFolder(std::string folder);

}  // namespace zorva::ui
