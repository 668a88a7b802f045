// core/startup/spine_options.h
// The options the start-up spine itself needs from the command line: the
// no-prompt switches and the objects to scan. The full option table takes
// over this job with the command-line parser.
#pragma once

#include <string>
#include <vector>

namespace zorva {

struct SpineOptions {
    bool noPrompts = false;      // GO or ST
    bool quitAfterScan = false;  // QU or ST
    std::vector<std::string> objects;
};

// `arguments` excludes the program name. Options begin with "/" or "-";
// option names ignore case.
SpineOptions ParseSpineOptions(const std::vector<std::string>& arguments);

}  // namespace zorva
