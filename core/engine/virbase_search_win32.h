// core/engine/virbase_search_win32.h
// Finds the virus database files named by the `VirusBase` entries.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zorva::engine {

// Each entry is made absolute by `makeAbsolute` (unchanged when empty). An
// entry naming a folder is searched for every file ("*.*" in it); any other
// entry is a file mask searched as it stands. Folders found are skipped.
// Returns full paths in the order found.
std::vector<std::string> FindDatabaseFiles(const std::vector<std::string>& masks,
                                           const std::function<std::string(const std::string&)>& makeAbsolute);

}  // namespace zorva::engine
