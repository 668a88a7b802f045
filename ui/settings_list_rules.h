// ui/settings_list_rules.h
// The name lists of the settings pages apart from their list boxes: the
// excluded paths and files of the Scanning page, and the per-mode lists of
// the File types page (the types in "Selected types", the masks in "User
// masks"), each edited with Add, Remove/Delete and Default.
// Platform-independent.
#pragma once

#include <string>
#include <vector>

#include "config/main_settings.h"

namespace zorva::ui {

// The excluded paths as the page lists them: empty entries skipped, a
// trailing backslash removed.
std::vector<std::string> ExcludedPathEntries(const std::vector<std::string>& written);

// Add on the excluded lists: the text goes in unless it is empty or an
// entry equal to it apart from letter case exists. True when it was added.
bool AddExcludedEntry(std::vector<std::string>& entries, const std::string& text);

// The same entries, whatever their order (a sorted list box against the setting).
bool SameEntries(std::vector<std::string> left, std::vector<std::string> right);

// Removes the entries at the given indexes (any order); true when one went.
bool RemoveEntriesAt(std::vector<std::string>& entries, std::vector<int> indexes);

enum class MaskAddResult { kAdded, kAlreadyListed, kInvalidMask };

// The File types page's lists and mode.
class FileTypesModel {
public:
    FileTypesModel(int scanFiles, std::vector<std::string> fileTypes, std::vector<std::string> userMasks);

    // The radio shown: a stored "by format" shows as "All files".
    int Mode() const { return mode_; }
    // False (nothing changes) for a mode outside 0 to 3.
    bool SetMode(int mode);
    // The list and its buttons are usable in the modes that have a list.
    bool ListEnabled() const;
    // What the list shows in the current mode (empty without a list).
    const std::vector<std::string>& Shown() const;

    // The text joins the current mode's list, unless it holds "\" or "/"
    // (then nothing changes) or an entry equal apart from letter case exists.
    MaskAddResult Add(const std::string& text);
    // Removes the current list's entries equal (apart from case) to these.
    void Delete(const std::vector<std::string>& names);
    // The built-in extensions: as they are for types, as "*.EXT" for masks.
    void Default();

    int ScanFiles() const { return mode_; }
    const std::vector<std::string>& FileTypes() const { return fileTypes_; }
    const std::vector<std::string>& UserMasks() const { return userMasks_; }

private:
    std::vector<std::string>* Current();

    int mode_;
    std::vector<std::string> fileTypes_;
    std::vector<std::string> userMasks_;
};

}  // namespace zorva::ui
