// ui/settings_list_rules.cpp
#include "ui/settings_list_rules.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "util/lists/zv_string_list.h"

namespace zorva::ui {
namespace {

// Edits the settings pages' name lists as plain string vectors, apart from any list box. The free
// functions serve the Scanning page's excluded paths and files. FileTypesModel holds the File
// types page's mode and two lists, and Current() picks the list that Add, Delete and Default edit,
// so in a mode without a list those three change nothing. Membership tests everywhere go through
// Listed, which uses zvNamesEqual.
bool Listed(const std::vector<std::string>& entries, const std::string& text)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&text](const std::string& entry) { return zvNamesEqual(entry, text); });
}

// Shown() returns this empty vector by reference when the mode has no list, so the reference
// always points at a live object.
const std::vector<std::string> kNoList;

}  // namespace

std::vector<std::string> ExcludedPathEntries(const std::vector<std::string>& written)
{
    std::vector<std::string> entries;
    // The path is taken by value so it can be trimmed without touching `written`. "C:\Temp\"
    // becomes "C:\Temp", and a lone "\" becomes empty and is skipped.
    for (std::string path : written) {
        if (!path.empty() && path.back() == '\\')
            path.pop_back();
        if (!path.empty())
            entries.push_back(std::move(path));
    }
    return entries;
}

bool AddExcludedEntry(std::vector<std::string>& entries, const std::string& text)
{
    if (text.empty() || Listed(entries, text))
        return false;
    entries.push_back(text);
    return true;
}

// The parameters are taken by value, so sorting them leaves the caller's lists in their own order.
bool SameEntries(std::vector<std::string> left, std::vector<std::string> right)
{
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    return left == right;
}

bool RemoveEntriesAt(std::vector<std::string>& entries, std::vector<int> indexes)
{
    // Highest index first, so the lower ones stay where they are.
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    // Duplicate indexes are dropped. With {2, 2}, one entry goes, not entry 2 and then the one
    // that moved into its place.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    bool removed = false;
    for (const int index : indexes) {
        // Negative or too-large indexes are skipped rather than treated as errors.
        if (index < 0 || static_cast<size_t>(index) >= entries.size())
            continue;
        entries.erase(entries.begin() + index);
        removed = true;
    }
    return removed;
}

// A stored by-format mode shows as all files, and the body sends any other value outside all-files
// to user-masks to all files as well.
FileTypesModel::FileTypesModel(int scanFiles, std::vector<std::string> fileTypes, std::vector<std::string> userMasks)
    : mode_(scanFiles == config::kScanByFormat ? config::kScanAllFiles : scanFiles),
      fileTypes_(std::move(fileTypes)),
      userMasks_(std::move(userMasks))
{
    if (mode_ < config::kScanAllFiles || mode_ > config::kScanByUserMasks)
        mode_ = config::kScanAllFiles;
}

bool FileTypesModel::SetMode(int mode)
{
    if (mode < config::kScanAllFiles || mode > config::kScanByUserMasks)
        return false;
    mode_ = mode;
    return true;
}

bool FileTypesModel::ListEnabled() const
{
    return mode_ == config::kScanByFileType || mode_ == config::kScanByUserMasks;
}

const std::vector<std::string>& FileTypesModel::Shown() const
{
    if (mode_ == config::kScanByFileType)
        return fileTypes_;
    if (mode_ == config::kScanByUserMasks)
        return userMasks_;
    return kNoList;
}

std::vector<std::string>* FileTypesModel::Current()
{
    if (mode_ == config::kScanByFileType)
        return &fileTypes_;
    if (mode_ == config::kScanByUserMasks)
        return &userMasks_;
    return nullptr;
}

MaskAddResult FileTypesModel::Add(const std::string& text)
{
    // The slash test comes before the mode test, so "a\b" gives kInvalidMask even in a mode
    // without a list.
    if (text.find_first_of("\\/") != std::string::npos)
        return MaskAddResult::kInvalidMask;
    std::vector<std::string>* list = Current();
    // A mode without a list, an empty text and a duplicate all give kAlreadyListed.
    if (list == nullptr || text.empty() || Listed(*list, text))
        return MaskAddResult::kAlreadyListed;
    list->push_back(text);
    return MaskAddResult::kAdded;
}

void FileTypesModel::Delete(const std::vector<std::string>& names)
{
    std::vector<std::string>* list = Current();
    if (list == nullptr)
        return;
    list->erase(
        std::remove_if(list->begin(), list->end(), [&names](const std::string& entry) { return Listed(names, entry); }),
        list->end());
}

void FileTypesModel::Default()
{
    std::vector<std::string>* list = Current();
    if (list == nullptr)
        return;
    list->clear();
    // Replaces the whole list. An extension such as "EXE" goes into the types list as "EXE" and
    // into the masks list as "*.EXE".
    for (int i = 0; i < config::kDefaultFileTypeCount; ++i) {
        if (mode_ == config::kScanByUserMasks)
            list->push_back(std::string("*.") + config::kDefaultFileTypes[i]);
        else
            list->push_back(config::kDefaultFileTypes[i]);
    }
}

}  // namespace zorva::ui
