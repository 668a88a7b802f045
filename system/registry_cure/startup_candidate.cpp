// system/registry_cure/startup_candidate.cpp
#include "system/registry_cure/startup_candidate.h"

#include "common/text_case.h"
#include "system/startup_catalogue/shell_link.h"
#include "system/startup_catalogue/startup_limits.h"
#include "system/startup_catalogue/startup_paths.h"

namespace zorva::registry_cure {
namespace {

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

StartupCandidate::StartupCandidate(startup::StartupFiles& files, std::string firstFindFolder)
    : files_(files), firstFindFolder_(std::move(firstFindFolder))
{
}

std::string StartupCandidate::FileOf(std::string candidate) const
{
    // For a quoted candidate, the closing quote becomes a blank and the opening one is dropped, so
    // "\"c:\\a b.exe\" /x" becomes "c:\\a b.exe  /x". An unmatched opening quote stays in place.
    if (!candidate.empty() && candidate.front() == '"') {
        const size_t second = candidate.find('"', 1);
        if (second != std::string::npos) {
            candidate[second] = ' ';
            candidate.erase(0, 1);
        }
    }
    const std::string path = startup::NormalizeStartupPath(candidate, files_, {});
    // An empty or over-long normalised path names no file.
    if (path.empty() || path.size() > startup::kMaxCandidateLength)
        return {};
    std::string find;
    if (files_.IsFile(path)) {
        find = path;
    } else if (!files_.IsDirectory(path)) {
        find = Search(path);
    }
    if (find.empty())
        return {};
    const std::string full = files_.FullLongPath(find);
    // If FullLongPath gives "", the find is kept as it was.
    if (!full.empty())
        find = full;
    // The path is lowered first, so the ".lnk" and ".pif" tests ignore case; an existing shortcut
    // target replaces the shortcut itself.
    const std::string target = ShortcutTarget(LowerAnsi(find));
    if (!target.empty())
        find = target;
    return LowerAnsi(find);
}

std::string StartupCandidate::Search(const std::string& path) const
{
    // The folder of the earlier find is tried first, before the program search.
    if (!firstFindFolder_.empty()) {
        const std::string beside = firstFindFolder_ + "\\" + path;
        if (files_.IsFile(beside))
            return beside;
    }
    // The bare name is tried, then ".exe", then ".dll"; the first result that is an existing file
    // wins.
    for (const char* suffix : {"", ".exe", ".dll"}) {
        const std::string found = files_.SearchFile(path + suffix);
        if (!found.empty() && files_.IsFile(found))
            return found;
    }
    return {};
}

std::string StartupCandidate::ShortcutTarget(const std::string& find) const
{
    std::string target;
    if (EndsWith(find, ".lnk"))
        target = startup::ShellLinkLocalPath(files_.ReadFileStart(find, startup::kMaxShellLinkLength));
    // A ".pif" anywhere in the name is tried only when the ".lnk" test gave nothing.
    if (target.empty() && find.find(".pif") != std::string::npos)
        target = startup::PifProgramName(files_.ReadFileStart(find, startup::kPifReadLength));
    // A target that does not exist as a file is dropped.
    if (!target.empty() && files_.IsFile(target))
        return target;
    return {};
}

}  // namespace zorva::registry_cure
