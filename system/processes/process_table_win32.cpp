// system/processes/process_table_win32.cpp
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>

#include "common/text_case.h"
#include "system/processes/debug_privilege_win32.h"
#include "system/processes/loader_list.h"
#include "system/processes/module_threads_win32.h"
#include "system/processes/nt_queries_win32.h"
#include "system/processes/process_table_win32.h"
#include "util/scoped_handle_win32.h"

namespace zorva::processes {
namespace {

// How long TerminateFileProcess waits for the process to end after terminating it; the outcome of
// the wait is not looked at.
constexpr DWORD kTerminateWaitMs = 7000;

struct ProcessEntry {
    uint32_t id;
    std::string exeName;
};

// Every process with its id and the executable name the snapshot gives; empty when no snapshot can
// be made.
std::vector<ProcessEntry> Processes()
{
    std::vector<ProcessEntry> processes;
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.IsOpen())
        return processes;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry))
        processes.push_back({entry.th32ProcessID, entry.szExeFile});
    return processes;
}

constexpr DWORD kQueryAndRead = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ;  // 0x410
constexpr DWORD kMaxModules = 1024;

// The modules of a process, the image first: its module snapshot, or where
// that gives nothing (Wine does not list another process's modules this
// way) the process's module list through the process status functions.
std::vector<std::string> Modules(uint32_t processId)
{
    std::vector<std::string> modules;
    if (processId == 0)
        return modules;  // the idle process; a snapshot of process 0 would list the scanner's own modules
    // The module snapshot lists the image as its first entry.
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
    if (snapshot.IsOpen()) {
        MODULEENTRY32 entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Module32First(snapshot.Get(), &entry); more; more = Module32Next(snapshot.Get(), &entry))
            modules.push_back(entry.szExePath);
    }
    if (!modules.empty())
        return modules;
    ScopedHandle process(OpenProcess(kQueryAndRead, FALSE, processId));
    if (!process.IsOpen())
        return modules;
    // Room for kMaxModules handles; when a process has more, only the first 1024 are kept because
    // the resize takes the smaller count.
    std::vector<HMODULE> handles(kMaxModules);
    DWORD needed = 0;
    if (EnumProcessModules(process.Get(), handles.data(), DWORD(handles.size() * sizeof(HMODULE)), &needed)) {
        // `needed` is in bytes, e.g. 40 modules need 160 bytes with 4-byte handles, giving 40
        // handles.
        handles.resize(std::min<size_t>(handles.size(), needed / sizeof(HMODULE)));
        for (HMODULE module : handles) {
            char path[MAX_PATH];
            const DWORD length = GetModuleFileNameExA(process.Get(), module, path, MAX_PATH);
            // A length that reaches MAX_PATH may be cut off, so that module is dropped.
            if (length && length < MAX_PATH)
                modules.emplace_back(path, length);
        }
    }
    // When no module name could be read, the image path alone is asked for; `length` goes in as
    // the buffer size and comes back as the characters written.
    if (modules.empty()) {
        char path[MAX_PATH];
        DWORD length = MAX_PATH;
        if (QueryFullProcessImageNameA(process.Get(), 0, path, &length))
            modules.emplace_back(path, length);
    }
    return modules;
}

class ProcessMemoryReader : public ProcessMemory {
public:
    // The reader does not own the handle; the caller's ScopedHandle closes it.
    explicit ProcessMemoryReader(HANDLE process) : process_(process) {}
    bool Read(uint32_t address, void* buffer, uint32_t length) override
    {
        SIZE_T read = 0;
        // A partial read counts as a failure, as ProcessMemory::Read requires exactly `length`
        // bytes.
        return ReadProcessMemory(process_, reinterpret_cast<LPCVOID>(uintptr_t{address}), buffer, length, &read) &&
               read == length;
    }

private:
    HANDLE process_;
};

// The modules of a process from its own loader list; nothing when the
// process cannot be opened or its memory read.
std::vector<std::string> LoaderListModules(uint32_t processId)
{
    std::vector<std::string> modules;
    ScopedHandle process(OpenProcess(kQueryAndRead, FALSE, processId));
    uint32_t environmentBlock = 0;
    // No process handle or no environment block address gives an empty list, which makes
    // RecordedModuleList fall back to Modules.
    if (!process.IsOpen() || !EnvironmentBlockAddress(process.Get(), &environmentBlock))
        return modules;
    ProcessMemoryReader memory(process.Get());
    for (const std::u16string& path : LoadedModulePaths(memory, environmentBlock))
        modules.push_back(FileApiText(path));
    return modules;
}

// NT family: each process's image name, then its modules from its loader
// list, or where that cannot be read the modules the snapshot and the
// process status functions give.
std::vector<ProcessImage> RecordedModuleList(const std::vector<ProcessRecord>& records)
{
    std::vector<ProcessImage> images;
    for (const ProcessRecord& record : records) {
        const std::string name = FileApiText(record.imageName);
        images.push_back({name.empty() ? "???" : name, record.processId});
        std::vector<std::string> modules = LoaderListModules(record.processId);
        if (modules.empty())
            modules = Modules(record.processId);
        for (std::string& module : modules)
            images.push_back({std::move(module), record.processId});
    }
    return images;
}

// Windows 9x family (no native process query): each process's modules from
// its snapshot, the image first; the bare image name where none are listed.
std::vector<ProcessImage> SnapshotModuleList()
{
    std::vector<ProcessImage> images;
    for (const ProcessEntry& process : Processes()) {
        const std::vector<std::string> modules = Modules(process.id);
        // The bare executable name stands in only when no module is listed for the process.
        if (modules.empty())
            images.push_back({process.exeName, process.id});
        for (const std::string& module : modules)
            images.push_back({module, process.id});
    }
    return images;
}

class Win32ThreadControl : public ThreadControl {
public:
    bool Suspend(uint32_t threadId) override
    {
        ScopedHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId));
        // SuspendThread answers -1 on failure and the previous suspend count otherwise; the thread
        // stays suspended after its handle is closed.
        return thread.IsOpen() && SuspendThread(thread.Get()) != DWORD(-1);
    }
    void Resume(uint32_t threadId) override
    {
        ScopedHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId));
        // A thread that cannot be opened or resumed is passed over without notice.
        if (thread.IsOpen())
            ResumeThread(thread.Get());
    }
};

std::vector<uint32_t> ProcessesRunning(const std::string& path)
{
    std::vector<uint32_t> ids;
    for (const ProcessEntry& process : Processes()) {
        // The scanner's own process is never listed; the comparison is with each process's image
        // path (its first module), ignoring case.
        if (process.id != GetCurrentProcessId() && EqualsIgnoreAnsiCase(ProcessImagePath(process.id), path))
            ids.push_back(process.id);
    }
    return ids;
}

}  // namespace

std::vector<ProcessImage> ProcessModuleList()
{
    // The privilege is held for the whole listing and put back when the function returns.
    ScopedDebugPrivilege debugPrivilege;
    std::vector<ProcessRecord> records;
    // The native query is tried first; when it is missing or yields no records, the process
    // snapshot is used instead.
    if (QueryProcessRecords(&records))
        return RecordedModuleList(records);
    return SnapshotModuleList();
}

std::string ProcessImagePath(uint32_t processId)
{
    const std::vector<std::string> modules = Modules(processId);
    // The image path is the first module; "" when none can be listed.
    return modules.empty() ? std::string() : modules.front();
}

ThreadControl& SystemThreadControl()
{
    // One shared instance; it holds no state of its own.
    static Win32ThreadControl control;
    return control;
}

bool SuspendFileProcesses(const std::string& path, SuspendedThreads* suspended)
{
    const std::vector<uint32_t> ids = ProcessesRunning(path);
    if (ids.empty()) {
        // No process runs the file: it may be a DLL running in others.
        SystemThreadQueries queries;
        // The number of threads suspended is not used: false says only that no process runs the
        // file, even when threads of the DLL were suspended.
        SuspendModuleThreads(path, GetCurrentProcessId(), queries, suspended);
        return false;
    }
    // Every thread of each matching process is suspended; a thread that fails to suspend is passed
    // over.
    for (const ThreadOwner& thread : SystemThreads()) {
        if (std::find(ids.begin(), ids.end(), thread.processId) != ids.end())
            suspended->Suspend(thread.threadId);
    }
    return true;
}

int TerminateFileProcess(const std::string& path)
{
    // Only the first process whose image matches is handled: 0 when that is this process, -1 when
    // it cannot be opened or terminated, 1 once it is terminated; -1 as well when no process
    // matches.
    for (const ProcessEntry& process : Processes()) {
        if (!EqualsIgnoreAnsiCase(ProcessImagePath(process.id), path))
            continue;
        if (process.id == GetCurrentProcessId())
            return 0;
        ScopedHandle handle(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process.id));
        // The terminated process ends with exit code -1.
        if (!handle.IsOpen() || !TerminateProcess(handle.Get(), DWORD(-1)))
            return -1;
        WaitForSingleObject(handle.Get(), kTerminateWaitMs);
        return 1;
    }
    return -1;
}

}  // namespace zorva::processes
