// tests/system/startup_services_test.cpp
// The paging-file list and the Copy: list, with the file reading and the copy
// replaced.
#include "system/startup_services.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "i18n/message_table.h"
#include "tests/support/recording_sink.h"

namespace zorva::startup_services {
namespace {

// Tests the paging-file list and the Copy: list, with the list reading and the file copy replaced
// by lambdas. Parse passes the bytes of a REG_MULTI_SZ value to ParsePagingFilesValue as a pointer
// and a length. SetPagingFiles stores the list that IsPagingFile then consults, and the test
// clears that list again when it is done. CopyListedFiles reads the list through the read callback
// and splits it into lines. It builds each target in the quarantine folder and writes one log line
// per copy to the recording sink.
std::vector<std::string> Parse(const std::string& data)
{
    return ParsePagingFilesValue(data.data(), data.size());
}

TEST(PagingFilesValue, EachStringGivesItsTextBeforeTheFirstBlank)
{
    struct Case {
        std::string data;  // REG_MULTI_SZ: strings each ending in NUL, then one more NUL
        std::vector<std::string> files;
    };
    // A 300-character path with no blank in it. The expected name is cut to its first 259
    // characters, so the parser keeps at most 259 characters of a path.
    const std::string longPath(300, 'p');
    // Each literal is given its length, because a std::string built from a bare char pointer stops
    // at the first NUL and would drop every later string. For example, 15 characters of path, 10
    // of sizes and two NULs give 27.
    const std::vector<Case> cases = {
        {std::string("C:\\pagefile.sys 1024 2048\0\0", 27), {"C:\\pagefile.sys"}},
        {std::string("C:\\pagefile.sys 0 0\0D:\\pagefile.sys 16 32\0\0", 43),
         {"C:\\pagefile.sys", "D:\\pagefile.sys"}},
        // A string without a blank ends the walk, as does an empty one.
        {std::string("C:\\a.sys 1 2\0C:\\noblank.sys\0D:\\b.sys 1 2\0\0", 42), {"C:\\a.sys"}},
        {std::string("C:\\a.sys 1 2\0\0D:\\b.sys 1 2\0\0", 28), {"C:\\a.sys"}},
        // The end of the data ends the walk even without a terminator.
        {std::string("C:\\a.sys 1 2\0D:\\b.sys 1", 23), {"C:\\a.sys", "D:\\b.sys"}},
        {std::string("\0\0", 2), {}},
        {std::string(), {}},
        {longPath + " 1 2", {std::string(259, 'p')}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.data), c.files) << c.data;
    // A null pointer gives an empty list even with a nonzero length.
    EXPECT_TRUE(ParsePagingFilesValue(nullptr, 10).empty());
}

TEST(PagingFiles, AreMatchedWholeAndWithoutRegardToCase)
{
    // Only C:\pagefile.sys, the text before the first blank, goes into the list. The sizes are
    // dropped.
    SetPagingFiles(Parse(std::string("C:\\pagefile.sys 1024 2048\0\0", 27)));
    EXPECT_TRUE(IsPagingFile("C:\\pagefile.sys"));
    EXPECT_TRUE(IsPagingFile("c:\\PAGEFILE.SYS"));
    // The whole name must match: a name that shares the prefix but is longer or shorter does not
    // count.
    EXPECT_FALSE(IsPagingFile("C:\\pagefile.sys2"));
    EXPECT_FALSE(IsPagingFile("C:\\pagefile.sy"));
    EXPECT_FALSE(IsPagingFile("D:\\pagefile.sys"));
    // A null path is never a paging file.
    EXPECT_FALSE(IsPagingFile(nullptr));
    // The empty list replaces the old one, and no entry is left behind for later tests.
    SetPagingFiles({});
    EXPECT_FALSE(IsPagingFile("C:\\pagefile.sys"));
}

TEST(CopyList, LinesAndTargets)
{
    EXPECT_EQ(CopyListLines("C:\\x\\a.exe\r\nC:\\y\\b.dll\r\n"),
              (std::vector<std::string>{"C:\\x\\a.exe", "C:\\y\\b.dll"}));
    // The empty line between the two paths is dropped instead of becoming an empty entry.
    EXPECT_EQ(CopyListLines("one\r\n\r\ntwo"), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(CopyListLines("").empty());
    EXPECT_TRUE(CopyListLines("\r\n\n").empty());
    // The target is the quarantine folder, a backslash, the name after the source's last
    // backslash, and ".zvq".
    EXPECT_EQ(QuarantineTarget("C:\\Q", "C:\\x\\a.exe"), "C:\\Q\\a.exe.zvq");
    // A name with no folder part is used whole.
    EXPECT_EQ(QuarantineTarget("C:\\Q", "a.exe"), "C:\\Q\\a.exe.zvq");
}

// Lists written by other tools end their lines with LF alone, or leave the
// last line without an end: every path stays whole.
TEST(CopyList, LineEndsOfEveryKindKeepThePathWhole)
{
    const std::vector<std::string> expected{"C:\\x\\a.exe", "C:\\y\\b.dll"};
    for (const char* text : {"C:\\x\\a.exe\nC:\\y\\b.dll\n", "C:\\x\\a.exe\nC:\\y\\b.dll",
                             "C:\\x\\a.exe\r\nC:\\y\\b.dll", "C:\\x\\a.exe\r\nC:\\y\\b.dll\r",
                             "C:\\x\\a.exe\n\nC:\\y\\b.dll\r\n"})
        EXPECT_EQ(CopyListLines(text), expected) << text;
}

TEST(CopyList, EveryListedFileIsCopiedAndLogged)
{
    ASSERT_TRUE(i18n::InitMessageTable());
    test::RecordingSink sink;
    std::vector<std::pair<std::string, std::string>> copies;
    // Only C:\list.txt can be read. Its text lists two paths with CRLF line ends.
    const auto read = [](const std::string& path, std::string* text) {
        if (path != "C:\\list.txt")
            return false;
        *text = "C:\\x\\a.exe\r\nC:\\y\\locked.dll\r\n";
        return true;
    };
    // Every call is recorded, and only locked.dll fails, so the log gets one OK line and one Error
    // line in list order.
    const auto copy = [&](const std::string& source, const std::string& target) {
        copies.emplace_back(source, target);
        return source != "C:\\y\\locked.dll";
    };
    CopyListedFiles("C:\\list.txt", "C:\\Quarantine", read, copy);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"C:\\x\\a.exe", "C:\\Quarantine\\a.exe.zvq"},
        {"C:\\y\\locked.dll", "C:\\Quarantine\\locked.dll.zvq"}};
    EXPECT_EQ(copies, expected);
    // The failed copy is logged too, with Error after the dash instead of OK.
    EXPECT_EQ(sink.log,
              "Copy C:\\x\\a.exe to C:\\Quarantine\\a.exe.zvq - OK\n"
              "Copy C:\\y\\locked.dll to C:\\Quarantine\\locked.dll.zvq - Error\n");

    sink.log.clear();
    copies.clear();
    // An unreadable list leads to no copy and no log line.
    CopyListedFiles("C:\\missing.txt", "C:\\Quarantine", read, copy);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(sink.log, "") << "an unreadable list is ignored";
}

}  // namespace
}  // namespace zorva::startup_services
