// system/startup_catalogue/scheduled_tasks_win32.cpp
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <taskschd.h>
#include <mstask.h>

#include "system/startup_catalogue/scheduled_tasks_win32.h"

namespace zorva::startup {
namespace {

// The class and interface ids, spelled out so no import library is needed.
const CLSID kTaskScheduler2 = {0x0F87369F, 0xA4E5, 0x4CFC, {0xBD, 0x3E, 0x73, 0xE6, 0x15, 0x45, 0x72, 0xDD}};
const IID kTaskServiceIid = {0x2FABA4C7, 0x4DA9, 0x4013, {0x96, 0x97, 0x20, 0xCC, 0x3F, 0xD4, 0x0F, 0x85}};
const IID kExecActionIid = {0x4C3D624D, 0xFD6B, 0x49A3, {0xB9, 0xB7, 0x09, 0xCB, 0x3C, 0xD3, 0xF0, 0x47}};
const CLSID kTaskScheduler1 = {0x148BD52A, 0xA2AB, 0x11CE, {0xB1, 0x1F, 0x00, 0xAA, 0x00, 0x53, 0x05, 0x03}};
const IID kTaskSchedulerIid = {0x148BD527, 0xA2AB, 0x11CE, {0xB1, 0x1F, 0x00, 0xAA, 0x00, 0x53, 0x05, 0x03}};
const IID kTaskIid = {0x148BD524, 0xA2AB, 0x11CE, {0xB1, 0x1F, 0x00, 0xAA, 0x00, 0x53, 0x05, 0x03}};
constexpr LONG kIncludeHidden = 1;  // TASK_ENUM_HIDDEN
// Folders below the root that are walked; deeper trees are cut.
constexpr int kMaxFolderDepth = 32;

// Converts through the ANSI code page. A null or empty string gives empty text. The length counts
// the terminator, which is trimmed after the conversion.
std::string Narrow(const wchar_t* text)
{
    if (!text || !*text)
        return {};
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string result(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &result[0], length, nullptr, nullptr);
    result.resize(size_t(length) - 1);
    return result;
}

// Nulls the pointer after releasing it, so calling it again, or on a pointer never set, does
// nothing.
template <typename T>
void Release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// Only actions that support IExecAction give a path; other action kinds fail the query and are
// skipped. The path is stored as returned, without checking that it exists. Items are numbered
// from 1.
void AddTaskActions(IRegisteredTask* task, std::vector<std::string>* paths)
{
    ITaskDefinition* definition = nullptr;
    IActionCollection* actions = nullptr;
    LONG count = 0;
    if (SUCCEEDED(task->get_Definition(&definition)) && SUCCEEDED(definition->get_Actions(&actions)) &&
        SUCCEEDED(actions->get_Count(&count))) {
        for (LONG i = 1; i <= count; ++i) {
            IAction* action = nullptr;
            IExecAction* exec = nullptr;
            BSTR path = nullptr;
            if (SUCCEEDED(actions->get_Item(i, &action)) &&
                SUCCEEDED(action->QueryInterface(kExecActionIid, reinterpret_cast<void**>(&exec))) &&
                SUCCEEDED(exec->get_Path(&path)))
                paths->push_back(Narrow(path));
            SysFreeString(path);
            Release(exec);
            Release(action);
        }
    }
    Release(actions);
    Release(definition);
}

// Subfolders are walked before the folder's own tasks, and tasks include hidden ones. From the
// root at depth 0, a folder at depth 32 still lists its tasks but no longer descends.
void WalkFolder(ITaskFolder* folder, int depth, std::vector<std::string>* paths)
{
    ITaskFolderCollection* folders = nullptr;
    LONG count = 0;
    if (depth < kMaxFolderDepth && SUCCEEDED(folder->GetFolders(0, &folders)) &&
        SUCCEEDED(folders->get_Count(&count))) {
        for (LONG i = 1; i <= count; ++i) {
            // Collection items are addressed by a VT_I4 variant, starting at 1.
            VARIANT index;
            VariantInit(&index);
            index.vt = VT_I4;
            index.lVal = i;
            ITaskFolder* child = nullptr;
            if (SUCCEEDED(folders->get_Item(index, &child)))
                WalkFolder(child, depth + 1, paths);
            Release(child);
        }
    }
    Release(folders);
    IRegisteredTaskCollection* tasks = nullptr;
    if (SUCCEEDED(folder->GetTasks(kIncludeHidden, &tasks)) && SUCCEEDED(tasks->get_Count(&count))) {
        for (LONG i = 1; i <= count; ++i) {
            VARIANT index;
            VariantInit(&index);
            index.vt = VT_I4;
            index.lVal = i;
            IRegisteredTask* task = nullptr;
            if (SUCCEEDED(tasks->get_Item(index, &task)))
                AddTaskActions(task, paths);
            Release(task);
        }
    }
    Release(tasks);
}

// Empty variants connect to the local Task Scheduler as the current user. Fails, adding nothing,
// when the service cannot be created or connected, or the root folder "\" cannot be opened.
bool ListVersion2(std::vector<std::string>* paths)
{
    ITaskService* service = nullptr;
    ITaskFolder* root = nullptr;
    VARIANT empty;
    VariantInit(&empty);
    BSTR rootName = SysAllocString(L"\\");
    const bool connected = SUCCEEDED(CoCreateInstance(kTaskScheduler2, nullptr, CLSCTX_INPROC_SERVER, kTaskServiceIid,
                                                      reinterpret_cast<void**>(&service))) &&
                           SUCCEEDED(service->Connect(empty, empty, empty, empty)) &&
                           SUCCEEDED(service->GetFolder(rootName, &root));
    if (connected)
        WalkFolder(root, 0, paths);
    SysFreeString(rootName);
    Release(root);
    Release(service);
    return connected;
}

// True only for an existing path that is not a directory.
bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The older scheduler interface, used only when the newer one fails. A work item's application
// name is kept only if it names an existing file, either as given or inside the task's working
// directory.
bool ListVersion1(std::vector<std::string>* paths)
{
    ITaskScheduler* scheduler = nullptr;
    IEnumWorkItems* items = nullptr;
    if (FAILED(CoCreateInstance(kTaskScheduler1, nullptr, CLSCTX_INPROC_SERVER, kTaskSchedulerIid,
                                reinterpret_cast<void**>(&scheduler))) ||
        FAILED(scheduler->Enum(&items))) {
        Release(scheduler);
        return false;
    }
    LPWSTR* names = nullptr;
    ULONG fetched = 0;
    while (SUCCEEDED(items->Next(1, &names, &fetched)) && fetched == 1) {
        ITask* task = nullptr;
        LPWSTR application = nullptr;
        LPWSTR folder = nullptr;
        if (SUCCEEDED(scheduler->Activate(names[0], kTaskIid, reinterpret_cast<IUnknown**>(&task))) &&
            SUCCEEDED(task->GetApplicationName(&application))) {
            std::string path = Narrow(application);
            if (!FileExists(path) && SUCCEEDED(task->GetWorkingDirectory(&folder)))
                path = Narrow(folder) + "\\" + path;
            if (FileExists(path))
                paths->push_back(path);
        }
        CoTaskMemFree(application);
        CoTaskMemFree(folder);
        Release(task);
        // Next returns an array holding one name; both the name and the array are freed on each
        // pass.
        CoTaskMemFree(names[0]);
        CoTaskMemFree(names);
        names = nullptr;
    }
    Release(items);
    Release(scheduler);
    return true;
}

}  // namespace

// Initializes COM for this call and tries the newer scheduler first. The older one is tried only
// if connecting fails. COM is uninitialized only when initialization succeeded. True when either
// lister could run.
bool ListScheduledTaskPaths(std::vector<std::string>* paths)
{
    const HRESULT initialized = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const bool listed = ListVersion2(paths) || ListVersion1(paths);
    if (SUCCEEDED(initialized))
        CoUninitialize();
    return listed;
}

}  // namespace zorva::startup
