// tests/system/hosts/hosts_default_text_test.cpp
// The restored file: the sample comment block, who wrote it, and the
// localhost entries of the Windows version; and it passes the check itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_hosts_files.h"
#include "system/hosts/hosts_check.h"
#include "system/hosts/hosts_default_text.h"

namespace zorva::hosts {
namespace {

// Splits `text` at each `end` and drops the ends themselves. Any piece after the last end is left
// out, and the expectation flags it. For "a\nb\n", the result is {"a", "b"} and `start` stops at
// 4, the text's size.
std::vector<std::string> Lines(const std::string& text, const std::string& end)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Each search starts just past the previous end, so an empty line between two ends gives an
    // empty string.
    for (size_t at = text.find(end); at != std::string::npos; at = text.find(end, start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + end.size();
    }
    EXPECT_EQ(start, text.size()) << "the text ends in a line end";
    return lines;
}

TEST(DefaultHostsText, TheSampleBlockIsSeventeenCommentLines)
{
    // The sample block uses bare line feeds, so it is split on "\n".
    const std::vector<std::string> block = Lines(SampleCommentBlock(), "\n");
    ASSERT_EQ(block.size(), 17u);
    EXPECT_EQ(block.front(), "# Copyright (c) 1993-1999 Microsoft Corp.");
    EXPECT_EQ(block[2], "# This is a sample HOSTS file used by Microsoft TCP/IP for Windows.");
    EXPECT_EQ(block[15], "#      102.54.94.97     rhino.acme.com          # source server");
    EXPECT_EQ(block.back(), "#       38.25.63.10     x.acme.com              # x client host");
    for (const std::string& line : block)
        EXPECT_EQ(line.compare(0, 1, "#"), 0) << line;
}

// The table holds IPv4 for 5.x, both entries for 6.0, both commented out for 6.1 to 6.3 and 10.1,
// and none for 10.0 or anything older than 5.
TEST(DefaultHostsText, TheLocalhostEntriesFollowTheWindowsVersion)
{
    const std::vector<std::string> none;
    const std::vector<std::string> ipv4 = {"\t127.0.0.1\t\tlocalhost"};
    const std::vector<std::string> both = {"\t127.0.0.1\t\tlocalhost", "\t::1\t\tlocalhost"};
    const std::vector<std::string> commented = {"#\t127.0.0.1\t\tlocalhost", "#\t::1\t\tlocalhost"};
    struct Case {
        WindowsVersion version;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {{5, 0}, ipv4},      {{5, 1}, ipv4},      {{5, 2}, ipv4},      {{6, 0}, both},
        {{6, 1}, commented}, {{6, 2}, commented}, {{6, 3}, commented}, {{10, 1}, commented},
        {{10, 0}, none},     {{4, 0}, none},      {{4, 90}, none},     {{3, 51}, none},
    };
    const std::vector<std::string> block = Lines(SampleCommentBlock(), "\n");
    for (const Case& c : cases) {
        const std::string text = DefaultHostsText(c.version);
        // The restored text is split on CRLF. Its first 17 lines match the block, so in the
        // restored text every block line ends in a carriage return and a line feed.
        const std::vector<std::string> lines = Lines(text, "\r\n");
        const std::string name = std::to_string(c.version.major) + "." + std::to_string(c.version.minor);
        ASSERT_EQ(lines.size(), block.size() + 3 + c.entries.size()) << name;
        EXPECT_TRUE(std::equal(block.begin(), block.end(), lines.begin())) << name;
        EXPECT_EQ(lines[17], "") << name;
        EXPECT_EQ(lines[18], "# This HOSTS file created by Zorva Scanner for Windows") << name;
        EXPECT_EQ(lines[19], "") << name;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 20, lines.end()), c.entries) << name;
        // The count of line feeds equals the count of CRLF lines only when no bare line feed is
        // left anywhere.
        EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), lines.size())
            << name << ": every line feed follows a carriage return";

        test::FakeHostsFiles files;
        files.files["hosts"] = text;
        // The text written by a restore must pass the check itself, or the next check would flag
        // it again.
        EXPECT_EQ(TestHostsFile("hosts", files), kHostsNotModified) << name;
    }
}

}  // namespace
}  // namespace zorva::hosts
