// core/scan/exclusions.h
// The two exclusion rules of the walk. An object the user chose explicitly
// (the current top-level object) is never excluded, so a subfolder of an
// excluded folder can still be scanned by naming it.
// Platform-independent.
#pragma once

#include <string>

#include "util/lists/zv_string_list.h"

namespace zorva::scan {

// ExcludePaths (expanded form). `listFile` is the list file given on the
// command line (empty when none): it is always excluded, the objects it names
// and its folder are not.
bool PathExcluded(const std::string& path, const std::string& topObject, const std::string& listFile,
                  zvStringList& excludePaths);

// ExcludeFiles: the file name of an existing file matched as a wildcard
// against each entry; the top-level object itself is never excluded.
bool FileExcluded(const std::string& path, const std::string& topObject, zvStringList& excludeFiles);

}  // namespace zorva::scan
