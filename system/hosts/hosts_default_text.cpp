// system/hosts/hosts_default_text.cpp
#include "system/hosts/hosts_default_text.h"

namespace zorva::hosts {
namespace {

// Each string is one line without its line end; SampleCommentBlock appends "\n" to each.
constexpr const char* kSampleCommentLines[] = {
    "# Copyright (c) 1993-1999 Microsoft Corp.",
    "#",
    "# This is a sample HOSTS file used by Microsoft TCP/IP for Windows.",
    "#",
    "# This file contains the mappings of IP addresses to host names. Each",
    "# entry should be kept on an individual line. The IP address should",
    "# be placed in the first column followed by the corresponding host name.",
    "# The IP address and the host name should be separated by at least one",
    "# space.",
    "#",
    "# Additionally, comments (such as these) may be inserted on individual",
    "# lines or following the machine name denoted by a '#' symbol.",
    "#",
    "# For example:",
    "#",
    "#      102.54.94.97     rhino.acme.com          # source server",
    "#       38.25.63.10     x.acme.com              # x client host",
};

constexpr char kCreatedByLine[] = "# This HOSTS file created by Zorva Scanner for Windows";
// Tab-separated entries. From version 6.1 on, both get a "#" in front so they become comments.
constexpr char kIpv4Entry[] = "\t127.0.0.1\t\tlocalhost";
constexpr char kIpv6Entry[] = "\t::1\t\tlocalhost";

// "\n" becomes CR LF, as a write in text mode stores it.
std::string WithCrLf(const std::string& text)
{
    // Converts only "\n": "a\nb\n" becomes "a\r\nb\r\n". A "\r" that is already present is copied
    // as it is, so the input must end its lines with "\n" alone.
    std::string stored;
    for (const char c : text) {
        if (c == '\n')
            stored += '\r';
        stored += c;
    }
    return stored;
}

}  // namespace

std::string SampleCommentBlock()
{
    std::string block;
    for (const char* line : kSampleCommentLines)
        block += std::string(line) + "\n";
    return block;
}

std::string DefaultHostsText(WindowsVersion version)
{
    // The comment block, an empty line, the created-by line, then one more empty line, which the
    // double "\n" yields.
    std::string text = SampleCommentBlock() + "\n" + kCreatedByLine + "\n\n";
    // Tested in order: 5.x first, then 6.0, then major 6 or more with minor 1 or more. So 6.1 and
    // 6.3 get both entries commented out, while 4.0 reaches no branch and gets no entry.
    if (version.major == 5) {
        text += std::string(kIpv4Entry) + "\n";
    } else if (version.major == 6 && version.minor == 0) {
        text += std::string(kIpv4Entry) + "\n" + kIpv6Entry + "\n";
    } else if (version.major >= 6 && version.minor >= 1) {
        text += std::string("#") + kIpv4Entry + "\n#" + kIpv6Entry + "\n";
    }
    return WithCrLf(text);
}

}  // namespace zorva::hosts
