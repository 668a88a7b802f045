// tests/system/startup_catalogue/autorun_inf_test.cpp
// The commands read from an autorun.inf, including files made to be large
// or in UTF-16.
#include <gtest/gtest.h>

#include "system/startup_catalogue/autorun_inf.h"
#include "system/startup_catalogue/startup_limits.h"

namespace zorva::startup::test {
namespace {

// Joins the entries as "key=value;", marking icon entries with " (icon)". One string then shows
// keys, values, order and the icon flag.
std::string Describe(const std::vector<AutorunEntry>& entries)
{
    std::string text;
    for (const AutorunEntry& entry : entries)
        text += entry.key + "=" + entry.value + (entry.isIcon ? " (icon)" : "") + ";";
    return text;
}

// Writes the byte-order mark, then widens each char to two bytes. This only holds for ASCII text.
std::string Utf16(const std::string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
        bytes.push_back(bigEndian ? '\0' : c);
        bytes.push_back(bigEndian ? c : '\0');
    }
    return bytes;
}

TEST(AutorunInfTest, KeysOfTheAutorunSectionInTheirOrder)
{
    // The section name matches in any case, and values lose quotes and outer spaces. open comes
    // before icon whatever the file order, and the first of two opens wins. Commented and empty
    // values are dropped, a UTF-8 mark is skipped, and keys outside [autorun] give nothing.
    const std::pair<std::string, std::string> cases[] = {
        {"[autorun]\r\nopen=setup.exe /q\r\nicon=drive.ico\r\n", "open=setup.exe /q;icon=drive.ico (icon);"},
        {"[AutoRun]\nICON = a.ico\nOpen = \"b c.exe\" \n", "open=b c.exe;icon=a.ico (icon);"},
        {"[other]\nopen=x.exe\n[autorun]\nshell\\auto\\command=y.exe\n", "shell\\Auto\\command=y.exe;"},
        {"[autorun]\nopen=first.exe\nopen=second.exe\n", "open=first.exe;"},
        {"[autorun]\n; open=commented.exe\nopen=\nshellexecute=z.exe\n", "shellexecute=z.exe;"},
        {"\xEF\xBB\xBF[autorun]\nshell\\explore\\Command=e.exe\n", "shell\\explore\\Command=e.exe;"},
        {"open=outside.exe\n", ""},
        {"", ""},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(Describe(ReadAutorunEntries(file)), expected) << file;
}

TEST(AutorunInfTest, Utf16FilesAreReadInBothByteOrders)
{
    const std::string text = "[autorun]\r\nopen=u.exe\r\n";
    EXPECT_EQ(Describe(ReadAutorunEntries(Utf16(text, false))), "open=u.exe;");
    EXPECT_EQ(Describe(ReadAutorunEntries(Utf16(text, true))), "open=u.exe;");
    std::string odd = Utf16(text, false);
    odd.push_back('x');  // an odd length: the last byte is no character
    EXPECT_EQ(Describe(ReadAutorunEntries(odd)), "open=u.exe;");
}

TEST(AutorunInfTest, LongLinesAndHugeFilesGiveBoundedAnswers)
{
    const auto longLine = ReadAutorunEntries("[autorun]\nopen=" + std::string(70000, 'a') + "\n");
    ASSERT_EQ(longLine.size(), 1u);
    // A 70000-character value is cut to the buffer length less one, the place left for a
    // terminator.
    EXPECT_EQ(longLine[0].value.size(), kAutorunValueBufferLength - 1);

    // Only the start of a huge file is read: a command behind 10 MB is not seen.
    std::string huge = "[autorun]\n" + std::string(10 * 1024 * 1024, ' ') + "\nopen=late.exe\n";
    EXPECT_EQ(Describe(ReadAutorunEntries(huge)), "");
    // The same 10 MB after the command does not hide it, because the command lies within the part
    // that is read.
    huge = "[autorun]\nopen=early.exe\n" + std::string(10 * 1024 * 1024, 'x');
    EXPECT_EQ(Describe(ReadAutorunEntries(huge)), "open=early.exe;");
}

}  // namespace
}  // namespace zorva::startup::test
