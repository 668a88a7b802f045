// tests/report/log_win32_test.cpp
// The log on the real platform (under Wine in CI): the file with its folders
// and CR LF line ends, the run header's real names, the OEM code page, the
// documents-folder fallback, a log path that is a folder, the size limit and
// concurrent writers.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "support/folder_files_win32.h"
#include "report/fake_log_platform.h"
#include "report/log_file.h"
#include "report/log_platform_win32.h"

namespace zorva::report {
namespace {

using test::ReadAll;
using test::RemoveTree;
using test::WriteAll;

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using test::FileNamesIn;

class LogWin32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        // GetTempPathA returns the path with a trailing backslash, so the folder name is appended
        // straight after it.
        GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "zorva-log-test-" + std::to_string(GetCurrentProcessId());
        // A folder left by an earlier run with the same process id is removed first, because
        // CreateDirectoryA fails on a folder that already exists.
        RemoveTree(folder);
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        // Folders a and b do not exist yet, so opening the log must create them; the fallback path
        // sits in a separate folder so a test can tell which path was used.
        settings.options.fileName = folder + "\\a\\b\\zorva32w.log";
        settings.options.defaultFileName = folder + "\\fallback\\zorva32w.log";
    }
    void TearDown() override { RemoveTree(folder); }

    // The prompt routine records each box's text in boxes and answers IDOK, so no dialog appears
    // and a test can count the prompts.
    std::unique_ptr<CLogFile> MakeLog()
    {
        auto log = std::make_unique<CLogFile>(platform, settings);
        // The program folder and command line feed the run header; the header test checks the
        // quoted program path followed by /GO.
        log->SetProgramFolder(folder + "\\");
        log->SetCommandLine("C:\\prog\\zorva32w.exe", {"/GO"});
        log->SetPromptRoutine([this](const PromptBox& box) {
            boxes.push_back(box.text);
            return IDOK;
        });
        return log;
    }

    std::string folder;
    Win32LogPlatform platform;
    test::FakeLogSettings settings;
    std::vector<std::string> boxes;
};

// Computer and user names are read here through the same API calls, so the bracketed pair in the
// header can be matched on any machine.
TEST_F(LogWin32Test, WritesTheHeaderAndCrLfLinesIntoNewFolders)
{
    auto log = MakeLog();
    log->WriteText("Engine version: 5.00\n");
    log->Close();

    char computer[MAX_COMPUTERNAME_LENGTH + 1];
    // The size goes in as the buffer length in characters and comes back as the name's length;
    // with char the two are the same.
    DWORD computerLength = sizeof computer;
    ASSERT_TRUE(GetComputerNameA(computer, &computerLength));
    char user[257];
    DWORD userLength = sizeof user;
    ASSERT_TRUE(GetUserNameA(user, &userLength));

    const std::string text = ReadAll(settings.options.fileName);
    EXPECT_THAT(text,
                StartsWith("\r\n" + std::string(77, '=') + "\r\nZorva Scanner for Windows v5.00.9 (5.00.9.11160)\r\n"));
    EXPECT_THAT(text, HasSubstr(std::string(" [") + computer + "][" + user + "]\r\n"));
    EXPECT_THAT(text, HasSubstr("Command line: \"C:\\prog\\zorva32w.exe\" /GO\r\n"));
    EXPECT_THAT(text, HasSubstr("Operating system: Windows "));
    EXPECT_THAT(text, HasSubstr(" (Build "));
    // The text must end with the closing rule and then the written line, so the header comes
    // before the first text and its single LF becomes CR LF.
    EXPECT_THAT(text, EndsWith(std::string(77, '=') + "\r\nEngine version: 5.00\r\n"));
    EXPECT_EQ(log->FilePath(), settings.options.fileName);
    // When the configured path opens, no prompt is shown.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LogWin32Test, OemFormatWritesTheOemFormOfAnAnsiCharacter)
{
    // e acute is 0xE9 in code page 1252 and 0x82 in 437 and 850.
    ASSERT_EQ(GetACP(), 1252u);
    // These asserts stop the test on any other code pages, where the byte pair below would not
    // hold.
    ASSERT_TRUE(GetOEMCP() == 437u || GetOEMCP() == 850u);
    settings.options.oem = true;
    auto log = MakeLog();
    log->WriteText("caf\xE9\n");
    log->Close();
    EXPECT_THAT(ReadAll(settings.options.fileName), EndsWith("caf\x82\r\n"));
}

// The file name uses a variable the test expects to be undefined; the log then goes to
// Zorvalab\Zorva32W.log under the documents folder, not to the settings' default name.
TEST_F(LogWin32Test, UndefinedVariableSendsTheLogToTheDocumentsFolder)
{
    char documents[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE));
    const std::string zorvalab = std::string(documents) + "\\Zorvalab";
    const std::string expected = zorvalab + "\\Zorva32W.log";
    // Recorded before the run, so the cleanup removes Zorvalab only if this test created it and
    // leaves the user's folder as it was found.
    const bool folderExisted = GetFileAttributesA(zorvalab.c_str()) != INVALID_FILE_ATTRIBUTES;
    DeleteFileA(expected.c_str());

    settings.options.fileName = "%ZORVA_LOG_TEST_UNDEFINED%\\run.log";
    auto log = MakeLog();
    log->WriteText("to the documents\n");
    log->Close();

    EXPECT_EQ(log->FilePath(), expected);
    EXPECT_THAT(ReadAll(expected), EndsWith("to the documents\r\n"));
    DeleteFileA(expected.c_str());
    if (!folderExisted)
        RemoveDirectoryA(zorvalab.c_str());
}

// A log path that names an existing folder gives exactly one prompt and a switch to the default
// path, and settings.fileName is rewritten to that default.
TEST_F(LogWin32Test, PathToAFolderFallsBackToTheDefaultLog)
{
    settings.options.fileName = folder;
    auto log = MakeLog();
    log->WriteText("x\n");
    log->Close();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "\r\nPath to log-file points to folder.\r\nPlease, change log-file name setting.");
    EXPECT_EQ(log->FilePath(), folder + "\\fallback\\zorva32w.log");
    EXPECT_THAT(ReadAll(folder + "\\fallback\\zorva32w.log"), EndsWith("x\r\n"));
    EXPECT_EQ(settings.options.fileName, folder + "\\fallback\\zorva32w.log");
}

// When both paths are folders, two writes still give only two boxes, one per path, so the failed
// open is not retried and re-prompted on each write.
TEST_F(LogWin32Test, NeitherPathOpensThenOneReportEachAndNothingMore)
{
    settings.options.fileName = folder;
    settings.options.defaultFileName = folder;
    auto log = MakeLog();
    log->WriteText("x\n");
    log->WriteText("y\n");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_THAT(boxes[1],
                HasSubstr("\r\nDefault path to log-file points to folder.\r\nPlease, check folder: " + folder));
    EXPECT_TRUE(log->OpenFailed());
}

TEST_F(LogWin32Test, LimitCutsA5000ByteLogToTheLastKilobyteFromAWholeLine)
{
    const std::string path = folder + "\\limited.log";
    std::string old;
    for (int i = 0; old.size() < 5000; ++i)
        old += "old line " + std::to_string(i) + "\r\n";
    // The cut falls partway through a line, so the old file ends without a line end.
    old.resize(5000);
    WriteAll(path, old);
    settings.options.fileName = path;
    settings.options.maxSizeKb = 1;
    auto log = MakeLog();
    // With a 1 KB limit, the tail kept is at most 1024 bytes and begins right after a line feed.
    // For example, the 1024-byte cut point at offset 3976 may fall mid-line, and then the kept
    // part starts at the next line and is shorter.
    log->ApplyStartupLogOptions();
    log->WriteText("new\n");
    log->Close();

    const std::string text = ReadAll(path);
    // Everything before the first CR LF and rule is what survived the cut; the new header follows
    // it.
    const size_t header = text.find("\r\n" + std::string(77, '='));
    ASSERT_NE(header, std::string::npos);
    const std::string kept = text.substr(0, header);
    EXPECT_LE(kept.size(), 1024u);
    EXPECT_GT(kept.size(), 0u);
    EXPECT_EQ(old.substr(old.size() - kept.size()), kept);
    // The byte just before the kept tail must be '\n', which proves the tail starts at the
    // beginning of a line.
    EXPECT_EQ(old[old.size() - kept.size() - 1], '\n');
}

// Rewrite must replace the content whole: on success only cut.log remains, and on failure the old
// content stays and no extra file is left.
TEST_F(LogWin32Test, TheCutLogReplacesTheOldOneWholeOrNotAtAll)
{
    const std::string path = folder + "\\cut.log";
    const std::string old(3000, 'x');
    WriteAll(path, old);
    ASSERT_TRUE(platform.Rewrite(path, "tail\r\n"));
    EXPECT_EQ(ReadAll(path), "tail\r\n");
    EXPECT_EQ(FileNamesIn(folder), std::vector<std::string>{"cut.log"});  // no temporary file is left

    // Another program holds the log without letting it be replaced: the
    // rewrite fails and the log stays as it was.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(platform.Rewrite(path, "other\r\n"));
    CloseHandle(held);
    EXPECT_EQ(ReadAll(path), "tail\r\n");
    EXPECT_EQ(FileNamesIn(folder), std::vector<std::string>{"cut.log"});
}

// With overwrite set, ApplyStartupLogOptions empties the old log, so the file starts directly with
// this run's header.
TEST_F(LogWin32Test, OverwriteEmptiesTheLogOfTheLastRun)
{
    const std::string path = folder + "\\overwrite.log";
    WriteAll(path, "last run\r\n");
    settings.options.fileName = path;
    settings.options.overwrite = true;
    auto log = MakeLog();
    log->ApplyStartupLogOptions();
    log->WriteText("this run\n");
    log->Close();
    const std::string text = ReadAll(path);
    EXPECT_THAT(text, StartsWith("\r\n" + std::string(77, '=')));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("last run")));
}

// Two threads share one log; each line must come out whole, and each thread's lines must keep
// their order.
TEST_F(LogWin32Test, TwoThreadsWriteWholeLinesToTheFile)
{
    constexpr int kLines = 10000;
    auto log = MakeLog();
    auto writer = [&log](char tag) {
        for (int i = 0; i < kLines; ++i)
            log->WriteFormat("%c line %05d\n", tag, i);
    };
    std::thread a(writer, 'A');
    std::thread b(writer, 'B');
    a.join();
    b.join();
    log->Close();

    std::string text = ReadAll(settings.options.fileName);
    // rfind finds the rule that closes the header; the 79 skipped bytes are the 77 '=' plus CR LF,
    // so only the threads' lines remain.
    text = text.substr(text.rfind(std::string(77, '=') + "\r\n") + 79);
    std::istringstream lines(text);
    std::string line;
    int next[2] = {0, 0};
    int count = 0;
    // getline splits on LF, so each line keeps its CR, and the expected text ends in "\r".
    while (std::getline(lines, line)) {
        ASSERT_TRUE(!line.empty() && (line[0] == 'A' || line[0] == 'B')) << line;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%c line %05d\r", line[0], next[line[0] - 'A']++);
        ASSERT_EQ(line, expected);
        ++count;
    }
    // The total shows that no line was lost or merged with another.
    EXPECT_EQ(count, 2 * kLines);
}

}  // namespace
}  // namespace zorva::report
