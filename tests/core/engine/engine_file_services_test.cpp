// tests/core/engine/engine_file_services_test.cpp
// The file entries of the service table, called the way the engine calls
// them: cdecl, context word first, every argument a 32-bit word.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/command_line/run_flags.h"
#include "core/engine/engine_file_services_win32.h"
#include "core/engine/engine_service_logic.h"
#include "core/engine/engine_service_shield_win32.h"
#include "core/engine/engine_services.h"

namespace zorva::engine {
namespace {

using Service1 = int32_t(ZORVA_CDECL*)(int32_t, uint32_t);
using Service2 = int32_t(ZORVA_CDECL*)(int32_t, uint32_t, uint32_t);
using Service3 = int32_t(ZORVA_CDECL*)(int32_t, uint32_t, uint32_t, uint32_t);
using Service0 = int32_t(ZORVA_CDECL*)(int32_t);

// The engine passes addresses as 32-bit words, so the cast keeps only the low 32 bits. The tests
// only work where the pointers they pass fit in 32 bits.
uint32_t Word(const void* pointer)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Each test gets a fresh file name in the temp folder, made from the process id so that parallel
// test processes do not collide.
class FileServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        path = std::string(temp) + "zorva_file_services_" + std::to_string(GetCurrentProcessId()) + ".bin";
    }
    void TearDown() override
    {
        // The cached current object is dropped before DeleteFileA, because a handle still open on
        // the file would keep it from being deleted. Hooks and the shield are reset so no lambda
        // that captured a finished test's locals stays installed.
        DropCurrentObject();
        ResetServiceHooks();
        SetShieldFiles(nullptr);
        DeleteFileA(path.c_str());
    }

    template <typename Service>
    Service At(int index) const
    {
        // The table stores each entry's function as an integer. It is turned back into a function
        // pointer with the arity the caller names, so the caller must pick the Service type that
        // matches the entry.
        return reinterpret_cast<Service>(static_cast<uintptr_t>(table[index].function));
    }
    // Every call passes 0 as the leading context word, followed by the arguments as 32-bit words.
    int32_t Call(int index) const { return At<Service0>(index)(0); }
    int32_t Call(int index, uint32_t a) const { return At<Service1>(index)(0, a); }
    int32_t Call(int index, uint32_t a, uint32_t b) const { return At<Service2>(index)(0, a, b); }
    int32_t Call(int index, uint32_t a, uint32_t b, uint32_t c) const
    {
        return At<Service3>(index)(0, a, b, c);
    }

    const ServiceEntry* table = EngineServiceTable();
    std::string path;
};

// This traces one file through its offsets. After 10 bytes are written, a seek to 4 leaves 6
// bytes, so a read of 8 returns 6. SeekFromEnd -3 gives 10-3=7, and SeekCurrent -2 gives 7-2=5.
// SetEndOfFile 3 shrinks the size to 3.
TEST_F(FileServices, CreateWriteSeekReadAndSizeWorkOnOneFileObject)
{
    const int32_t file = Call(kSvcCreateFile, Word(path.c_str()));
    ASSERT_NE(file, -1);
    const char text[] = "0123456789";
    EXPECT_EQ(Call(kSvcWrite, file, Word(text), 10), 10);
    EXPECT_EQ(Call(kSvcFileSize, file), 10);
    EXPECT_EQ(Call(kSvcSeekSet, file, 4), 4);
    char buffer[8] = {};
    EXPECT_EQ(Call(kSvcRead, file, Word(buffer), 8), 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    // Negative distances travel as their two's-complement word, which the service reads as signed.
    EXPECT_EQ(Call(kSvcSeekFromEnd, file, static_cast<uint32_t>(-3)), 7);
    EXPECT_EQ(Call(kSvcSeekCurrent, file, static_cast<uint32_t>(-2)), 5);
    EXPECT_EQ(Call(kSvcSeekStart, file), 0);
    EXPECT_EQ(Call(kSvcSeekEnd, file), 10);
    EXPECT_EQ(Call(kSvcSetEndOfFile, file, 3), 0);
    EXPECT_EQ(Call(kSvcFileSize, file), 3);
    EXPECT_EQ(Call(kSvcCloseFile, file), 0);
}

TEST_F(FileServices, OpenKeepsToItsThreeModesAndExistingFiles)
{
    // OpenFile never creates a file, so it fails until the file below exists.
    EXPECT_EQ(Call(kSvcOpenFile, Word(path.c_str()), 0), -1) << "the file does not exist yet";
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    // Modes 0, 1 and 2 open an existing file, mode 3 is refused, and a device path fails even
    // though it can be opened by name.
    for (uint32_t mode : {0u, 1u, 2u}) {
        const int32_t file = Call(kSvcOpenFile, Word(path.c_str()), mode);
        ASSERT_NE(file, -1) << mode;
        EXPECT_EQ(Call(kSvcCloseFile, file), 0);
    }
    EXPECT_EQ(Call(kSvcOpenFile, Word(path.c_str()), 3), -1);
    EXPECT_EQ(Call(kSvcOpenFile, Word("\\\\.\\NUL"), 0), -1) << "devices are not files";
}

TEST_F(FileServices, TimesRoundTripAsDosDateAndTime)
{
    const int32_t file = Call(kSvcCreateFile, Word(path.c_str()));
    ASSERT_NE(file, -1);
    // The date packs years since 1980 from bit 9, the month in bits 5 to 8 and the day in the low
    // five bits.
    const uint32_t date = (2020u - 1980u) << 9 | 3u << 5 | 14u;  // 2020-03-14
    // Seconds are kept in two-second units, so the 13 in the low five bits means 26 seconds.
    const uint32_t time = 15u << 11 | 9u << 5 | 13u;             // 15:09:26
    EXPECT_EQ(Call(kSvcSetFileTime, file, date, time), 0);
    // The service writes 16-bit values; the engine hands it zeroed words.
    uint32_t readDate = 0;
    uint32_t readTime = 0;
    EXPECT_EQ(Call(kSvcGetFileTime, file, Word(&readDate), Word(&readTime)), 0);
    EXPECT_EQ(readDate, date);
    EXPECT_EQ(readTime, time);
    EXPECT_EQ(Call(kSvcCloseFile, file), 0);
}

TEST_F(FileServices, AttributesAndRename)
{
    const int32_t file = Call(kSvcCreateFile, Word(path.c_str()));
    ASSERT_NE(file, -1);
    ASSERT_EQ(Call(kSvcCloseFile, file), 0);
    // The read-only bit is cleared again before the rename and the final delete.
    EXPECT_EQ(Call(kSvcSetAttributes, Word(path.c_str()), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_NE(Call(kSvcGetAttributes, Word(path.c_str())) & FILE_ATTRIBUTE_READONLY, 0);
    EXPECT_EQ(Call(kSvcSetAttributes, Word(path.c_str()), FILE_ATTRIBUTE_NORMAL), 0);
    const std::string renamed = path + ".renamed";
    EXPECT_EQ(Call(kSvcRename, Word(path.c_str()), Word(renamed.c_str())), 0);
    // Once renamed, the old name has no attributes, so the query returns -1.
    EXPECT_EQ(Call(kSvcGetAttributes, Word(path.c_str())), -1);
    EXPECT_NE(Call(kSvcGetAttributes, Word(renamed.c_str())), -1);
    DeleteFileA(renamed.c_str());
}

void WriteFile(const std::string& name, const std::string& content)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& name)
{
    // The attribute query fails only when nothing exists under the name.
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST_F(FileServices, TheCurrentObjectIsOpenedOnceAndItsClosesAreIgnored)
{
    WriteFile(path, "current object");
    // Registering marks this path as the object being scanned. Its first open is cached and shared
    // with later opens in the same mode.
    RegisterCurrentObject(path, 0);
    const int32_t first = Call(kSvcOpenFile, Word(path.c_str()), 0);
    ASSERT_NE(first, -1);
    // Another program opens the file meanwhile; the engine keeps getting the
    // object that was opened first.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // An uppercase copy of the path checks that the cached object is found regardless of case.
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Call(kSvcOpenFile, Word(upper.c_str()), 0), first) << "names compare without regard to case";
    // Close reports success for the cached object but leaves it open, so the seek and read below
    // still work on it.
    EXPECT_EQ(Call(kSvcCloseFile, first), 0);
    char buffer[7] = {};
    EXPECT_EQ(Call(kSvcSeekStart, first), 0) << "still open after the engine closed it";
    EXPECT_EQ(Call(kSvcRead, first, Word(buffer), 7), 7);
    EXPECT_EQ(std::string(buffer, 7), "current");
    // Mode 2 differs from the cached mode 0, so this is a separate object, and it really closes. A
    // second close of it fails.
    const int32_t other = Call(kSvcOpenFile, Word(path.c_str()), 2);
    ASSERT_NE(other, -1) << "another mode is a file object of its own";
    EXPECT_NE(other, first);
    EXPECT_EQ(Call(kSvcCloseFile, other), 0);
    EXPECT_EQ(Call(kSvcCloseFile, other), -1) << "a closed object is unknown";
    CloseHandle(holder);

    // Dropping is what finally closes the cached object, so its handle value is then unknown and
    // reading from it fails. A new open works normally.
    DropCurrentObject();
    EXPECT_EQ(Call(kSvcRead, first, Word(buffer), 1), -1) << "dropping closed the cached object";
    const int32_t again = Call(kSvcOpenFile, Word(path.c_str()), 0);
    ASSERT_NE(again, -1);
    EXPECT_EQ(Call(kSvcCloseFile, again), 0);
}

TEST_F(FileServices, OpenFallsBackToFullSharingWhenTheFileIsHeldForDeletion)
{
    WriteFile(path, "held");
    // The holder asks for DELETE access but shares no deletion, so any open that does not share
    // deletion is refused.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // The plain open shares no deletion and is refused; the retry shares all.
    ASSERT_EQ(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    const int32_t file = Call(kSvcOpenFile, Word(path.c_str()), 0);
    ASSERT_NE(file, -1);
    char buffer[4] = {};
    EXPECT_EQ(Call(kSvcRead, file, Word(buffer), 4), 4);
    EXPECT_EQ(Call(kSvcCloseFile, file), 0);
    CloseHandle(holder);
}

TEST_F(FileServices, TheScannersOpenIsTheOneTheEngineReadsThrough)
{
    WriteFile(path, "opened by the scanner");
    uint32_t error = 0;
    // OpenCurrentObject opens the file ahead of the engine, and the engine's open in mode 0
    // returns that same object.
    ASSERT_TRUE(OpenCurrentObject(path, &error));
    const int32_t file = Call(kSvcOpenFile, Word(path.c_str()), 0);
    ASSERT_NE(file, -1);
    char buffer[6] = {};
    EXPECT_EQ(Call(kSvcRead, file, Word(buffer), 6), 6);
    EXPECT_EQ(std::string(buffer, 6), "opened");
    // The scan registers the name again before the engine runs: the open file stays.
    RegisterCurrentObject(path, 0);
    EXPECT_EQ(Call(kSvcOpenFile, Word(path.c_str()), 0), file);
    DropCurrentObject();

    // A failed open reports the Win32 error through the out parameter and registers nothing, so
    // the engine's later open also fails.
    EXPECT_FALSE(OpenCurrentObject(path + ".missing", &error));
    EXPECT_EQ(error, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Call(kSvcOpenFile, Word((path + ".missing").c_str()), 0), -1) << "nothing stays registered";
}

TEST_F(FileServices, RenameDropsTheCurrentObjectAndCreatesMissingFolders)
{
    WriteFile(path, "x");
    RegisterCurrentObject(path, 0);
    const int32_t file = Call(kSvcOpenFile, Word(path.c_str()), 0);
    ASSERT_NE(file, -1);
    const std::string folder = path + ".dir";
    // Neither a nor b exists yet, so the rename must create both folders before moving the file.
    const std::string target = folder + "\\a\\b\\renamed.bin";
    EXPECT_EQ(Call(kSvcRename, Word(path.c_str()), Word(target.c_str())), 0);
    EXPECT_EQ(ReadFile(target), "x");
    EXPECT_FALSE(Exists(path));
    // The registered object is closed before the move, so its handle value is unknown afterwards.
    EXPECT_EQ(Call(kSvcFileSize, file), -1) << "the cached object was closed before the rename";
    // The source is gone now, and the service error records ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(Call(kSvcRename, Word(path.c_str()), Word(target.c_str())), -1);
    EXPECT_EQ(LastServiceError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    DeleteFileA(target.c_str());
    // The folders are removed deepest first, because RemoveDirectoryA removes only empty folders.
    RemoveDirectoryA((folder + "\\a\\b").c_str());
    RemoveDirectoryA((folder + "\\a").c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST_F(FileServices, DeleteRemovesTheFileAndDropsTheCurrentObject)
{
    WriteFile(path, "infected");
    RegisterCurrentObject(path, 0);
    ASSERT_NE(Call(kSvcOpenFile, Word(path.c_str()), 0), -1);
    std::vector<std::string> scheduled;
    // The hook records any scheduling. An ordinary delete must succeed directly, so the list must
    // stay empty.
    ServiceHooks().scheduleAtRestart = [&](const std::string& existing, const std::string&) {
        scheduled.push_back(existing);
        return true;
    };
    // Read-only is set to check that the attribute does not block the delete.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Call(kSvcDelete, Word(path.c_str())), 0);
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(scheduled.empty());
    // Deleting a name that does not exist still returns 0.
    EXPECT_EQ(Call(kSvcDelete, Word(path.c_str())), 0) << "a missing file is created empty and deleted";
    EXPECT_FALSE(Exists(path));
}

TEST_F(FileServices, LockedFileLosesItsContentAndIsDeletedAtRestart)
{
    WriteFile(path, "infected content");
    // The holder shares read and write but not delete, so the file cannot be removed while it is
    // open, though it can still be written.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::vector<std::string> scheduled;
    bool schedulingWorks = true;
    // A scheduled delete passes an empty new name. The returned flag decides whether scheduling
    // counts as done.
    ServiceHooks().scheduleAtRestart = [&](const std::string& existing, const std::string& newName) {
        EXPECT_EQ(newName, "");
        scheduled.push_back(existing);
        return schedulingWorks;
    };
    EXPECT_EQ(Call(kSvcDelete, Word(path.c_str())), 0) << "scheduled counts as success";
    EXPECT_EQ(scheduled, std::vector<std::string>{path});
    EXPECT_TRUE(Exists(path));
    // The service emptied the file even though it could not remove it.
    EXPECT_EQ(ReadFile(path), "") << "the content was discarded";

    schedulingWorks = false;
    // When scheduling also fails, the call returns -1 and leaves a nonzero service error.
    EXPECT_EQ(Call(kSvcDelete, Word(path.c_str())), -1) << "neither deleted nor scheduled";
    EXPECT_NE(LastServiceError(), 0u);
    CloseHandle(holder);
}

// Stands for a protection layer that refuses the first delete with access
// denied, as Windows does for the image of a running program.
class RefusingShield : public ServiceShieldFiles {
public:
    // Only the first call is refused with access denied. Every later call goes to the base class
    // and really deletes.
    BOOL Delete(const char* name) override
    {
        ++deletes;
        if (deletes == 1) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        return ServiceShieldFiles::Delete(name);
    }
    int deletes = 0;
};

// The trace is as follows. The first delete is refused, so the service stops the process running
// the path, sleeps 1000 ms and deletes again. That second attempt succeeds. The restart hook
// returns false, so success can only come from the retry.
TEST_F(FileServices, DeleteRetriesAfterStoppingTheProcessThatRunsTheFile)
{
    WriteFile(path, "running");
    RefusingShield shield;
    SetShieldFiles(&shield);
    std::vector<std::string> stopped;
    std::vector<uint32_t> slept;
    ServiceHooks().terminateFileProcess = [&](const std::string& name) {
        stopped.push_back(name);
        return true;
    };
    ServiceHooks().sleep = [&](uint32_t milliseconds) { slept.push_back(milliseconds); };
    ServiceHooks().scheduleAtRestart = [](const std::string&, const std::string&) { return false; };
    EXPECT_EQ(Call(kSvcDelete, Word(path.c_str())), 0);
    EXPECT_EQ(shield.deletes, 2);
    EXPECT_EQ(stopped, std::vector<std::string>{path});
    EXPECT_EQ(slept, std::vector<uint32_t>{1000u});
    EXPECT_FALSE(Exists(path));
}

class TemporaryFiles : public FileServices {
protected:
    // The temporary folder hook returns the folder with a trailing backslash, and the service
    // appends the file name directly.
    void SetUp() override
    {
        FileServices::SetUp();
        folder = path + ".tmpdir";
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        ServiceHooks().temporaryFolder = [this] { return folder + "\\"; };
    }
    void TearDown() override
    {
        // The folder must be emptied of the names the tests can create before RemoveDirectoryA can
        // remove it.
        for (const char* name : {"zrv99999.tmp", "zrv00000.tmp", "zrv00001.tmp"})
            DeleteFileA((folder + "\\" + name).c_str());
        RemoveDirectoryA(folder.c_str());
        FileServices::TearDown();
    }
    std::string folder;
};

TEST_F(TemporaryFiles, NamesAreCountedSkippedRecordedAndCreated)
{
    // The counter starts at 99999, and that file already exists, so the service skips it. Five
    // digits wrap to 00000, which is free and is used. The name is written into the caller's
    // buffer and added to the recorded list.
    SetTemporaryNameCounter(99999);
    WriteFile(folder + "\\zrv99999.tmp", "taken");
    char name[260] = {};
    const int32_t file = Call(kSvcTempFile, Word(name));
    ASSERT_NE(file, -1);
    EXPECT_EQ(std::string(name), folder + "\\zrv00000.tmp")
        << "the taken name is skipped and the counter wraps";
    EXPECT_EQ(TemporaryFilesRecorded(), std::vector<std::string>{name});
    EXPECT_EQ(Call(kSvcWrite, file, Word("abc"), 3), 3);
    EXPECT_EQ(Call(kSvcCloseFile, file), 0);
    EXPECT_EQ(ReadFile(name), "abc");
    EXPECT_EQ(ReadFile(folder + "\\zrv99999.tmp"), "taken");

    // The counter goes on from where it stopped, so the next name is 00001.
    const int32_t next = Call(kSvcTempFile, Word(name));
    ASSERT_NE(next, -1);
    EXPECT_EQ(std::string(name), folder + "\\zrv00001.tmp");
    EXPECT_EQ(Call(kSvcCloseFile, next), 0);
}

TEST_F(TemporaryFiles, FailWithoutATemporaryFolderOrABuffer)
{
    char name[260] = {};
    // A null name buffer fails before any folder is asked for.
    EXPECT_EQ(Call(kSvcTempFile, 0u), -1);
    // An empty folder name also fails, and neither failure records a name.
    ServiceHooks().temporaryFolder = [] { return std::string(); };
    EXPECT_EQ(Call(kSvcTempFile, Word(name)), -1);
    EXPECT_TRUE(TemporaryFilesRecorded().empty());
}

TEST_F(FileServices, BadArgumentsFromTheEngineFailWithoutHarm)
{
    WriteFile(path, "data");
    const int32_t file = Call(kSvcOpenFile, Word(path.c_str()), 2);
    ASSERT_NE(file, -1);
    // The block of words is real memory that is not a file object, so a handle check has to do
    // more than reject a null or wild pointer.
    struct NotAFile {
        uint32_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    } stranger;
    const uint32_t unknown = Word(&stranger);
    char buffer[8] = {};
    // The bad handles are null, all ones, the address of that struct, and the small integer 4.
    for (uint32_t bad : {0u, 0xFFFFFFFFu, unknown, 4u}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Call(kSvcCloseFile, bad), -1);
        EXPECT_EQ(Call(kSvcRead, bad, Word(buffer), 8), -1);
        EXPECT_EQ(Call(kSvcWrite, bad, Word(buffer), 8), -1);
        EXPECT_EQ(Call(kSvcSeekStart, bad), -1);
        EXPECT_EQ(Call(kSvcSeekEnd, bad), -1);
        EXPECT_EQ(Call(kSvcSeekSet, bad, 1), -1);
        EXPECT_EQ(Call(kSvcSeekCurrent, bad, 1), -1);
        EXPECT_EQ(Call(kSvcSeekFromEnd, bad, 1), -1);
        EXPECT_EQ(Call(kSvcFileSize, bad), -1);
        EXPECT_EQ(Call(kSvcSetEndOfFile, bad, 0), -1);
        // The output words start as 0xFFFF. A failed GetFileTime must zero both of them.
        uint32_t date = 0xFFFF;
        uint32_t time = 0xFFFF;
        EXPECT_EQ(Call(kSvcGetFileTime, bad, Word(&date), Word(&time)), -1) << "no file, no time";
        EXPECT_EQ(date, 0u);
        EXPECT_EQ(time, 0u);
        EXPECT_EQ(Call(kSvcSetFileTime, bad, 1, 1), -1) << "nothing was set";
        EXPECT_EQ(Call(kSvcFree, bad), -1) << "only memory of entry 1 is freed";
    }
    for (uint32_t badName : {0u, 0xFFFFFFFFu}) {
        EXPECT_EQ(Call(kSvcCreateFile, badName), -1);
        EXPECT_EQ(Call(kSvcOpenFile, badName, 0), -1);
        EXPECT_EQ(Call(kSvcRename, badName, Word(path.c_str())), -1);
        EXPECT_EQ(Call(kSvcRename, Word(path.c_str()), badName), -1);
        EXPECT_EQ(Call(kSvcDelete, badName), -1);
        EXPECT_EQ(Call(kSvcGetAttributes, badName), -1);
        EXPECT_EQ(Call(kSvcSetAttributes, badName, 0), -1);
        EXPECT_EQ(Call(kSvcModuleExport, badName, Word("GetProcAddress")), -1);
        EXPECT_EQ(Call(kSvcModuleExport, Word("kernel32.dll"), badName), -1);
    }
    // Null buffers and sizes beyond 2 GiB on a real file object.
    EXPECT_EQ(Call(kSvcRead, file, 0, 8), -1);
    EXPECT_EQ(Call(kSvcWrite, file, 0, 8), -1);
    // 0x80000000 is 2 GiB, just beyond the int32 range the results are returned in.
    EXPECT_EQ(Call(kSvcRead, file, Word(buffer), 0x80000000u), -1);
    EXPECT_EQ(Call(kSvcWrite, file, Word(buffer), 0xFFFFFFFFu), -1);
    EXPECT_EQ(Call(kSvcSeekSet, file, 0x80000000u), -1);
    EXPECT_EQ(Call(kSvcSetEndOfFile, file, 0xFFFFFFF0u), -1);
    // The file holds 4 bytes, so moving 100 back from its end would land at -96.
    EXPECT_EQ(Call(kSvcSeekFromEnd, file, static_cast<uint32_t>(-100)), -1) << "before the start";
    EXPECT_EQ(Call(kSvcAllocate, 0xFFFFFFFFu), -1);
    // After every rejected call, the file still holds its 4 bytes with the same content.
    EXPECT_EQ(Call(kSvcFileSize, file), 4) << "the object is unharmed";
    EXPECT_EQ(ReadFile(path), "data");
    EXPECT_EQ(Call(kSvcCloseFile, file), 0);
}

TEST_F(FileServices, ModuleExportsAndTheUserAddressTop)
{
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    // The service returns the same address the loader gives, truncated to a 32-bit word.
    const int32_t address = Call(kSvcModuleExport, Word("kernel32.dll"), Word("GetProcAddress"));
    EXPECT_EQ(address,
              static_cast<int32_t>(reinterpret_cast<uintptr_t>(GetProcAddress(kernel, "GetProcAddress"))));
    EXPECT_EQ(Call(kSvcModuleExport, Word("kernel32.dll"), Word("NoSuchExport")), -1);
    EXPECT_EQ(Call(kSvcModuleExport, Word("not-loaded-module.dll"), Word("GetProcAddress")), -1);
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    // The top is one past the highest address an application may use.
    EXPECT_EQ(static_cast<uint32_t>(Call(kSvcUserAddressTop)),
              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info.lpMaximumApplicationAddress)) + 1);
}

TEST_F(FileServices, ADetectionInAProcessHandsItsImageToTheProgram)
{
    std::vector<std::string> heard;
    // The second argument chooses the policy: 0 is reported as reset and 1 as keep.
    ServiceHooks().processDetected = [&heard](const std::string& image, bool keepPolicies) {
        heard.push_back(image + (keepPolicies ? " keep" : " reset"));
    };
    EXPECT_EQ(Call(kSvcStopProcessByImage, Word("c:\\bad\\worm.exe"), 0), 0);
    EXPECT_EQ(Call(kSvcStopProcessByImage, Word("c:\\bad\\worm.exe"), 1), 0);
    // A null name returns 0 without calling the hook, which is why only three calls are heard.
    EXPECT_EQ(Call(kSvcStopProcessByImage, 0, 0), 0) << "no name: nothing to stop";
    const std::string unterminated(kMaxPathLength + 40, 'x');
    // The name is cut at kMaxPathLength characters. Adding " reset" (6 characters) gives
    // kMaxPathLength+6, as checked below.
    EXPECT_EQ(Call(kSvcStopProcessByImage, Word(unterminated.c_str()), 0), 0);
    // The hook captured a local vector, so it is cleared before that vector goes out of scope.
    ServiceHooks().processDetected = nullptr;
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], "c:\\bad\\worm.exe reset");
    EXPECT_EQ(heard[1], "c:\\bad\\worm.exe keep");
    EXPECT_EQ(heard[2].size(), kMaxPathLength + 6) << "the name is read up to the path limit";
}

TEST_F(FileServices, ProgressTickReportsTheScanJobsStopFlag)
{
    ResetProgressValue();
    bool stop = false;
    ServiceHooks().stopRequested = [&] { return stop; };
    // Tick returns 0 while no stop is requested and nonzero once it is. After these two ticks, the
    // progress value reads 10.
    EXPECT_EQ(Call(kSvcProgressTick), 0);
    stop = true;
    EXPECT_NE(Call(kSvcProgressTick), 0);
    EXPECT_EQ(ProgressValue(), 10u);
    ResetProgressValue();
}

}  // namespace
}  // namespace zorva::engine
