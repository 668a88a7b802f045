// ui/log_chooser_name.h
// The name the log file chooser starts with: the field's text when it can
// name a log file, a folder's default log file, or the default log path.
// Platform-independent (the file system is asked through PathFacts).
#pragma once

#include <string>

namespace zorva::ui {

class PathFacts {
public:
    virtual ~PathFacts() = default;
    virtual bool Exists(const std::string& path) const = 0;
    virtual bool IsFolder(const std::string& path) const = 0;
};

// `fieldText` empty stands for "Zorva". An existing file, or a name whose
// existing folders are folders and whose parts hold none of < > : " / |
// (a drive letter's drive must exist), is kept; an existing folder or a path
// ending with "\" gets "\" (a final "/" dropped first) and
// `defaultLogFileName`; anything else gives `defaultLogPath`.
std::string LogChooserInitialName(const std::string& fieldText, const std::string& defaultLogPath,
                                  const std::string& defaultLogFileName, const PathFacts& facts);

}  // namespace zorva::ui
