// system/hosts/hosts_check.h
// Whether the HOSTS file was changed: malware sends the names of update and
// banking servers elsewhere by adding lines to it. The file counts as
// unchanged while its only active lines are the two standard localhost
// entries ("127.0.0.1 localhost", "::1 localhost").
// Platform-independent.
#pragma once

#include <string>
#include <string_view>

#include "system/hosts/hosts_files.h"

namespace zorva::hosts {

// TestHostsFile's answers.
constexpr int kHostsModified = 0;
constexpr int kHostsNotModified = 1;

// True when the text has an active line other than the standard localhost
// entries. A line ends at a line feed, a carriage return or both, the last
// one may have no end; a UTF-8 byte order mark at the start is skipped. A
// '#' starts a comment up to the end of its line. What remains of a line is
// compared without its blanks and tabs and without regard to case; a line
// with nothing left is ignored. Any other byte, a NUL among them, is content.
bool HostsTextIsModified(std::string_view text);

// kHostsNotModified when the file is absent, cannot be read or is unchanged;
// kHostsModified when it was changed or is longer than kMaxJudgedHostsLength
// (only that much and one byte more is ever read).
int TestHostsFile(const std::string& hostsPath, HostsFiles& files);

}  // namespace zorva::hosts
