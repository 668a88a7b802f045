// core/jobs/temp_file_lists.cpp
#include "core/jobs/temp_file_lists.h"

#include <algorithm>
#include <utility>

#include "common/path_rules.h"
#include "common/text_case.h"

namespace zorva::jobs {
namespace {

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string TempListFileName(const std::string& programFolder, int number)
{
    return programFolder + kTempListBaseName + std::to_string(number);
}

bool IsListedTempFile(const std::string& line)
{
    if (line.size() < 6)
        return false;
    const std::string_view name = FileNameOf(line);
    return StartsWithIgnoreLocaleCase(name, "zrv") && EndsWithIgnoreLocaleCase(name, ".tmp") && name.size() >= 7;
}

void ProcessTempListFile(TempFileSystem* files, const std::string& listFile)
{
    std::string text;
    if (!files->ReadText(listFile, &text)) {
        files->Delete(listFile);
        return;
    }
    // A file that cannot be deleted now (still open, read-only medium) stays
    // listed, so a later run tries again instead of forgetting it.
    std::string survivors;
    for (const std::string& line : SplitLines(text)) {
        if (!IsListedTempFile(line))
            continue;
        files->Delete(line);
        if (files->Exists(line))
            survivors += line + "\n";
    }
    if (survivors.empty() || !files->WriteText(listFile, survivors))
        files->Delete(listFile);
}

std::string PickTempListFile(TempFileSystem* files, const std::string& programFolder, bool anotherInstance)
{
    for (int number = 0; number < kMaxTempListFiles; ++number) {
        const std::string name = TempListFileName(programFolder, number);
        if (!files->Exists(name))
            return name;
        // Another instance may be using the lists it finds: leave them.
        if (anotherInstance)
            continue;
        ProcessTempListFile(files, name);
        if (!files->Exists(name))
            return name;
    }
    return {};
}

TempFileLists::TempFileLists(TempFileSystem* files, std::string listFile, std::function<void()> postTempList)
    : files_(files), listFile_(std::move(listFile)), postTempList_(std::move(postTempList))
{
}

void TempFileLists::Add(const std::string& name, bool removed)
{
    const std::string longName = files_->LongFolderForm(name);
    {
        std::lock_guard<std::mutex> hold(lock_);
        (removed ? removed_ : existing_).push_back(longName);
    }
    if (postTempList_)
        postTempList_();
}

void TempFileLists::WriteListFile()
{
    std::lock_guard<std::mutex> hold(lock_);
    for (const std::string& gone : removed_)
        existing_.erase(std::remove_if(existing_.begin(), existing_.end(),
                                       [&gone](const std::string& name) { return EqualsIgnoreLocaleCase(name, gone); }),
                        existing_.end());
    // Applied once: a later file that reuses a name must stay listed.
    removed_.clear();
    if (listFile_.empty())
        return;
    if (existing_.empty()) {
        files_->Delete(listFile_);
        return;
    }
    std::string text;
    for (const std::string& name : existing_)
        text += name + "\n";
    files_->WriteText(listFile_, text);
}

void TempFileLists::DeleteRunFiles()
{
    WriteListFile();
    if (!listFile_.empty())
        ProcessTempListFile(files_, listFile_);
    std::lock_guard<std::mutex> hold(lock_);
    existing_.clear();
    if (listFile_.empty())
        return;
    std::string text;
    if (files_->ReadText(listFile_, &text))
        existing_ = SplitLines(text);
}

std::vector<std::string> TempFileLists::Existing() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return existing_;
}

}  // namespace zorva::jobs
