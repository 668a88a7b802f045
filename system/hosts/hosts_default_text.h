// system/hosts/hosts_default_text.h
// The HOSTS file the restore writes: the comment block of the sample file
// that Windows 2000 and XP install, a line that says who wrote the file, and
// the localhost entries the Windows version has by default.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::hosts {

struct WindowsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
};

// The 17 comment lines of the sample HOSTS file, each ending in "\n".
std::string SampleCommentBlock();

// The new file's bytes, line ends CR LF as Windows keeps the file: the
// sample comment block, an empty line, "# This HOSTS file created by Zorva
// Scanner for Windows", an empty line, then the localhost entries: on 5.x
// the IPv4 one; on 6.0 the IPv4 and the IPv6 one; from 6.1 on (major 6 or
// more, minor 1 or more) both commented out, since those versions answer
// for localhost themselves; none for other versions.
std::string DefaultHostsText(WindowsVersion version);

}  // namespace zorva::hosts
