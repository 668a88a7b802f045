// report/log_path.h
// Where the log goes: LogFileName with its %NAME% references expanded and
// completed against the program folder, with the fallbacks for a name that
// cannot be expanded. Platform-independent.
#pragma once

#include <string>

#include "report/log_platform.h"

namespace zorva::report {

// The log's name when nothing better is known, and its folder inside the
// user's documents.
constexpr const char kFallbackLogName[] = "Zorva32W.log";
constexpr const char kDocumentsLogFolder[] = "Zorvalab";

// Replaces each %NAME% by the variable's value. Returns false when some
// referenced variable does not exist (that reference stays as written).
bool ExpandLogPathReferences(const LogPlatform& platform, const std::string& text, std::string* expanded);

// A path with a drive colon or a leading "\\" stays; any other name is taken
// from `programFolder` (which ends with a backslash).
std::string CompleteLogPath(const std::string& path, const std::string& programFolder);

// The file the log opens for the setting `fileName`:
//   an empty name gives Zorva32W.log in the program folder;
//   a reference to a variable that does not exist gives
//   <documents>\Zorvalab\Zorva32W.log, or Zorva32W.log in the program folder
//   when the documents folder is not known;
//   otherwise the expanded name, completed against the program folder.
std::string ResolveLogFileName(const LogPlatform& platform, const std::string& fileName,
                               const std::string& programFolder);

// Creates the missing folders on the way to the file `filePath`, outermost
// first. False when one of them cannot be created.
bool CreateMissingLogFolders(LogPlatform& platform, const std::string& filePath);

}  // namespace zorva::report
