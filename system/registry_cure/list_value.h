// system/registry_cure/list_value.h
// A value that lists several files (Winlogon's Shell and Userinit, the LSA
// packages, AppInit_DLLs) loses one of them: the value's text is split into
// tokens as path extraction splits it and rebuilt without the removed file.
// The arguments and separators that follow the removed file go with it, as
// does the blank just before it; a comma before it stays (the candidate that
// starts at the blank already names the file, one that starts at a comma
// does not). The other files and what follows them stay as they were; blanks
// left at either end go (a quoted path's candidate starts at its quote, so
// the blank before it stays behind).
// Platform-independent.
#pragma once

#include <string>
#include <string_view>

#include "system/startup_catalogue/startup_paths.h"

namespace zorva::registry_cure {

struct ListRemoval {
    std::string text;      // the list without the removed file
    bool removed = false;  // the removed file was named in it
};

// `text` in lower case; `removedPath` as the catalogue holds it.
ListRemoval RemoveFileFromList(std::string_view text, const std::string& removedPath,
                               const startup::StartupCandidate& candidates);

}  // namespace zorva::registry_cure
