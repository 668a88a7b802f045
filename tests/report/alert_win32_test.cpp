// tests/report/alert_win32_test.cpp
// The alert writer on the real file system (under Wine in CI): a relative
// AlertPath with missing folders, distinct names for quick alerts, no
// temporary file left, an existing file never replaced, and the Win32 steps
// themselves (create-new, rename without replacing).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "report/alert_file_system_win32.h"
#include "report/alert_writer.h"
#include "support/folder_files_win32.h"

namespace zorva::report {
namespace {

using test::ReadAll;
using test::RemoveTree;
using test::WriteAll;

using test::FileNamesIn;

// Tests an AlertWriter running over the Win32AlertFileSystem, inside a folder under the system
// temp path that SetUp creates empty and TearDown deletes. The fixture takes the writer's random
// draws from the randoms queue first and then from a tick-based source, so a test can force name
// collisions. Each test writes alerts and then reads the real folder back with FileNamesIn and
// ReadAll. The last test calls the CreateNew and RenameNew steps directly.
bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

DetectionRecord Detection(const std::string& object)
{
    DetectionRecord record;
    record.objectKind = kAlertObjectFile;
    record.objectName = object;
    record.detectionKind = 1;
    record.virusName = "EICAR-Test-File";
    record.action = 1;
    record.resultFlags = 0x1;
    return record;
}

class AlertWin32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GetTempPathA returns the folder with a trailing backslash, so the name is appended
        // directly; the process id keeps test processes that run at the same time in separate
        // folders.
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        base = std::string(temp) + "zorva-alert-test-" + std::to_string(GetCurrentProcessId());
        // Clears anything an aborted earlier run with the same process id left behind, because
        // CreateDirectoryA fails when the folder already exists.
        RemoveTree(base);
        ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr));
        // The trailing backslash marks a folder, and the relative alertPath is completed against
        // it, so alerts land under base\alerts\incoming.
        writer.SetProgramFolder(base + "\\");
    }
    void TearDown() override { RemoveTree(base); }

    // Hands out queued numbers in order, so a test can make names collide, and falls back to
    // systemRandom once the queue is empty.
    uint32_t NextRandom()
    {
        if (randoms.empty())
            return systemRandom();
        const uint32_t next = randoms.front();
        randoms.pop_front();
        return next;
    }

    std::string base;
    std::string alertPath = "alerts\\incoming";
    std::deque<uint32_t> randoms;
    // The tick count alone can repeat within one tick, so adding the growing draw count makes
    // back-to-back draws differ.
    std::function<uint32_t()> systemRandom = [this] { return static_cast<uint32_t>(GetTickCount()) + ++drawn; };
    uint32_t drawn = 0;
    Win32AlertFileSystem files;
    // Must be declared after files, alertPath and randoms: it holds a reference to files, and its
    // callbacks read the other two on each alert. The third callback is left empty.
    AlertWriter writer{files, {[this] { return alertPath; }, [this] { return NextRandom(); }, {}}};
};

TEST_F(AlertWin32Test, ARelativePathLandsBesideTheProgramInFoldersMadeForIt)
{
    const std::string folder = base + "\\alerts\\incoming";
    // Neither folder exists yet, so a pass shows that the writer creates both levels.
    ASSERT_FALSE(IsFolder(base + "\\alerts"));
    ASSERT_EQ(writer.WriteAlert(kAlertDetection, Detection("C:\\data\\eicar.com")), 0);
    ASSERT_TRUE(IsFolder(folder));
    const std::vector<std::string> names = FileNamesIn(folder);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex("alr[0-9a-f]{5}\\.alr"))) << names[0];
    const std::string text = ReadAll(folder + "\\" + names[0]);
    EXPECT_EQ(text.rfind("[Alert]\nApplication=ZorvaGUI\nTime=", 0), 0u) << text;
    EXPECT_NE(text.find("\nObject=C:\\data\\eicar.com\nType=infected\nInfector=EICAR-Test-File\n"
                        "Action=report\nActionResult=reported\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << "lines end with LF alone";
}

TEST_F(AlertWin32Test, QuickAlertsGetDistinctNamesAndNoTemporaryFileRemains)
{
    // The same random numbers for both alerts, drawn in the same second.
    randoms = {0x5, 0x5, 0x5, 0x5};
    // Both detections draw 0x5 for their temporary and final names. The second alert finds
    // alr00005.alr taken, and its retry draws from the tick source because the queue is then
    // empty.
    ASSERT_EQ(writer.WriteAlert(kAlertDetection, Detection("C:\\a.com")), 0);
    ASSERT_EQ(writer.WriteAlert(kAlertDetection, Detection("C:\\b.com")), 0);
    // Statistics alerts take the prefix sta and draw all their numbers from the tick source.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(writer.WriteAlert(kAlertStatistics, zorva::Statistics()), 0);
    std::vector<std::string> names = FileNamesIn(base + "\\alerts\\incoming");
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "alr00005.alr");
    EXPECT_TRUE(std::regex_match(names[1], std::regex("alr[0-9a-f]{5}\\.alr"))) << names[1];
    EXPECT_NE(names[1], names[0]);
    for (size_t i = 2; i < names.size(); ++i)
        EXPECT_TRUE(std::regex_match(names[i], std::regex("sta[0-9a-f]{5}\\.alr"))) << names[i];
    EXPECT_NE(ReadAll(base + "\\alerts\\incoming\\" + names[0]).find("C:\\a.com"), std::string::npos);
    EXPECT_NE(ReadAll(base + "\\alerts\\incoming\\" + names[1]).find("C:\\b.com"), std::string::npos);
}

TEST_F(AlertWin32Test, AnExistingFileIsNotOverwritten)
{
    // An absolute path is used as it stands, with no program folder in front of it.
    alertPath = base + "\\drop";
    ASSERT_TRUE(CreateDirectoryA(alertPath.c_str(), nullptr));
    WriteAll(alertPath + "\\ver00001.alr", "not collected yet");
    WriteAll(alertPath + "\\~ver00002.tmp", "someone else's");
    // Temporary name 2 is taken, 3 is free; final name 1 is taken, 4 is free.
    randoms = {0x2, 0x3, 0x1, 0x4};
    VersionAlertData version;
    version.enginePath = "C:\\z\\zorva32.dll";
    ASSERT_EQ(writer.WriteAlert(kAlertVersion, version), 0);
    EXPECT_EQ(ReadAll(alertPath + "\\ver00001.alr"), "not collected yet");
    EXPECT_EQ(ReadAll(alertPath + "\\~ver00002.tmp"), "someone else's");
    EXPECT_EQ(ReadAll(alertPath + "\\ver00004.alr"), VersionAlertText(version));
    std::vector<std::string> names = FileNamesIn(alertPath);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ver00001.alr", "ver00004.alr", "~ver00002.tmp"}));
}

TEST_F(AlertWin32Test, WhenEveryNameIsTakenTheTemporaryFileIsRemoved)
{
    alertPath = base + "\\drop";
    ASSERT_TRUE(CreateDirectoryA(alertPath.c_str(), nullptr));
    WriteAll(alertPath + "\\sta00001.alr", "old");
    // One draw gives the temporary name ~sta00009.tmp; every later final-name draw hits
    // sta00001.alr.
    randoms.push_back(0x9);
    for (int i = 0; i < 40; ++i)
        randoms.push_back(0x1);
    EXPECT_EQ(writer.WriteAlert(kAlertStatistics, zorva::Statistics()), -1);
    // Only the old file remains, so the writer removed its own temporary file when it gave up.
    EXPECT_EQ(FileNamesIn(alertPath), (std::vector<std::string>{"sta00001.alr"}));
    EXPECT_EQ(ReadAll(alertPath + "\\sta00001.alr"), "old");
}

TEST_F(AlertWin32Test, AFolderPathBlockedByAFileFails)
{
    // A file where the folder must go makes folder creation fail, and the file must stay
    // unchanged.
    WriteAll(base + "\\alerts", "a file where the folder should be");
    EXPECT_EQ(writer.WriteAlert(kAlertDetection, Detection("C:\\a.com")), -1);
    EXPECT_EQ(ReadAll(base + "\\alerts"), "a file where the folder should be");
}

TEST_F(AlertWin32Test, TheStepsNeitherReplaceNorLeavePartialFiles)
{
    const std::string a = base + "\\a.tmp";
    const std::string b = base + "\\b.alr";
    EXPECT_EQ(files.CreateNew(a, "first"), AlertFileStep::kDone);
    EXPECT_EQ(files.CreateNew(a, "second"), AlertFileStep::kNameTaken);
    EXPECT_EQ(ReadAll(a), "first");
    WriteAll(b, "kept");
    // RenameNew refuses an existing target and leaves both the source and the target as they were.
    EXPECT_EQ(files.RenameNew(a, b), AlertFileStep::kNameTaken);
    EXPECT_EQ(ReadAll(b), "kept");
    EXPECT_EQ(ReadAll(a), "first");
    EXPECT_EQ(files.RenameNew(a, base + "\\c.alr"), AlertFileStep::kDone);
    EXPECT_EQ(GetFileAttributesA(a.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadAll(base + "\\c.alr"), "first");
    // A missing parent folder or a missing source gives kFailed, not kNameTaken, so the writer
    // does not retry it under another name.
    EXPECT_EQ(files.CreateNew(base + "\\missing\\x.tmp", "x"), AlertFileStep::kFailed);
    EXPECT_EQ(files.RenameNew(base + "\\gone.tmp", base + "\\d.alr"), AlertFileStep::kFailed);
}

}  // namespace
}  // namespace zorva::report
