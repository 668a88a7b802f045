// system/hosts/hosts_restore.h
// Puts the default HOSTS file in place of a changed one and keeps the
// changed one in the quarantine folder, where its descript.ion line says
// where it came from.
// Platform-independent.
#pragma once

#include <string>

#include "system/hosts/hosts_default_text.h"
#include "system/hosts/hosts_files.h"

namespace zorva::hosts {

// RestoreHostsFile's answers.
constexpr int kHostsRestored = 1;
constexpr int kHostsNotRestored = 0;

// The old file is copied into `quarantineFolder` (created when missing, one
// level) as "hosts", or the next free name of the unique-name rule, and the
// copy is compared with it byte for byte; only then is the new file written
// beside the HOSTS file and put in its place in one step, "<HOSTS path> -
// moved" is logged and a descript.ion line added. Any failure logs one line
// ("<folder> - cannot create folder", "<HOSTS path> - read-only, left
// unchanged", "... - cannot copy to the quarantine folder, left unchanged",
// "... - the copy in the quarantine folder differs, left unchanged",
// "... - cannot move"), removes what the restore had made so far and leaves
// the HOSTS file as it was.
int RestoreHostsFile(const std::string& hostsPath, const std::string& quarantineFolder, WindowsVersion version,
                     HostsFiles& files);

}  // namespace zorva::hosts
