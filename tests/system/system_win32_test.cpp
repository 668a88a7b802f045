// tests/system/system_win32_test.cpp
// The real platform under Wine: MoveFileExA's pending operations in the
// registry, WinInit.Ini in a temporary Windows folder, the PagingFiles value,
// the file copy and the Copy: list.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/folder_files_win32.h"
#include "config/command_line/run_flags.h"
#include "util/file_copy.h"
#include "i18n/message_table.h"
#include "system/restart_operations.h"
#include "system/startup_services.h"
#include "tests/support/recording_sink.h"

namespace zorva {
namespace {

using test::ReadAll;
using test::RemoveTree;
using test::WriteAll;

// Runs restart scheduling, paging-file collection, the file copy and the Copy: list against the
// real Windows API under Wine. The registry helpers read and write REG_MULTI_SZ values under
// HKEY_LOCAL_MACHINE. PendingOperations takes a snapshot of PendingFileRenameOperations, so a test
// sees only the operations it added, and its destructor writes the old value back. The Folder
// fixture gives each test its own temporary folder and resets the run flags and the restart flag
// both before and after the test. Win9xInFolder passes every call to the default platform except
// the family and the Windows folder, so the 9x WinInit.Ini route runs inside the test folder.
constexpr char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr char kMemoryManagement[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";

bool Exists(const std::string& path)
{
    // Any file or folder with attributes counts as existing.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The strings of a REG_MULTI_SZ value; empty when absent.
std::vector<std::string> ReadMultiString(const char* keyPath, const char* value)
{
    std::vector<std::string> strings;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return strings;
    // The first query passes a null buffer to learn the size in bytes, and the second fills a
    // string of exactly that size.
    DWORD length = 0;
    DWORD type = 0;
    if (RegQueryValueExA(key, value, nullptr, &type, nullptr, &length) == ERROR_SUCCESS && length > 0) {
        std::string data(length, '\0');
        if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &length) == ERROR_SUCCESS) {
            // Each string, empty ones included: a deletion's target is "".
            size_t at = 0;
            while (at < length) {
                // The walk stops at a missing NUL or at an empty string in the last byte, which is
                // the list terminator. An empty string earlier in the data is kept. For example,
                // "a\0\0b\0\0" with length 6 gives "a", "" and "b".
                const size_t end = data.find('\0', at);
                if (end == std::string::npos || (end == at && end + 1 >= length))
                    break;
                strings.push_back(data.substr(at, end - at));
                at = end + 1;
            }
        }
    }
    // Reached on every path once the key has opened, so the key is always closed.
    RegCloseKey(key);
    return strings;
}

void WriteMultiString(const char* keyPath, const char* value, const std::vector<std::string>& strings)
{
    HKEY key = nullptr;
    // On failure, ASSERT_EQ returns from this void helper only, and the test goes on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // An empty list deletes the value, so restoring a snapshot that found no value leaves none
    // behind.
    if (strings.empty()) {
        RegDeleteValueA(key, value);
    } else {
        std::string data;
        for (const std::string& s : strings)
            data += s + '\0';
        // The extra NUL ends the list, as REG_MULTI_SZ requires.
        data += '\0';
        RegSetValueExA(key, value, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size()));
    }
    RegCloseKey(key);
}

class Folder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // The process id and the test name in the folder name keep concurrent runs and successive
        // tests apart.
        folder = std::string(temp) + "zorva_system_" + std::to_string(GetCurrentProcessId()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        // Reset here and again in TearDown, so flags set by an earlier test do not carry over into
        // this one.
        config::ResetRunFlags();
        restart::ResetRestartNeededFlag();
        ASSERT_TRUE(i18n::InitMessageTable());
    }
    void TearDown() override
    {
        RemoveTree(folder);
        config::ResetRunFlags();
        restart::ResetRestartNeededFlag();
    }
    std::string Path(const std::string& name) const { return folder + "\\" + name; }

    std::string folder;
};

// Pending operations of this test are taken out of the registry again, so the
// next start of the Wine server does not act on them.
class PendingOperations {
public:
    // The object must be built before ScheduleAtRestart, so that the snapshot holds only what was
    // there before the test.
    PendingOperations() : before_(ReadMultiString(kSessionManager, "PendingFileRenameOperations")) {}
    ~PendingOperations() { WriteMultiString(kSessionManager, "PendingFileRenameOperations", before_); }
    std::vector<std::string> Added() const
    {
        std::vector<std::string> now = ReadMultiString(kSessionManager, "PendingFileRenameOperations");
        // New operations are taken to be appended, so the first before_.size() strings are
        // dropped. For example, 2 strings before and 4 now returns the last 2. If the value has
        // shrunk, everything is returned.
        if (now.size() >= before_.size())
            now.erase(now.begin(), now.begin() + static_cast<long>(before_.size()));
        return now;
    }

private:
    std::vector<std::string> before_;
};

using RestartNt = Folder;

TEST_F(RestartNt, DeletionIsWrittenToThePendingOperations)
{
    const std::string file = Path("locked.exe");
    WriteAll(file, "x");
    PendingOperations pending;
    ASSERT_TRUE(restart::ScheduleAtRestart(file, ""));
    EXPECT_TRUE(restart::RestartNeededFlag());
    const std::vector<std::string> expected = {"\\??\\" + file, ""};
    EXPECT_EQ(pending.Added(), expected);
    EXPECT_TRUE(Exists(file)) << "nothing happens before the restart";
}

TEST_F(RestartNt, RenameOntoAnExistingNameMovesItAsideAndRenamesAtOnce)
{
    const std::string file = Path("a.exe");
    const std::string renamed = Path("a.exe.vir");
    WriteAll(file, "new");
    WriteAll(renamed, "old");
    PendingOperations pending;
    ASSERT_TRUE(restart::ScheduleAtRestart(file, renamed));
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(ReadAll(renamed), "new");
    // The file already holding the name is moved aside under .delete_on_reboot. Only the deletion
    // of that moved-aside file is left pending.
    EXPECT_EQ(ReadAll(renamed + ".delete_on_reboot"), "old");
    const std::vector<std::string> expected = {"\\??\\" + renamed + ".delete_on_reboot", ""};
    EXPECT_EQ(pending.Added(), expected);
    EXPECT_FALSE(restart::RestartNeededFlag()) << "the rename was done at once";
}

TEST_F(RestartNt, UnderGoTheFlagStaysClear)
{
    // With doNotAsk set, the two strings are still written but the restart flag stays clear.
    config::RunFlags().doNotAsk = true;
    const std::string file = Path("go.exe");
    WriteAll(file, "x");
    PendingOperations pending;
    ASSERT_TRUE(restart::ScheduleAtRestart(file, ""));
    EXPECT_EQ(pending.Added().size(), 2u);
    EXPECT_FALSE(restart::RestartNeededFlag());
}

// The 9x method on the real platform, with the family and the Windows folder
// replaced.
class Win9xInFolder : public restart::RestartPlatform {
public:
    explicit Win9xInFolder(std::string windows) : windows_(std::move(windows)) {}
    bool IsNtFamily() override { return false; }
    uint32_t DriveType(const std::string& root) override { return real_.DriveType(root); }
    bool MoveWithFlags(const std::string& existing, const std::string& newName, uint32_t flags) override
    {
        return real_.MoveWithFlags(existing, newName, flags);
    }
    bool ShortPath(const std::string& path, std::string* shortPath) override
    {
        return real_.ShortPath(path, shortPath);
    }
    bool CreateEmptyFile(const std::string& path) override { return real_.CreateEmptyFile(path); }
    std::string ToOem(const std::string& text) override { return real_.ToOem(text); }
    std::string WindowsFolder() override { return windows_; }
    bool EditMappedFile(const std::string& path, size_t extra, size_t (*edit)(char*, size_t, size_t, const void*),
                        const void* context) override
    {
        return real_.EditMappedFile(path, extra, edit, context);
    }

private:
    // Bound by a default member initializer, so the constructor only has to set windows_.
    restart::RestartPlatform& real_ = restart::DefaultRestartPlatform();
    std::string windows_;
};

using RestartWin9x = Folder;

TEST_F(RestartWin9x, WinInitGetsOneSectionWithTheNewestLineFirst)
{
    ASSERT_TRUE(CreateDirectoryA(Path("windows").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(Path("Program Files").c_str(), nullptr));
    const std::string evil = Path("Program Files\\evil program.exe");
    const std::string other = Path("other.dll");
    WriteAll(evil, "x");
    WriteAll(other, "y");
    // The existing [Boot] section must survive, with [Rename] added after it.
    WriteAll(Path("windows\\WinInit.Ini"), "[Boot]\r\nshell=x\r\n");
    Win9xInFolder platform(Path("windows"));
    ASSERT_TRUE(restart::ScheduleAtRestart(evil, "", platform, restart::PlainRestartShield()));
    ASSERT_TRUE(restart::ScheduleAtRestart(other, "", platform, restart::PlainRestartShield()));
    std::string shortEvil;
    std::string shortOther;
    ASSERT_TRUE(platform.ShortPath(evil, &shortEvil));
    ASSERT_TRUE(platform.ShortPath(other, &shortOther));
    // The file scheduled second comes first. Each deletion is NUL= followed by the OEM form of the
    // file's short path.
    EXPECT_EQ(ReadAll(Path("windows\\WinInit.Ini")),
              "[Boot]\r\nshell=x\r\n[Rename]\r\nNUL=" + platform.ToOem(shortOther) +
                  "\r\nNUL=" + platform.ToOem(shortEvil) + "\r\n");
    EXPECT_TRUE(restart::RestartNeededFlag());
}

TEST_F(RestartWin9x, RenameToAMissingFileCreatesItForItsShortName)
{
    ASSERT_TRUE(CreateDirectoryA(Path("windows").c_str(), nullptr));
    const std::string file = Path("a.exe");
    const std::string target = Path("a.exe.vir");
    WriteAll(file, "x");
    Win9xInFolder platform(Path("windows"));
    ASSERT_TRUE(restart::ScheduleAtRestart(file, target, platform, restart::PlainRestartShield()));
    // The rename line is written as target=source, and both sides need short names.
    EXPECT_TRUE(Exists(target)) << "created empty so it has a short name";
    std::string shortFile;
    std::string shortTarget;
    ASSERT_TRUE(platform.ShortPath(file, &shortFile));
    ASSERT_TRUE(platform.ShortPath(target, &shortTarget));
    EXPECT_EQ(ReadAll(Path("windows\\WinInit.Ini")),
              "[Rename]\r\n" + platform.ToOem(shortTarget) + "=" + platform.ToOem(shortFile) + "\r\n");
}

TEST_F(Folder, PagingFilesComeFromTheRegistryValue)
{
    // The value is restored right after collection, before the checks, so IsPagingFile answers
    // from the stored list and not from the registry.
    const std::vector<std::string> before = ReadMultiString(kMemoryManagement, "PagingFiles");
    WriteMultiString(kMemoryManagement, "PagingFiles", {"C:\\pagefile.sys 1024 2048", "D:\\swap\\page.sys 0 0"});
    EXPECT_TRUE(startup_services::CollectPagingFiles(VER_PLATFORM_WIN32_NT));
    WriteMultiString(kMemoryManagement, "PagingFiles", before);
    EXPECT_TRUE(startup_services::IsPagingFile("c:\\PAGEFILE.SYS"));
    EXPECT_TRUE(startup_services::IsPagingFile("D:\\swap\\page.sys"));
    // The sizes after the blank are not part of the stored name.
    EXPECT_FALSE(startup_services::IsPagingFile("C:\\pagefile.sys 1024 2048"));
    startup_services::SetPagingFiles({});
}

TEST_F(Folder, CopyReadsASourceHeldWithoutReadSharing)
{
    const std::string source = Path("held.bin");
    std::string content(10000, '\0');
    // Byte i holds i*7 truncated to a char, so the data holds varied bytes, NULs included, and a
    // copy of the wrong length or offset would show.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    WriteAll(source, content);
    // Held open for writing: an open that shares only reading is refused,
    // the second attempt with read, write and delete sharing succeeds.
    HANDLE holder = CreateFileA(source.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    test::RecordingSink sink;
    // A third argument of false lets the copy replace an existing target, as seen below.
    EXPECT_TRUE(zorva::CopyFileThroughMapping(source.c_str(), Path("copy.bin").c_str(), false));
    CloseHandle(holder);
    EXPECT_EQ(ReadAll(Path("copy.bin")), content);
    EXPECT_EQ(sink.log, "");
    // The new copy carries the archive attribute.
    EXPECT_NE(GetFileAttributesA(Path("copy.bin").c_str()) & FILE_ATTRIBUTE_ARCHIVE, 0u);
}

TEST_F(Folder, CopyCreatesMissingFoldersAndCopiesEmptyFiles)
{
    WriteAll(Path("a.txt"), "hello");
    WriteAll(Path("empty.txt"), "");
    test::RecordingSink sink;
    // Both missing folders, new and deeper, are created before the copy.
    EXPECT_TRUE(zorva::CopyFileThroughMapping(Path("a.txt").c_str(), Path("new\\deeper\\a.txt").c_str(), false));
    EXPECT_EQ(ReadAll(Path("new\\deeper\\a.txt")), "hello");
    EXPECT_TRUE(zorva::CopyFileThroughMapping(Path("empty.txt").c_str(), Path("new\\empty.txt").c_str(), false));
    EXPECT_TRUE(Exists(Path("new\\empty.txt")));
    EXPECT_EQ(sink.log, "");
}

TEST_F(Folder, CopyFailuresEachLogTheirLine)
{
    WriteAll(Path("a.txt"), "new");
    WriteAll(Path("b.txt"), "old");
    test::RecordingSink sink;
    // With true, an existing target is left as it was and the failure is logged with its path.
    EXPECT_FALSE(zorva::CopyFileThroughMapping(Path("a.txt").c_str(), Path("b.txt").c_str(), true));
    EXPECT_EQ(ReadAll(Path("b.txt")), "old");
    EXPECT_EQ(sink.log, "Error create file " + Path("b.txt") + " \n");
    EXPECT_TRUE(zorva::CopyFileThroughMapping(Path("a.txt").c_str(), Path("b.txt").c_str(), false));
    EXPECT_EQ(ReadAll(Path("b.txt")), "new");

    sink.log.clear();
    EXPECT_FALSE(zorva::CopyFileThroughMapping(Path("missing.txt").c_str(), Path("c.txt").c_str(), false));
    // Code 2 is the system's file-not-found error.
    EXPECT_EQ(sink.log, "Error open file, error_code=2 \n");

    // A folder cannot be created below a file.
    sink.log.clear();
    EXPECT_FALSE(zorva::CopyFileThroughMapping(Path("a.txt").c_str(), Path("b.txt\\sub\\c.txt").c_str(), false));
    EXPECT_EQ(sink.log, "Error create directory to copy\n");
}

TEST_F(Folder, CopyListCopiesEachListedFileIntoTheQuarantine)
{
    WriteAll(Path("a.exe"), "aaa");
    WriteAll(Path("b.dll"), "bbb");
    WriteAll(Path("list.txt"), Path("a.exe") + "\r\n" + Path("b.dll") + "\r\n");
    test::RecordingSink sink;
    // This overload reads the list from disk and copies for real.
    startup_services::CopyListedFiles(Path("list.txt"), Path("Quarantine"));
    EXPECT_EQ(ReadAll(Path("Quarantine\\a.exe.zvq")), "aaa");
    EXPECT_EQ(ReadAll(Path("Quarantine\\b.dll.zvq")), "bbb");
    EXPECT_EQ(sink.log, "Copy " + Path("a.exe") + " to " + Path("Quarantine\\a.exe.zvq") + " - OK\n" + "Copy " +
                            Path("b.dll") + " to " + Path("Quarantine\\b.dll.zvq") + " - OK\n");
}

TEST_F(Folder, TheSwapFileRequestNeedsTheWin9xDevice)
{
    startup_services::SetPagingFiles({"C:\\kept.sys"});
    // Under Wine there is no VWIN32 device, so the 9x request fails.
    EXPECT_FALSE(startup_services::CollectPagingFiles(VER_PLATFORM_WIN32_WINDOWS)) << "no \\\\.\\VWIN32 here";
    EXPECT_TRUE(startup_services::IsPagingFile("C:\\kept.sys")) << "a failed request leaves the list alone";
    // A platform id of 0 belongs to neither family and also fails.
    EXPECT_FALSE(startup_services::CollectPagingFiles(0));
    startup_services::SetPagingFiles({});
}

// These are globals so that the captureless lambda and the thread function can reach them.
int g_wantRebootSent = 0;
// Starts true, so a false result can only come from the thread failing to take the mutex.
bool g_otherGotMutex = true;

DWORD WINAPI TryOfferMutex(void*)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, restart::kRestartMutexName);
    // A zero timeout only probes the mutex; it never waits.
    g_otherGotMutex = WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0;
    if (g_otherGotMutex)
        ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}

TEST_F(Folder, OfferHooksUseTheNamedMutexAThreadAndThePipeSender)
{
    restart::RestartOfferHooks& hooks = restart::DefaultRestartOfferHooks();
    EXPECT_FALSE(hooks.HasControllerPipe());
    config::RunFlags().pipeName = "\\\\.\\pipe\\controller";
    EXPECT_TRUE(hooks.HasControllerPipe());
    restart::SetWantRebootSender([] { ++g_wantRebootSent; });
    hooks.SendWantReboot();
    restart::SetWantRebootSender(nullptr);
    // After the sender is cleared, a send does nothing, so the count stays at 1.
    hooks.SendWantReboot();
    EXPECT_EQ(g_wantRebootSent, 1);

    // The asking runs on a thread of its own and is waited for.
    static DWORD askingThread;
    askingThread = 0;
    hooks.RunAndWait([](restart::RestartOfferHooks*) { askingThread = GetCurrentThreadId(); });
    EXPECT_NE(askingThread, 0u);
    EXPECT_NE(askingThread, GetCurrentThreadId());

    // Another holder of the mutex (here: another thread) means someone else asks.
    ASSERT_TRUE(hooks.TakeOfferMutex());
    g_otherGotMutex = true;
    HANDLE other = CreateThread(nullptr, 0, &TryOfferMutex, nullptr, 0, nullptr);
    ASSERT_NE(other, nullptr);
    WaitForSingleObject(other, INFINITE);
    CloseHandle(other);
    EXPECT_FALSE(g_otherGotMutex);
    hooks.ReleaseOfferMutex();
}

}  // namespace
}  // namespace zorva
