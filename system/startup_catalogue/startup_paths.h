// system/startup_catalogue/startup_paths.h
// The files a command line starts. Windows stores start commands in many
// forms: a path with or without quotes and blanks, followed by arguments, a
// rundll32-style "file,entry", environment variables, NT-namespace prefixes,
// or a list of several files (NUL-separated in a multi-string value). Path
// extraction grows candidates token by token and keeps the ones that name an
// existing file. Platform-independent; the file system comes through
// StartupFiles.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "system/startup_catalogue/startup_files.h"

namespace zorva::startup {

// Expands environment variables for the user whose hive a reference came
// from; empty: the process's environment (StartupFiles::ExpandEnvironment).
using EnvironmentExpander = std::function<std::string(const std::string& text)>;

// The candidate made into a path: one leading and one trailing blank
// removed, the prefixes "\??\", "\\?\" (kept before "globalroot") and
// "file://" removed, "\systemroot" made "%systemroot%", environment
// variables expanded, lower case.
std::string NormalizeStartupPath(std::string candidate, StartupFiles& files, const EnvironmentExpander& expand);

// The file one candidate of a command line names: its quotes taken off,
// normalised, then found as it is, beside the first file found so far, or by
// the program search (as it is, with .exe, with .dll); the full long form,
// and a shortcut's target in place of the shortcut. Path extraction tests
// every candidate with it; the registry cure rebuilds a list value with it,
// the removed file's folder standing for the first find.
class StartupCandidate {
public:
    StartupCandidate(StartupFiles& files, EnvironmentExpander expand = {}, std::string firstFindFolder = {});

    // The existing file `candidate` names, full, long and lower case; "" when none.
    std::string FileOf(std::string candidate) const;
    // Notes a find: the first one's folder is searched before the program search.
    void NoteFind(const std::string& path);

private:
    std::string Search(const std::string& path) const;
    std::string ShortcutTarget(const std::string& find) const;

    StartupFiles& files_;
    EnvironmentExpander expand_;
    std::string firstFindFolder_;
};

// The existing files `commandLine` names, lower case, in the order found.
// The text is cut to kMaxCommandLineLength and at most kMaxCommandLineTokens
// starts are tried, each growing over at most kMaxCandidateTokens tokens.
std::vector<std::string> ExtractStartupPaths(std::string_view commandLine, StartupFiles& files,
                                             const EnvironmentExpander& expand = {});

// Splits a command line into tokens: a word up to the next blank, comma or
// NUL; a blank or a comma alone; a run of NULs. Joined, they give the text.
std::vector<std::string_view> StartupTokens(std::string_view text);

}  // namespace zorva::startup
