// tests/core/actions/action_files_win32_test.cpp
// The actions' file system on the real platform: a path that comes to name
// another file is told apart, a copy never replaces what is there.
#include "core/actions/action_files_win32.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace zorva::actions {
namespace {

// Runs against the real file system in a folder under the temp path named with the process id, so
// concurrent runs of the binary get separate folders. TearDown deletes each name a test may create
// before removing the folder.
class Win32Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        folder = std::string(temp) + "zorva_action_files_" + std::to_string(GetCurrentProcessId());
        // The result is not checked, so a folder left by an earlier run with the same id is
        // reused.
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const char* name : {"a.exe", "b.exe", "copy.exe", "descript.ion"})
            DeleteFileA((folder + "\\" + name).c_str());
        RemoveDirectoryA(folder.c_str());
    }
    void Write(const std::string& name, const std::string& text)
    {
        // Binary mode writes the text byte for byte, so any carriage return seen later comes from
        // the code under test, not from the stream.
        std::ofstream(folder + "\\" + name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name)
    {
        std::ifstream in(folder + "\\" + name, std::ios::binary);
        // Reads the whole file. A missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string folder;
    Win32ActionFiles files;
};

TEST_F(Win32Files, APathThatNowNamesAnotherFileHasAnotherIdentity)
{
    Write("a.exe", "scanned");
    Write("b.exe", "decoy");
    FileIdentity scanned;
    FileIdentity same;
    ASSERT_TRUE(files.Identify(folder + "\\a.exe", &scanned));
    ASSERT_TRUE(files.Identify(folder + "\\a.exe", &same));
    EXPECT_TRUE(SameFile(scanned, same));

    // Opening by handle must yield the same identity as identifying by path.
    HANDLE open =
        CreateFileA((folder + "\\a.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    FileIdentity byHandle;
    EXPECT_TRUE(files.IdentifyOpenFile(open, &byHandle));
    CloseHandle(open);
    EXPECT_TRUE(SameFile(scanned, byHandle));

    // The decoy takes the scanned file's name.
    ASSERT_TRUE(files.Delete(folder + "\\a.exe"));
    EXPECT_FALSE(files.Exists(folder + "\\a.exe"));
    // The decoy now sits under the scanned file's name, yet its identity must differ.
    ASSERT_TRUE(MoveFileA((folder + "\\b.exe").c_str(), (folder + "\\a.exe").c_str()));
    FileIdentity now;
    ASSERT_TRUE(files.Identify(folder + "\\a.exe", &now));
    EXPECT_FALSE(SameFile(scanned, now));
}

TEST_F(Win32Files, CopiesAndRenamesNeverReplaceAnExistingFile)
{
    Write("a.exe", "infected");
    Write("copy.exe", "kept");
    // An existing target makes both copy and rename fail and keeps its content.
    EXPECT_EQ(files.CopyToNewFile(folder + "\\a.exe", folder + "\\copy.exe"), CopyResult::kFailed);
    EXPECT_EQ(Read("copy.exe"), "kept");
    EXPECT_FALSE(files.Rename(folder + "\\a.exe", folder + "\\copy.exe"));
    EXPECT_EQ(Read("copy.exe"), "kept");
    // A missing source is reported apart from other failures and leaves no target behind.
    EXPECT_EQ(files.CopyToNewFile(folder + "\\missing.exe", folder + "\\b.exe"), CopyResult::kSourceMissing);
    EXPECT_FALSE(files.Exists(folder + "\\b.exe"));

    EXPECT_EQ(files.CopyToNewFile(folder + "\\a.exe", folder + "\\b.exe"), CopyResult::kCopied);
    EXPECT_EQ(Read("b.exe"), "infected");
}

TEST_F(Win32Files, TheDescriptionFileIsAppendedAsText)
{
    ASSERT_TRUE(files.AppendText(folder + "\\descript.ion", "a.exe        C:\\a.exe\n"));
    ASSERT_TRUE(files.AppendText(folder + "\\descript.ion", "b.exe        C:\\b.exe\n"));
    // Each line feed appended is stored as a carriage return and line feed pair.
    EXPECT_EQ(Read("descript.ion"), "a.exe        C:\\a.exe\r\nb.exe        C:\\b.exe\r\n");
}

TEST_F(Win32Files, AnAccessTimeWrittenIsTheOneReadBack)
{
    Write("a.exe", "infected");
    const uint64_t newYear2020 = 132223104000000000ull;  // 2020-01-01, in 100-ns units since 1601
    ASSERT_TRUE(files.WriteAccessTime(folder + "\\a.exe", newYear2020));
    uint64_t read = 0;
    ASSERT_TRUE(files.ReadAccessTime(folder + "\\a.exe", &read));
    EXPECT_EQ(read, newYear2020);
    // A missing file reports failure instead of a time.
    EXPECT_FALSE(files.ReadAccessTime(folder + "\\missing.exe", &read));
}

}  // namespace
}  // namespace zorva::actions
