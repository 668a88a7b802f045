// system/processes/process_table_win32.cpp
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>

#include "common/text_case.h"
#include "system/processes/process_table_win32.h"
#include "util/scoped_handle_win32.h"

namespace zorva::processes {
namespace {

constexpr DWORD kTerminateWaitMs = 7000;

struct ProcessEntry {
    uint32_t id;
    std::string exeName;
};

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
    std::vector<HMODULE> handles(kMaxModules);
    DWORD needed = 0;
    if (EnumProcessModules(process.Get(), handles.data(), DWORD(handles.size() * sizeof(HMODULE)), &needed)) {
        handles.resize(std::min<size_t>(handles.size(), needed / sizeof(HMODULE)));
        for (HMODULE module : handles) {
            char path[MAX_PATH];
            const DWORD length = GetModuleFileNameExA(process.Get(), module, path, MAX_PATH);
            if (length && length < MAX_PATH)
                modules.emplace_back(path, length);
        }
    }
    if (modules.empty()) {
        char path[MAX_PATH];
        DWORD length = MAX_PATH;
        if (QueryFullProcessImageNameA(process.Get(), 0, path, &length))
            modules.emplace_back(path, length);
    }
    return modules;
}

class Win32ThreadControl : public ThreadControl {
public:
    bool Suspend(uint32_t threadId) override
    {
        ScopedHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId));
        return thread.IsOpen() && SuspendThread(thread.Get()) != DWORD(-1);
    }
    void Resume(uint32_t threadId) override
    {
        ScopedHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId));
        if (thread.IsOpen())
            ResumeThread(thread.Get());
    }
};

std::vector<uint32_t> ProcessesRunning(const std::string& path)
{
    std::vector<uint32_t> ids;
    for (const ProcessEntry& process : Processes()) {
        if (process.id != GetCurrentProcessId() && EqualsIgnoreAnsiCase(ProcessImagePath(process.id), path))
            ids.push_back(process.id);
    }
    return ids;
}

}  // namespace

std::vector<ProcessImage> ProcessModuleList()
{
    std::vector<ProcessImage> images;
    for (const ProcessEntry& process : Processes()) {
        const std::vector<std::string> modules = Modules(process.id);
        if (modules.empty())
            images.push_back({process.exeName, process.id});
        for (const std::string& module : modules)
            images.push_back({module, process.id});
    }
    return images;
}

std::string ProcessImagePath(uint32_t processId)
{
    const std::vector<std::string> modules = Modules(processId);
    return modules.empty() ? std::string() : modules.front();
}

ThreadControl& SystemThreadControl()
{
    static Win32ThreadControl control;
    return control;
}

bool SuspendFileProcesses(const std::string& path, SuspendedThreads* suspended)
{
    const std::vector<uint32_t> ids = ProcessesRunning(path);
    if (ids.empty())
        return false;
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot.IsOpen())
        return true;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        for (uint32_t id : ids) {
            if (entry.th32OwnerProcessID == id)
                suspended->Suspend(entry.th32ThreadID);
        }
    }
    return true;
}

int TerminateFileProcess(const std::string& path)
{
    for (const ProcessEntry& process : Processes()) {
        if (!EqualsIgnoreAnsiCase(ProcessImagePath(process.id), path))
            continue;
        if (process.id == GetCurrentProcessId())
            return 0;
        ScopedHandle handle(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process.id));
        if (!handle.IsOpen() || !TerminateProcess(handle.Get(), DWORD(-1)))
            return -1;
        WaitForSingleObject(handle.Get(), kTerminateWaitMs);
        return 1;
    }
    return -1;
}

}  // namespace zorva::processes
