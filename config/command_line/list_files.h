// config/command_line/list_files.h
// The two files that name objects to scan: the list file of `@` (read while
// the options are applied) and the object file of `CDO` (read at the end of
// the start-up, in the temporary folder).
// Platform-independent.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/command_line/command_line_system.h"
#include "config/command_line/run_flags.h"
#include "config/main_settings.h"

namespace zorva::config {

// A list-file line that turns on the boot-sector scan instead of naming an object.
constexpr char kBootSectorsLine[] = "?boot";

// The non-empty lines of a list file; CR, LF or both end a line.
std::vector<std::string> SplitListFileLines(const std::string& bytes);
// The non-empty lines of an object file: lines end with CR LF, and a last
// line without it counts too.
std::vector<std::string> SplitObjectFileLines(const std::string& bytes);

// Reads the list file `path` (already complete): every line becomes an
// object for `addScanObject`, except "?boot" (any case), which sets
// TestBootSectors in `scan`. Deletes the file afterwards unless `keep`.
// False when the file cannot be read; nothing is changed then.
bool ReadObjectListFile(CommandLineSystem& system, const std::string& path, bool keep, ZorvaMainSettings& scan,
                        const std::function<void(const std::string& path)>& addScanObject);

// The object file of CDO, when one was named: looks it up in the temporary
// folder; when it exists and is not a folder, hands every line to
// `addScanObject` and deletes the file. Returns the number of objects taken.
int TakeObjectFile(CommandLineSystem& system, const CommandLineRunFlags& flags,
                   const std::function<void(const std::string& path)>& addScanObject);

}  // namespace zorva::config
