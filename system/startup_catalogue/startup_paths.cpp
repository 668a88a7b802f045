// system/startup_catalogue/startup_paths.cpp
#include "system/startup_catalogue/startup_paths.h"

#include <utility>

#include "common/path_rules.h"
#include "common/text_case.h"
#include "system/startup_catalogue/shell_link.h"
#include "system/startup_catalogue/startup_limits.h"

namespace zorva::startup {

namespace {

bool StartsWith(const std::string& text, std::string_view prefix)
{
    // A text shorter than the prefix compares unequal, so it never starts with it.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

StartupCandidate::StartupCandidate(StartupFiles& files, EnvironmentExpander expand, std::string firstFindFolder)
    : files_(files), expand_(std::move(expand)), firstFindFolder_(std::move(firstFindFolder))
{
}

std::string StartupCandidate::FileOf(std::string candidate) const
{
    // A leading quote is taken off only when a closing quote follows: the closing one becomes a
    // blank and the opening one is erased, so "c:\a b\x.exe" in quotes becomes c:\a b\x.exe plus a
    // blank that NormalizeStartupPath trims; an unclosed quote stays in the text.
    if (!candidate.empty() && candidate.front() == '"') {
        const size_t second = candidate.find('"', 1);
        if (second != std::string::npos) {
            candidate[second] = ' ';
            candidate.erase(0, 1);
        }
    }
    const std::string path = NormalizeStartupPath(candidate, files_, expand_);
    if (path.empty() || path.size() > kMaxCandidateLength)
        return {};
    std::string find;
    // A folder is never a find and is never searched for; only a name that is neither a file nor a
    // folder goes to Search.
    if (files_.IsFile(path)) {
        find = path;
    } else if (!files_.IsDirectory(path)) {
        find = Search(path);
    }
    if (find.empty())
        return {};
    // An empty answer means the long form could not be had, and the found name is kept as it
    // stands.
    const std::string full = files_.FullLongPath(find);
    if (!full.empty())
        find = full;
    // The lower-cased name lets the ".lnk" test match any case.
    const std::string target = ShortcutTarget(LowerAnsi(find));
    if (!target.empty())
        find = target;
    return LowerAnsi(find);
}

void StartupCandidate::NoteFind(const std::string& path)
{
    // Only the first find sets the folder, so every later candidate of the same command line is
    // first tried beside that file.
    if (firstFindFolder_.empty())
        firstFindFolder_ = FolderOfPath(path);
}

std::string StartupCandidate::Search(const std::string& path) const
{
    if (!firstFindFolder_.empty()) {
        const std::string beside = firstFindFolder_ + "\\" + path;
        if (files_.IsFile(beside))
            return beside;
    }
    // The bare name is tried first, so a file "x" beats "x.exe"; each search answer must also be
    // an existing file.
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
        target = ShellLinkLocalPath(files_.ReadFileStart(find, kMaxShellLinkLength));
    // A ".pif" anywhere in the name is read as a PIF, and only when no shortcut target was found.
    if (target.empty() && find.find(".pif") != std::string::npos)
        target = PifProgramName(files_.ReadFileStart(find, kPifReadLength));
    if (!target.empty() && files_.IsFile(target))
        return target;
    return {};
}

std::string NormalizeStartupPath(std::string candidate, StartupFiles& files, const EnvironmentExpander& expand)
{
    if (!candidate.empty() && candidate.front() == ' ')
        candidate.erase(0, 1);
    if (!candidate.empty() && candidate.back() == ' ')
        candidate.pop_back();
    candidate = LowerAnsi(std::move(candidate));
    if (StartsWith(candidate, "\\??\\"))
        candidate.erase(0, 4);
    // "\\?\" is kept whenever "\\?\globalroot" occurs anywhere in the text, not only at its start.
    if (candidate.find("\\\\?\\globalroot") == std::string::npos && StartsWith(candidate, "\\\\?\\"))
        candidate.erase(0, 4);
    if (StartsWith(candidate, "file://"))
        candidate.erase(0, 7);
    // The 11 characters replaced are "\systemroot", so "\systemroot\system32\x.sys" becomes
    // "%systemroot%\system32\x.sys", which the next step expands.
    if (StartsWith(candidate, "\\systemroot"))
        candidate.replace(0, 11, "%systemroot%");
    if (candidate.find('%') != std::string::npos)
        candidate = expand ? expand(candidate) : files.ExpandEnvironment(candidate);
    return LowerAnsi(std::move(candidate));
}

std::vector<std::string_view> StartupTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t at = 0;
    while (at < text.size()) {
        // A blank or a comma matches neither branch and stays a one-character token, so "a.exe, b"
        // gives "a.exe", ",", " ", "b".
        size_t end = at + 1;
        const char c = text[at];
        if (c == '\0') {
            while (end < text.size() && text[end] == '\0')
                ++end;
        } else if (c != ' ' && c != ',') {
            while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != '\0')
                ++end;
        }
        tokens.push_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}

std::vector<std::string> ExtractStartupPaths(std::string_view commandLine, StartupFiles& files,
                                             const EnvironmentExpander& expand)
{
    const std::string text = LowerAnsi(std::string(commandLine.substr(0, kMaxCommandLineLength)));
    const std::vector<std::string_view> tokens = StartupTokens(text);
    StartupCandidate extraction(files, expand);
    std::vector<std::string> found;
    size_t start = 0;
    size_t startsTried = 0;
    while (start < tokens.size() && startsTried < kMaxCommandLineTokens) {
        ++startsTried;
        std::string candidate;
        // With no find from this start the next start is one token on; after a find it is the
        // token after the last one used.
        size_t next = start + 1;
        // A candidate that reaches a NUL ends there: beyond it the platform
        // would see the same text again.
        for (size_t end = start; end < tokens.size() && end - start < kMaxCandidateTokens; ++end) {
            if (tokens[end].front() == '\0' || candidate.size() + tokens[end].size() > kMaxCandidateLength)
                break;
            // Each start grows to its shortest existing file: for "c:\program files\a.exe -x" the
            // tries are "c:\program" and "c:\program " (a folder both times), then "c:\program
            // files\a.exe", which is kept, and the next start is the blank after it.
            candidate += tokens[end];
            const std::string find = extraction.FileOf(candidate);
            if (!find.empty()) {
                found.push_back(find);
                extraction.NoteFind(find);
                next = end + 1;
                break;
            }
        }
        start = next;
    }
    return found;
}

}  // namespace zorva::startup
