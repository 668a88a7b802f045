// tests/system/hosts/hosts_files_win32_test.cpp
// The check and the restore on real files under Wine, in a folder of the
// test's making: a stand-in HOSTS file and a stand-in quarantine folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/folder_files_win32.h"
#include "support/recording_sink.h"
#include "system/hosts/hosts_check.h"
#include "system/hosts/hosts_files_win32.h"
#include "system/hosts/hosts_limits.h"
#include "system/hosts/hosts_restore.h"

namespace zorva::hosts {
namespace {

using zorva::test::FileNamesIn;
using zorva::test::ReadAll;
using zorva::test::RemoveTree;
using zorva::test::WriteAll;

// Besides localhost, this text holds one more active entry, so the check counts it as changed.
constexpr char kChanged[] = "# sample\r\n127.0.0.1 localhost\r\n10.9.8.7 www.bank.example\r\n";
// Under 5.1, the default text ends with the IPv4 localhost entry only.
constexpr WindowsVersion kXp{5, 1};

// Each test works in its own folder under the temporary path, named by process id and test name,
// so tests and runs never share files. The quarantine folder is not created here, so the restore
// has to make it.
class HostsFilesWin32 : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        root = std::string(temp) + "zorva_hosts_" + std::to_string(GetCurrentProcessId()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        etc = root + "\\etc";
        hosts = etc + "\\hosts";
        quarantine = root + "\\quarantine";
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(etc.c_str(), nullptr));
    }
    // Removes the whole tree, including the quarantine folder and anything the restore wrote
    // there.
    void TearDown() override { RemoveTree(root); }

    // Sorting makes the comparison independent of the order in which FileNamesIn lists the names.
    std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root;
    std::string etc;
    std::string hosts;
    std::string quarantine;
    Win32HostsFiles files;
    // The tests read what the check and the restore logged from `sink.log`.
    zorva::test::RecordingSink sink;
};

// Each case rewrites the same file. After the file is deleted, an absent file counts as not
// modified.
TEST_F(HostsFilesWin32, RealFilesAreJudgedLineByLineWhateverTheirLineEnds)
{
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    };
    const Case cases[] = {
        {"mixed line ends", "# a\r\n127.0.0.1 localhost\n::1 localhost\r# b", kHostsNotModified},
        {"an entry after a lone CR", "# a\r10.9.8.7 www.bank.example", kHostsModified},
        {"NUL in an entry", std::string("127.0.0.1 localhost\0x.example\r\n", 31), kHostsModified},
        {"trailing comment", "127.0.0.1 localhost # loopback\r\n", kHostsNotModified},
    };
    for (const Case& c : cases) {
        WriteAll(hosts, c.bytes);
        EXPECT_EQ(TestHostsFile(hosts, files), c.expected) << c.what;
    }
    DeleteFileA(hosts.c_str());
    EXPECT_EQ(TestHostsFile(hosts, files), kHostsNotModified) << "absent";
}

TEST_F(HostsFilesWin32, AHundredMegabyteFileIsModifiedAndOnlyItsHeadIsRead)
{
    // The file is made long by moving its end, so nothing is written.
    WriteAll(hosts, "# only comments so far\r\n127.0.0.1 localhost\r\n");
    // Opening the file without sharing and moving its end makes it 100 MiB long without writing
    // the bytes in between.
    HANDLE file = CreateFileA(hosts.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    end.QuadPart = 100ll * 1024 * 1024;
    ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);

    std::string head;
    // A limit one byte past the bound gives back exactly that many bytes, not the whole file.
    ASSERT_TRUE(files.ReadHead(hosts, kMaxJudgedHostsLength + 1, &head));
    EXPECT_EQ(head.size(), kMaxJudgedHostsLength + 1);
    EXPECT_EQ(TestHostsFile(hosts, files), kHostsModified);
}

// In each description line, the quarantine name is padded to 13 characters and followed by the
// original path. The second restore finds "hosts" taken and uses "hosts__0", and its line is
// appended after the first one.
TEST_F(HostsFilesWin32, EachRestoreKeepsTheOldFileUnderANewNameWithADescriptionLine)
{
    WriteAll(hosts, kChanged);
    ASSERT_EQ(RestoreHostsFile(hosts, quarantine, kXp, files), kHostsRestored) << sink.log;
    EXPECT_EQ(ReadAll(quarantine + "\\hosts"), kChanged);
    EXPECT_EQ(ReadAll(hosts), DefaultHostsText(kXp));
    EXPECT_EQ(ReadAll(quarantine + "\\descript.ion"), "hosts        " + hosts + "\n");
    EXPECT_EQ(sink.log, hosts + " - moved\n");

    const std::string second = "10.1.1.1 update.example\r\n";
    WriteAll(hosts, second);
    ASSERT_EQ(RestoreHostsFile(hosts, quarantine, kXp, files), kHostsRestored) << sink.log;
    EXPECT_EQ(ReadAll(quarantine + "\\hosts"), kChanged);
    EXPECT_EQ(ReadAll(quarantine + "\\hosts__0"), second);
    EXPECT_EQ(ReadAll(quarantine + "\\descript.ion"), "hosts        " + hosts + "\nhosts__0     " + hosts + "\n");
    EXPECT_EQ(Sorted(FileNamesIn(quarantine)), (std::vector<std::string>{"descript.ion", "hosts", "hosts__0"}));
    // Only the new HOSTS file is left in etc, so the replacement leaves no stray file behind.
    EXPECT_EQ(FileNamesIn(etc), std::vector<std::string>{"hosts"}) << "the new file took the old one's place";
}

// Each pass rewrites the changed text, so every version restores over a fresh change, and the
// quarantine folder fills with numbered copies.
TEST_F(HostsFilesWin32, TheNewFileHasTheEntriesOfTheWindowsVersion)
{
    const WindowsVersion versions[] = {{5, 0}, {5, 2}, {6, 0}, {6, 1}, {10, 0}};
    for (const WindowsVersion& version : versions) {
        WriteAll(hosts, kChanged);
        ASSERT_EQ(RestoreHostsFile(hosts, quarantine, version, files), kHostsRestored) << sink.log;
        const std::string text = ReadAll(hosts);
        const std::string name = std::to_string(version.major) + "." + std::to_string(version.minor);
        const std::string created = "# This HOSTS file created by Zorva Scanner for Windows\r\n\r\n";
        const size_t entries = text.find(created);
        ASSERT_NE(entries, std::string::npos) << name;
        const std::string tail = text.substr(entries + created.size());
        // 5.x gets IPv4, 6.0 gets both entries, a minor version of 1 or more gets both commented
        // out, and 10.0 gets none.
        if (version.major == 5)
            EXPECT_EQ(tail, "\t127.0.0.1\t\tlocalhost\r\n") << name;
        else if (version.major == 6 && version.minor == 0)
            EXPECT_EQ(tail, "\t127.0.0.1\t\tlocalhost\r\n\t::1\t\tlocalhost\r\n") << name;
        else if (version.minor >= 1)
            EXPECT_EQ(tail, "#\t127.0.0.1\t\tlocalhost\r\n#\t::1\t\tlocalhost\r\n") << name;
        else
            EXPECT_EQ(tail, "") << name;
    }
}

// The read-only check comes before any copy. The file, its attribute and the quarantine folder are
// all left as they were.
TEST_F(HostsFilesWin32, AReadOnlyHostsFileIsLeftAsItIsWithALogLine)
{
    WriteAll(hosts, kChanged);
    ASSERT_TRUE(SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_EQ(RestoreHostsFile(hosts, quarantine, kXp, files), kHostsNotRestored);
    EXPECT_EQ(sink.log, hosts + " - read-only, left unchanged\n");
    EXPECT_EQ(ReadAll(hosts), kChanged);
    EXPECT_NE(GetFileAttributesA(hosts.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_TRUE(FileNamesIn(quarantine).empty()) << "nothing was copied";
    EXPECT_EQ(FileNamesIn(etc), std::vector<std::string>{"hosts"});
}

// The real copy, after which the copy is changed, as a disk that loses a
// write would: the comparison must catch it.
class AlteringCopyFiles : public Win32HostsFiles {
public:
    // Runs the real copy, then flips bit 0x20 of the middle byte and still reports success, so
    // only the content comparison can notice.
    bool CopyToNewFile(const std::string& source, const std::string& target) override
    {
        if (!Win32HostsFiles::CopyToNewFile(source, target))
            return false;
        std::string bytes = ReadAll(target);
        bytes[bytes.size() / 2] ^= 0x20;
        WriteAll(target, bytes);
        return true;
    }
};

// A copy that differs is removed, and the HOSTS file is not replaced.
TEST_F(HostsFilesWin32, ACopyThatDiffersLeavesTheHostsFileAndRemovesTheCopy)
{
    WriteAll(hosts, kChanged);
    AlteringCopyFiles altering;
    EXPECT_EQ(RestoreHostsFile(hosts, quarantine, kXp, altering), kHostsNotRestored);
    EXPECT_EQ(sink.log, hosts + " - the copy in the quarantine folder differs, left unchanged\n");
    EXPECT_EQ(ReadAll(hosts), kChanged);
    EXPECT_TRUE(FileNamesIn(quarantine).empty());
}

TEST_F(HostsFilesWin32, AHostsFileAnotherProgramHoldsWithoutSharingIsNotTouched)
{
    WriteAll(hosts, kChanged);
    // A share mode of 0 holds the file exclusively, so the restore's own open of it fails.
    HANDLE held = CreateFileA(hosts.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const int result = RestoreHostsFile(hosts, quarantine, kXp, files);
    // The handle is closed before the checks, because ReadAll could not open the file while it is
    // held.
    CloseHandle(held);

    EXPECT_EQ(result, kHostsNotRestored);
    // The copy's own line first, then the restore's.
    EXPECT_NE(sink.log.find("Error open file, error_code="), std::string::npos) << sink.log;
    EXPECT_NE(sink.log.find(hosts + " - cannot copy to the quarantine folder, left unchanged\n"), std::string::npos)
        << sink.log;
    EXPECT_EQ(ReadAll(hosts), kChanged);
    EXPECT_TRUE(FileNamesIn(quarantine).empty());
}

// A file standing at the quarantine path makes folder creation fail, which stops the restore
// before anything is copied. The file at that path keeps its bytes.
TEST_F(HostsFilesWin32, AQuarantinePathThatIsAFileStopsTheRestore)
{
    WriteAll(hosts, kChanged);
    WriteAll(quarantine, "a file, not a folder");
    EXPECT_EQ(RestoreHostsFile(hosts, quarantine, kXp, files), kHostsNotRestored);
    EXPECT_EQ(sink.log, quarantine + " - cannot create folder\n");
    EXPECT_EQ(ReadAll(hosts), kChanged);
    EXPECT_EQ(ReadAll(quarantine), "a file, not a folder");
}

}  // namespace
}  // namespace zorva::hosts
