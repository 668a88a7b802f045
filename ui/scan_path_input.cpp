// ui/scan_path_input.cpp
#include "ui/scan_path_input.h"

namespace zorva::ui {
namespace {

constexpr const char kBlanks[] = " \t";

}  // namespace

// Blanks are space and tab only: "  C:\x \t" gives "C:\x". When a first non-blank exists a last
// one does too, so the length is at least one.
bool ScanPathFromInput(const std::string& text, std::string* path)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return false;
    const size_t last = text.find_last_not_of(kBlanks);
    *path = text.substr(first, last - first + 1);
    return true;
}

std::string ScanPathFromFolder(std::string folder)
{
    // One backslash at most: "C:\Data\" becomes "C:\Data"; an empty folder stays empty.
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

}  // namespace zorva::ui
