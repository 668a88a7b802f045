// tests/system/processes/process_table_win32_test.cpp
// The process table on this machine: the native listing with the test's own
// process and a child, the loader-list walk over the test's own loader data,
// the debug privilege put back, and the threads of a DLL.
// Under Wine run by qemu-user no process reads another's memory, nor its own
// through ReadProcessMemory (error 5): the walk reads the test's own memory
// directly, and a DLL's threads are looked for in the test's own process.
#include <windows.h>
#include <psapi.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "common/path_rules.h"
#include "common/text_case.h"
#include "system/processes/debug_privilege_win32.h"
#include "system/processes/loader_list.h"
#include "system/processes/module_threads_win32.h"
#include "system/processes/nt_queries_win32.h"
#include "system/processes/process_table_win32.h"
#include "tests/support/child_process_win32.h"

namespace zorva::processes {
namespace {

using zorva::test::ChildProcess;

using ::testing::Contains;
using ::testing::ElementsAre;

std::string OwnPath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

// Started with this argument and a process id, the test program waits until
// that process ends and exits without running a test: the listing's child.
constexpr char kChildArgument[] = "--zorva-child-of=";

struct ChildMode {
    ChildMode()
    {
        const char* argument = std::strstr(GetCommandLineA(), kChildArgument);
        if (!argument)
            return;
        const HANDLE parent =
            OpenProcess(SYNCHRONIZE, FALSE, std::strtoul(argument + sizeof kChildArgument - 1, nullptr, 10));
        if (parent)
            WaitForSingleObject(parent, INFINITE);
        ExitProcess(0);
    }
} const childMode;

TEST(ProcessTableWin32Test, ListsEachProcessByItsImageNameThenItsModules)
{
    ChildProcess child("\"" + OwnPath() + "\" " + kChildArgument + std::to_string(GetCurrentProcessId()));
    ASSERT_TRUE(child.Started());
    std::map<uint32_t, std::vector<std::string>> listed;
    for (const ProcessImage& image : ProcessModuleList()) {
        EXPECT_FALSE(image.path.empty()) << "process " << image.processId;
        listed[image.processId].push_back(LowerAscii(image.path));
    }
    const std::string self = LowerAscii(OwnPath());
    const std::vector<std::string>& own = listed[GetCurrentProcessId()];
    ASSERT_FALSE(own.empty()) << "the test's own process";
    EXPECT_EQ(own.front(), FileNameOf(self)) << "the image name first";
    EXPECT_THAT(own, Contains(self));
    const std::vector<std::string>& spawned = listed[child.Id()];
    ASSERT_FALSE(spawned.empty()) << "the child";
    EXPECT_EQ(spawned.front(), FileNameOf(self));
}

// The test's own memory, read directly where it is committed and readable.
class OwnMemory : public ProcessMemory {
public:
    bool Read(uint32_t address, void* buffer, uint32_t length) override
    {
        const auto* at = reinterpret_cast<const uint8_t*>(uintptr_t{address});
        MEMORY_BASIC_INFORMATION region = {};
        if (!VirtualQuery(at, &region, sizeof region) || region.State != MEM_COMMIT ||
            (region.Protect & (PAGE_NOACCESS | PAGE_GUARD)) ||
            static_cast<const uint8_t*>(region.BaseAddress) + region.RegionSize < at + length)
            return false;
        std::memcpy(buffer, at, length);
        return true;
    }
};

// Toolhelp lists no modules under this Wine (not even the own process's);
// the process status functions of the own process give the reference.
TEST(ProcessTableWin32Test, OwnLoaderListNamesTheModulesTheSystemListsForTheProcess)
{
    uint32_t environmentBlock = 0;
    ASSERT_TRUE(EnvironmentBlockAddress(GetCurrentProcess(), &environmentBlock));
    OwnMemory memory;
    std::vector<std::string> walked;
    for (const std::u16string& path : LoadedModulePaths(memory, environmentBlock))
        walked.push_back(FileApiText(path));

    HMODULE modules[512];
    DWORD needed = 0;
    ASSERT_TRUE(EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &needed));
    std::vector<std::string> expected;
    for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 512; ++i) {
        char path[MAX_PATH];
        expected.emplace_back(path, GetModuleFileNameA(modules[i], path, MAX_PATH));
    }
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(walked.front(), OwnPath());
    EXPECT_EQ(walked, expected);
}

LUID DebugPrivilegeId()
{
    LUID id = {};
    LookupPrivilegeValueA(nullptr, "SeDebugPrivilege", &id);
    return id;
}

bool DebugPrivilegeEnabled()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    std::vector<uint8_t> buffer(4096);
    DWORD length = 0;
    bool enabled = false;
    if (GetTokenInformation(token, TokenPrivileges, buffer.data(), static_cast<DWORD>(buffer.size()), &length)) {
        const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
        const LUID id = DebugPrivilegeId();
        for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
            const LUID_AND_ATTRIBUTES& privilege = privileges->Privileges[i];
            if (privilege.Luid.LowPart == id.LowPart && privilege.Luid.HighPart == id.HighPart)
                enabled = (privilege.Attributes & SE_PRIVILEGE_ENABLED) != 0;
        }
    }
    CloseHandle(token);
    return enabled;
}

bool SetDebugPrivilege(bool enabled)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Luid = DebugPrivilegeId();
    privileges.Privileges[0].Attributes = enabled ? SE_PRIVILEGE_ENABLED : 0;
    const bool set =
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return set;
}

TEST(ProcessTableWin32Test, DebugPrivilegeIsOnForTheListingAndPutBackAsItWas)
{
    const bool initially = DebugPrivilegeEnabled();
    for (bool before : {false, true}) {
        ASSERT_TRUE(SetDebugPrivilege(before));
        {
            ScopedDebugPrivilege debugPrivilege;
            EXPECT_TRUE(DebugPrivilegeEnabled()) << "before: " << before;
        }
        EXPECT_EQ(DebugPrivilegeEnabled(), before);
        ProcessModuleList();
        EXPECT_EQ(DebugPrivilegeEnabled(), before) << "after the listing";
    }
    SetDebugPrivilege(initially);
}

// Suspends through the system, records every thread asked for and never
// suspends the thread that asks (a wrong match fails instead of hanging).
class RecordingControl : public ThreadControl {
public:
    bool Suspend(uint32_t threadId) override
    {
        asked.push_back(threadId);
        return threadId != GetCurrentThreadId() && SystemThreadControl().Suspend(threadId);
    }
    void Resume(uint32_t threadId) override { SystemThreadControl().Resume(threadId); }
    std::vector<uint32_t> asked;
};

DWORD SuspendCount(HANDLE thread)
{
    const DWORD previous = SuspendThread(thread);
    ResumeThread(thread);
    return previous;
}

TEST(ProcessTableWin32Test, SuspendsTheThreadsStartedInADllAndResumesThem)
{
    const std::string dll = FolderOfPath(OwnPath()) + "\\zvthreadmod.dll";
    const HMODULE module = LoadLibraryA(dll.c_str());
    ASSERT_NE(module, nullptr) << dll;
    const auto start = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(module, "ZorvaTestWaitForEvent")));
    ASSERT_NE(start, nullptr);
    const HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD threadId = 0;
    const HANDLE thread = CreateThread(nullptr, 0, start, stop, 0, &threadId);
    ASSERT_NE(thread, nullptr);

    {
        SuspendedThreads suspended(SystemThreadControl());
        EXPECT_FALSE(SuspendFileProcesses(dll, &suspended)) << "no process runs the DLL as its image";
        EXPECT_EQ(suspended.Count(), 0u) << "the DLL runs only in the scanner's own process, which is spared";
        EXPECT_EQ(SuspendCount(thread), 0u);
    }
    {
        // Spare no process, and name the file in other letters.
        RecordingControl control;
        SuspendedThreads suspended(control);
        SystemThreadQueries queries;
        std::string upper = dll;
        CharUpperA(&upper[0]);
        EXPECT_EQ(SuspendModuleThreads(upper, 0, queries, &suspended), 1u);
        EXPECT_THAT(control.asked, ElementsAre(threadId));
        EXPECT_EQ(SuspendCount(thread), 1u);
        suspended.EndAction(false);
        EXPECT_EQ(SuspendCount(thread), 0u) << "resumed when the file stayed";
    }
    SetEvent(stop);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(stop);
    FreeLibrary(module);
}

}  // namespace
}  // namespace zorva::processes
