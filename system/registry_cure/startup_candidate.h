// system/registry_cure/startup_candidate.h
// The file one piece of a command line names, tested exactly as path
// extraction tests its candidates (quotes, normalisation, the folder of an
// earlier find, the program search, the long form, shortcuts), with the
// folder of the earlier find given by the caller: when the cure rebuilds a
// value without the removed file, that folder is the removed file's own.
// Platform-independent.
#pragma once

#include <string>

#include "system/startup_catalogue/startup_files.h"

namespace zorva::registry_cure {

class StartupCandidate {
public:
    StartupCandidate(startup::StartupFiles& files, std::string firstFindFolder);

    // The existing file `candidate` names, full, long and lower case; "" when none.
    std::string FileOf(std::string candidate) const;

private:
    std::string Search(const std::string& path) const;
    std::string ShortcutTarget(const std::string& find) const;

    startup::StartupFiles& files_;
    std::string firstFindFolder_;
};

}  // namespace zorva::registry_cure
