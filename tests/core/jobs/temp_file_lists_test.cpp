// tests/core/jobs/temp_file_lists_test.cpp
#include <gtest/gtest.h>

#include <string>

#include "core/jobs/temp_file_lists.h"
#include "tests/core/jobs/memory_files.h"

namespace zorva::jobs {
namespace {

using test::MemoryFiles;

// Ends in its separator; the expected names show that list names are appended to it with nothing
// in between.
const std::string kFolder = "C:\\Zorva\\";

TEST(TempFileLists, ListFileNames)
{
    // The index is plain decimal with no padding: 0 gives "tmp.files0" and 999 gives
    // "tmp.files999".
    EXPECT_EQ(TempListFileName(kFolder, 0), "C:\\Zorva\\tmp.files0");
    EXPECT_EQ(TempListFileName(kFolder, 999), "C:\\Zorva\\tmp.files999");
}

TEST(TempFileLists, OnlyZrvTmpFilesAreListedForDeletion)
{
    struct Case {
        const char* line;
        bool deleted;
    };
    // Only the last path component counts, after either separator. It must start with "zrv" and
    // end in ".tmp" in any case, so "zrv.tmp" passes, while "zrvtmp", "zrv.t", a file inside a
    // folder named zrv, a name followed by another component, and an empty line all fail.
    const Case cases[] = {
        {"C:\\T\\zrv1A.tmp", true},
        {"C:\\T\\ZRV77.TMP", true},
        {"zrv00.tmp", true},
        {"/tmp/zrv5.tmp", true},
        {"C:\\T\\zrv.tmp", true},
        {"C:\\T\\other.tmp", false},
        {"C:\\T\\zrv1.txt", false},
        {"C:\\zrv\\data.tmp", false},  // the folder does not count, only the name
        {"C:\\T\\zrv1.tmp\\x", false},
        {"zrv.t", false},
        {"", false},
        {"C:\\T\\zrvtmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsListedTempFile(c.line), c.deleted) << c.line;
}

TEST(TempFileLists, LeftoverListFromACrashIsCleanedAndReused)
{
    MemoryFiles files;
    // The leftover list mixes "\n" and "\r\n" endings, so both must split into lines; keep.txt is
    // listed but fails IsListedTempFile and must survive.
    files.files[kFolder + "tmp.files0"] = "C:\\T\\zrv1.tmp\nC:\\T\\keep.txt\r\nC:\\T\\zrv2.tmp\r\n";
    files.files["C:\\T\\zrv1.tmp"] = "x";
    files.files["C:\\T\\zrv2.tmp"] = "x";
    files.files["C:\\T\\keep.txt"] = "x";

    // With false, no other instance is assumed, so the listed temp files and then the list itself
    // are deleted, and the freed name is handed back for reuse.
    EXPECT_EQ(PickTempListFile(&files, kFolder, false), kFolder + "tmp.files0");
    EXPECT_FALSE(files.Exists("C:\\T\\zrv1.tmp"));
    EXPECT_FALSE(files.Exists("C:\\T\\zrv2.tmp"));
    EXPECT_TRUE(files.Exists("C:\\T\\keep.txt"));
    EXPECT_FALSE(files.Exists(kFolder + "tmp.files0"));
}

TEST(TempFileLists, ASecondInstanceLeavesTheListsAlone)
{
    MemoryFiles files;
    files.files[kFolder + "tmp.files0"] = "C:\\T\\zrv1.tmp\n";
    files.files[kFolder + "tmp.files1"] = "C:\\T\\zrv2.tmp\n";
    files.files["C:\\T\\zrv1.tmp"] = "x";
    files.files["C:\\T\\zrv2.tmp"] = "x";

    // With true, the lists may belong to a running instance: indexes 0 and 1 stay untouched and
    // the first free index, 2, is returned.
    EXPECT_EQ(PickTempListFile(&files, kFolder, true), kFolder + "tmp.files2");
    EXPECT_TRUE(files.deleted.empty());
    EXPECT_EQ(files.files.size(), 4u);
}

TEST(TempFileLists, NoNameLeftGivesNoListFile)
{
    MemoryFiles files;
    for (int n = 0; n < kMaxTempListFiles; ++n)
        files.files[TempListFileName(kFolder, n)] = "";
    // Every index below kMaxTempListFiles is taken, so the empty string signals that no list name
    // is free.
    EXPECT_EQ(PickTempListFile(&files, kFolder, true), "");

    // Built with that empty name, the lists accept Add and WriteListFile but create no file, as
    // the unchanged count shows.
    TempFileLists lists(&files, "", nullptr);
    lists.Add("C:\\T\\zrv1.tmp", false);
    lists.WriteListFile();
    EXPECT_EQ(files.files.size(), static_cast<size_t>(kMaxTempListFiles));
}

TEST(TempFileLists, ListFileFollowsTheExistingFiles)
{
    MemoryFiles files;
    const std::string listFile = kFolder + "tmp.files0";
    int posts = 0;
    TempFileLists lists(&files, listFile, [&posts] { ++posts; });

    lists.Add("C:\\T\\zrv1.tmp", false);
    lists.Add("C:\\T\\zrv2.tmp", false);
    EXPECT_EQ(posts, 2);
    lists.WriteListFile();
    // Paths are written in the order of Add, one per "\n"-ended line; the callback ran once for
    // each of the two Adds.
    EXPECT_EQ(files.files[listFile], "C:\\T\\zrv1.tmp\nC:\\T\\zrv2.tmp\n");

    lists.Add("c:\\t\\ZRV1.tmp", true);  // paths compare without case
    lists.WriteListFile();
    // The case-blind match removed zrv1, so only zrv2 is written back.
    EXPECT_EQ(files.files[listFile], "C:\\T\\zrv2.tmp\n");

    // A removal is applied once: a new file of the same name is listed again.
    lists.Add("C:\\T\\zrv1.tmp", false);
    lists.WriteListFile();
    // The re-added file goes after zrv2.
    EXPECT_EQ(files.files[listFile], "C:\\T\\zrv2.tmp\nC:\\T\\zrv1.tmp\n");

    lists.Add("C:\\T\\zrv1.tmp", true);
    lists.Add("C:\\T\\zrv2.tmp", true);
    lists.WriteListFile();
    // With nothing listed, the list file is deleted rather than left empty.
    EXPECT_FALSE(files.Exists(listFile));
}

TEST(TempFileLists, ExitDeletesTheRunsFilesAndTheList)
{
    MemoryFiles files;
    const std::string listFile = kFolder + "tmp.files3";
    files.files["C:\\T\\zrv1.tmp"] = "x";
    files.files["C:\\T\\zrv2.tmp"] = "x";
    TempFileLists lists(&files, listFile, nullptr);
    lists.Add("C:\\T\\zrv1.tmp", false);
    lists.Add("C:\\T\\zrv2.tmp", false);

    // DeleteRunFiles removes every listed file and then the list file itself.
    lists.DeleteRunFiles();
    EXPECT_FALSE(files.Exists("C:\\T\\zrv1.tmp"));
    EXPECT_FALSE(files.Exists("C:\\T\\zrv2.tmp"));
    EXPECT_FALSE(files.Exists(listFile));
    EXPECT_TRUE(lists.Existing().empty());
}

TEST(TempFileLists, FilesThatCannotBeDeletedStayListedForTheNextRun)
{
    MemoryFiles files;
    const std::string listFile = kFolder + "tmp.files0";
    files.files["C:\\T\\zrv1.tmp"] = "x";
    files.files["C:\\T\\zrv2.tmp"] = "x";
    files.locked["C:\\T\\zrv2.tmp"] = true;
    TempFileLists lists(&files, listFile, nullptr);
    lists.Add("C:\\T\\zrv1.tmp", false);
    lists.Add("C:\\T\\zrv2.tmp", false);

    lists.DeleteRunFiles();
    EXPECT_FALSE(files.Exists("C:\\T\\zrv1.tmp"));
    // ASSERT stops the test here, because files.files[listFile] on a missing entry would insert an
    // empty one.
    ASSERT_TRUE(files.Exists(listFile)) << "the leftover is not forgotten";
    EXPECT_EQ(files.files[listFile], "C:\\T\\zrv2.tmp\n");
    EXPECT_EQ(lists.Existing(), std::vector<std::string>{"C:\\T\\zrv2.tmp"});

    // The next run, once the file is free, cleans it up and reuses the name.
    files.locked.clear();
    // A fresh run, passing false, now deletes zrv2 and the list and returns the same name.
    EXPECT_EQ(PickTempListFile(&files, kFolder, false), listFile);
    EXPECT_FALSE(files.Exists("C:\\T\\zrv2.tmp"));
    EXPECT_FALSE(files.Exists(listFile));
}

}  // namespace
}  // namespace zorva::jobs
