// tests/system/startup_catalogue/startup_paths_test.cpp
// Path extraction: which files a stored command line starts, over files in
// memory; and its bounds against command lines made to be expensive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "system/startup_catalogue/startup_limits.h"
#include "system/startup_catalogue/startup_paths.h"
#include "tests/system/startup_catalogue/fake_startup_files.h"
#include "tests/system/startup_catalogue/shell_link_bytes.h"

namespace zorva::startup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Files and folders held in memory; the two folders let a command line naming only a folder be
// told apart from one naming a file.
class StartupPathsTest : public ::testing::Test {
protected:
    StartupPathsTest()
    {
        files.AddFile("c:\\program files\\app\\app.exe");
        files.AddFile("c:\\windows\\system32\\rundll32.exe");
        files.AddFile("c:\\windows\\system32\\shell32.dll");
        files.AddFile("c:\\windows\\system32\\msv1_0.dll");
        files.AddFile("c:\\windows\\system32\\kerberos.dll");
        files.AddFile("c:\\windows\\system32\\drivers\\x.sys");
        files.AddFile("c:\\windows\\x.exe");
        files.AddFile("\\\\?\\globalroot\\device\\x.sys");
        files.AddFile("c:\\tools\\first.exe");
        files.AddFile("c:\\tools\\helper.dll");
        files.AddFolder("c:\\program files");
        files.AddFolder("c:\\windows");
    }
    FakeStartupFiles files;
};

struct Case {
    const char* commandLine;
    std::vector<std::string> paths;
};

TEST_F(StartupPathsTest, CommandLinesAsWindowsStoresThem)
{
    const Case cases[] = {
        {"\"C:\\Program Files\\App\\app.exe\" /start", {"c:\\program files\\app\\app.exe"}},
        {"C:\\Program Files\\App\\app.exe /start", {"c:\\program files\\app\\app.exe"}},
        {"rundll32.exe shell32.dll,Control_RunDLL",
         {"c:\\windows\\system32\\rundll32.exe", "c:\\windows\\system32\\shell32.dll"}},
        // helper.dll is in no searched folder: it is found beside the first find.
        {"c:\\tools\\first.exe helper.dll", {"c:\\tools\\first.exe", "c:\\tools\\helper.dll"}},
        {"\\SystemRoot\\System32\\drivers\\x.sys", {"c:\\windows\\system32\\drivers\\x.sys"}},
        {"\\??\\C:\\Windows\\x.exe", {"c:\\windows\\x.exe"}},
        {"\\\\?\\C:\\Windows\\x.exe", {"c:\\windows\\x.exe"}},
        {"\\\\?\\globalroot\\device\\x.sys", {"\\\\?\\globalroot\\device\\x.sys"}},
        {"file://c:\\windows\\x.exe", {"c:\\windows\\x.exe"}},
        {"%windir%\\x.exe -q", {"c:\\windows\\x.exe"}},
        {"C:\\Program Files", {}},
        {"", {}},
        {"c:\\missing.exe -x", {}},
    };
    // ElementsAreArray checks the order of the found paths as well as their number.
    for (const Case& c : cases) {
        EXPECT_THAT(ExtractStartupPaths(c.commandLine, files), ElementsAreArray(c.paths)) << c.commandLine;
    }
}

// The 17 bytes are "msv1_0" (6), a NUL, "kerberos" (8) and two NULs; each name is searched with
// .dll added, which the fake records in searched.
TEST_F(StartupPathsTest, MultiStringListYieldsEveryNameCompletedWithDll)
{
    const std::string list("msv1_0\0kerberos\0\0", 17);
    EXPECT_THAT(ExtractStartupPaths(list, files),
                ElementsAre("c:\\windows\\system32\\msv1_0.dll", "c:\\windows\\system32\\kerberos.dll"));
    EXPECT_THAT(files.searched, ::testing::Contains("msv1_0.dll"));
}

// A short name is replaced by its long form and then lowered; a .lnk or .pif gives the file it
// points to, and a link whose target does not exist gives the link itself.
TEST_F(StartupPathsTest, ShortNamesBecomeLongAndShortcutsTheirTargets)
{
    files.AddFile("c:\\progra~1\\app\\app.exe");
    files.longNames["c:\\progra~1\\app\\app.exe"] = "C:\\Program Files\\App\\App.exe";
    EXPECT_THAT(ExtractStartupPaths("c:\\progra~1\\app\\app.exe", files),
                ElementsAre("c:\\program files\\app\\app.exe"));

    files.AddFile("c:\\tools\\target.exe");
    files.AddFile("c:\\startup\\tool.lnk", ShellLinkBytes().Build());
    EXPECT_THAT(ExtractStartupPaths("c:\\startup\\tool.lnk", files), ElementsAre("c:\\tools\\target.exe"));

    files.AddFile("c:\\startup\\dos.pif", PifBytes("c:\\tools\\target.exe"));
    EXPECT_THAT(ExtractStartupPaths("c:\\startup\\dos.pif", files), ElementsAre("c:\\tools\\target.exe"));

    ShellLinkBytes dangling;
    dangling.localBasePath = "c:\\gone\\x.exe";
    files.AddFile("c:\\startup\\gone.lnk", dangling.Build());
    EXPECT_THAT(ExtractStartupPaths("c:\\startup\\gone.lnk", files), ElementsAre("c:\\startup\\gone.lnk"));
}

// The expander only matches the lower-case "%userprofile%" (13 characters), so the uppercase input
// must reach it in lower case; without the expander the process's own expansion leads to no file
// in the fake.
TEST_F(StartupPathsTest, AnotherUsersExpansionReplacesTheProcesss)
{
    files.AddFile("c:\\users\\second\\run.exe");
    const EnvironmentExpander second = [](const std::string& text) {
        std::string result = text;
        const size_t at = result.find("%userprofile%");
        if (at != std::string::npos)
            result.replace(at, 13, "c:\\users\\second");
        return result;
    };
    EXPECT_THAT(ExtractStartupPaths("%USERPROFILE%\\run.exe", files, second),
                ElementsAre("c:\\users\\second\\run.exe"));
    EXPECT_THAT(ExtractStartupPaths("%USERPROFILE%\\run.exe", files), IsEmpty());
}

// Tokens cover the text without dropping anything, blanks, commas and NUL runs included, so
// joining them gives back the input.
TEST_F(StartupPathsTest, TokensJoinToTheText)
{
    const std::string text("a b,,c\0\0d e", 11);
    std::string joined;
    for (std::string_view token : StartupTokens(text))
        joined += token;
    EXPECT_EQ(joined, text);
    EXPECT_EQ(StartupTokens(text).size(), 10u);  // a, " ", b, ",", ",", c, NULs, d, " ", e
}

// Hostile command lines: the work done stays within the limits and the
// files named inside the limits are still found.
TEST_F(StartupPathsTest, ExpensiveCommandLinesAreBounded)
{
    // 5000 "q " pairs make 10000 tokens before the path, so the path lies beyond the starts tried,
    // while the count of file tests stays within the bound.
    std::string manyTokens;
    for (int i = 0; i < 5000; ++i)
        manyTokens += "q ";
    manyTokens += "c:\\windows\\x.exe";
    files.fileTests = 0;
    EXPECT_THAT(ExtractStartupPaths(manyTokens, files), IsEmpty());  // beyond the starts tried
    EXPECT_LE(files.fileTests, long(kMaxCommandLineTokens * kMaxCandidateTokens * 4));

    // A path followed by one 1 MiB token is still found, with at most 16 file tests.
    const std::string huge = "c:\\windows\\x.exe " + std::string(1024 * 1024, 'a');
    files.fileTests = 0;
    EXPECT_THAT(ExtractStartupPaths(huge, files), ElementsAre("c:\\windows\\x.exe"));
    EXPECT_LE(files.fileTests, 16);

    const std::string longNames = std::string(70000, 'b') + " c:\\windows\\x.exe";
    EXPECT_THAT(ExtractStartupPaths(longNames, files), IsEmpty());  // cut at kMaxCommandLineLength
}

TEST(NormalizeStartupPathTest, PrefixesAndBlanks)
{
    // An empty fake and an empty expander ({}) are enough, since normalizing only rewrites the
    // text.
    FakeStartupFiles files;
    const std::pair<const char*, const char*> cases[] = {
        {" C:\\A.EXE ", "c:\\a.exe"},      {"\\??\\c:\\a.exe", "c:\\a.exe"},
        {"\\\\?\\c:\\a.exe", "c:\\a.exe"}, {"\\\\?\\GLOBALROOT\\x", "\\\\?\\globalroot\\x"},
        {"file://c:\\a.exe", "c:\\a.exe"}, {"\\SystemRoot\\a.exe", "c:\\windows\\a.exe"},
        {"  c:\\a.exe", " c:\\a.exe"},  // one blank only
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(NormalizeStartupPath(input, files, {}), expected) << input;
}

}  // namespace
}  // namespace zorva::startup::test
