// tests/config/command_line/command_line_system_win32_test.cpp
// The Win32 system behind the command line's seam, on real files under Wine:
// the list file and object file are read and deleted, the debug file is
// rewritten, and failures are reported as failures.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/command_line/command_line_system_win32.h"
#include "config/command_line/list_files.h"

namespace zorva::config {
namespace {

class Win32CommandLineSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TemporaryFolder returns a name that ends in a backslash, so the folder name is appended
        // directly. The process id keeps two test processes apart. If a folder of that name is
        // left over from an earlier run, CreateDirectoryA fails and the assertion stops the test.
        folder_ = system_.TemporaryFolder() + "zv_cmdline_" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    }
    void TearDown() override
    {
        // Results are ignored because several tests delete their own files first, through
        // RemoveFile or through reading a list file. RemoveDirectoryA only succeeds once the
        // folder is empty, so every file a test makes must be registered through Path or created_.
        for (const std::string& name : created_)
            DeleteFileA(name.c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    // Registers the full path for cleanup before the file exists, so a file the test fails to
    // delete is still removed in TearDown.
    std::string Path(const std::string& name)
    {
        const std::string path = folder_ + "\\" + name;
        created_.push_back(path);
        return path;
    }

    Win32CommandLineSystem system_;
    std::string folder_;
    std::vector<std::string> created_;
};

TEST_F(Win32CommandLineSystemTest, TemporaryFolderExistsAndEndsWithBackslash)
{
    const std::string temporary = system_.TemporaryFolder();
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(temporary.back(), '\\');
    // The trailing backslash is stripped before the folder test, so IsFolder is asked about the
    // bare folder name.
    EXPECT_TRUE(system_.IsFolder(temporary.substr(0, temporary.size() - 1)));
}

TEST_F(Win32CommandLineSystemTest, FilesAreWrittenReadAndDeleted)
{
    const std::string path = Path("zorva32w.dbg");
    EXPECT_FALSE(system_.Exists(path));
    std::string bytes;
    EXPECT_FALSE(system_.ReadWholeFile(path, &bytes));

    // The first text is longer than the second. If the second write did not truncate the file, the
    // tail of the first text would survive and the read would not equal "C:\b.exe".
    ASSERT_TRUE(system_.RewriteFile(path, "C:\\a much longer first name.exe"));
    ASSERT_TRUE(system_.RewriteFile(path, "C:\\b.exe"));
    EXPECT_TRUE(system_.Exists(path));
    EXPECT_FALSE(system_.IsFolder(path));
    ASSERT_TRUE(system_.ReadWholeFile(path, &bytes));
    EXPECT_EQ(bytes, "C:\\b.exe");  // the file was opened anew, not appended to

    EXPECT_TRUE(system_.IsFolder(folder_));
    EXPECT_TRUE(system_.RemoveFile(path));
    EXPECT_FALSE(system_.Exists(path));
    // Removing a file that is already gone reports failure rather than success.
    EXPECT_FALSE(system_.RemoveFile(path));
}

TEST_F(Win32CommandLineSystemTest, ListFileOnDiskGivesObjectsAndIsDeleted)
{
    const std::string path = Path("objects.lst");
    // Of the four lines, the "?boot" line is not an object but switches boot sector testing on
    // (TestBootSectors goes from 0 to 1), and the empty line is skipped, leaving two objects.
    ASSERT_TRUE(system_.RewriteFile(path, "C:\\one\r\n?boot\r\n\r\nC:\\two\r\n"));
    ZorvaMainSettings scan;
    scan.TestBootSectors = 0;
    std::vector<std::string> objects;
    ASSERT_TRUE(ReadObjectListFile(system_, path, false, scan,
                                   [&objects](const std::string& object) { objects.push_back(object); }));
    EXPECT_EQ(objects, (std::vector<std::string>{"C:\\one", "C:\\two"}));
    EXPECT_EQ(scan.TestBootSectors, 1);
    // The check calls the Win32 API directly rather than the system under test, so a wrong Exists
    // cannot hide a list file that was not deleted.
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Win32CommandLineSystemTest, ObjectFileInTheTemporaryFolderIsTakenAndDeleted)
{
    // Only the bare name goes into the flags, and TakeObjectFile finds it in the temporary folder.
    // The file lies outside folder_, so it is registered in created_ by hand for cleanup.
    const std::string name = "zv_cdo_" + std::to_string(GetCurrentProcessId()) + ".txt";
    const std::string path = system_.TemporaryFolder() + name;
    created_.push_back(path);
    ASSERT_TRUE(system_.RewriteFile(path, "C:\\x\r\nC:\\y"));
    CommandLineRunFlags flags;
    flags.objectFileName = name;
    std::vector<std::string> objects;
    // The last line has no line break and still counts, giving 2.
    EXPECT_EQ(TakeObjectFile(system_, flags, [&objects](const std::string& object) { objects.push_back(object); }), 2);
    EXPECT_EQ(objects, (std::vector<std::string>{"C:\\x", "C:\\y"}));
    EXPECT_FALSE(system_.Exists(path));
}

TEST_F(Win32CommandLineSystemTest, ClockGivesACalendarDate)
{
    const LocalDateTime now = system_.Now();
    // The clock is real, so only loose calendar bounds can be checked.
    EXPECT_GE(now.year, 2000);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
}

TEST_F(Win32CommandLineSystemTest, MissingProgramAndDocumentFail)
{
    // Neither file was ever created in folder_, so both calls must report failure.
    EXPECT_FALSE(system_.StartProgram(folder_ + "\\zorvaupw.exe", "/GO"));
    EXPECT_FALSE(system_.OpenWithShell(folder_ + "\\en-scan.chm"));
}

}  // namespace
}  // namespace zorva::config
