// core/engine/engine_services.cpp
// Every service is cdecl and takes the context word first. The caller pops
// the arguments, so one function serves entries of any argument count.
// The file entries live in engine_file_services_win32.cpp, the disk entries
// in engine_disk_services_win32.cpp.
#include "core/engine/engine_services.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>

#include "core/engine/engine_dispatch.h"
#include "core/engine/engine_disk_services_win32.h"
#include "core/engine/engine_file_services_win32.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_service_guard.h"
#include "core/engine/engine_service_logic.h"

namespace zorva::engine {
namespace {

// Memory given to the engine; a free of anything else is refused.
std::mutex g_memoryLock;
// Holds every block ServiceAllocate has handed out and not yet freed; ServiceFree removes a block
// from this set before releasing it, so a word that is not in the set is refused with -1 and the
// heap is never touched, and that includes 0 and a second free of the same block.
std::set<void*> g_memory;

template <typename T>
T* Pointer(uint32_t word)
{
    // Both 0 and 0xFFFFFFFF become null, so every service that reads a pointer argument treats
    // either word as no argument.
    return word == 0 || word == 0xFFFFFFFFu ? nullptr : reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

int32_t ZORVA_CDECL ServiceNothing(int32_t /*context*/)
{
    return 0;
}

int32_t ZORVA_CDECL ServiceNotAvailable(int32_t /*context*/)
{
    return -1;
}

int32_t ZORVA_CDECL ServiceAllocate(int32_t /*context*/, uint32_t size)
{
    // The address goes back in a signed word where -1 means failure, so sizes above INT32_MAX are
    // refused; a size of 0 still allocates one byte, so each success returns a distinct, non-null,
    // zero-filled block.
    if (size > INT32_MAX)
        return -1;
    void* memory = std::calloc(1, size == 0 ? 1 : size);
    if (memory == nullptr)
        return -1;
    std::lock_guard<std::mutex> hold(g_memoryLock);
    g_memory.insert(memory);
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(memory));
}

int32_t ZORVA_CDECL ServiceFree(int32_t /*context*/, uint32_t word)
{
    void* memory = reinterpret_cast<void*>(static_cast<uintptr_t>(word));
    {
        std::lock_guard<std::mutex> hold(g_memoryLock);
        // The block is erased under the lock before std::free, so of two concurrent frees of the
        // same word only one passes, and the free itself runs outside the lock.
        if (g_memory.erase(memory) == 0)
            return -1;
    }
    std::free(memory);
    return 0;
}

int32_t ZORVA_CDECL ServicePackedFound(int32_t, uint32_t packer, int32_t kind, uint32_t object)
{
    return PackedObjectFound(Pointer<const char>(packer), kind, Pointer<const char>(object));
}

int32_t ZORVA_CDECL ServiceDetectionFound(int32_t, uint32_t object, int32_t flags)
{
    DetectionFound(Pointer<const char>(object), flags);
    return 0;
}

int32_t ZORVA_CDECL ServiceQuestion(int32_t, int32_t kind)
{
    return AnswerQuestion(kind);
}

int32_t ZORVA_CDECL ServiceProgressTick(int32_t)
{
    return ProgressTick();
}

int32_t ZORVA_CDECL ServiceModuleExport(int32_t, uint32_t module, uint32_t exportName)
{
    const char* moduleName = Pointer<const char>(module);
    const char* name = Pointer<const char>(exportName);
    if (moduleName == nullptr || name == nullptr)
        return -1;
    HMODULE loaded = GetModuleHandleA(moduleName);
    if (loaded == nullptr)
        return -1;
    FARPROC address = GetProcAddress(loaded, name);
    // GetModuleHandleA only finds a module that is already loaded and never loads one; the result
    // is -1 for an unloaded module or a missing export, else the export's address narrowed to 32
    // bits.
    return address == nullptr ? -1 : static_cast<int32_t>(reinterpret_cast<uintptr_t>(address));
}

int32_t ZORVA_CDECL ServiceStopProcessByImage(int32_t, uint32_t imagePath, int32_t keepPolicies)
{
    const char* path = Pointer<const char>(imagePath);
    if (path == nullptr)
        return 0;
    // The length is capped at kMaxPathLength, so an unterminated buffer is read no further than
    // that; the hook runs only when it is set, and the service answers 0 either way.
    const std::string image(path, strnlen(path, kMaxPathLength));
    if (ServiceHooks().processDetected)
        ServiceHooks().processDetected(image, keepPolicies != 0);
    return 0;
}

int32_t ZORVA_CDECL ServiceUserAddressTop(int32_t)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const uintptr_t top = reinterpret_cast<uintptr_t>(info.lpMaximumApplicationAddress);
    // lpMaximumApplicationAddress is the last usable byte, so adding 1 gives the end of the range,
    // for example 0x7FFEFFFF becomes 0x7FFF0000.
    return top == 0 ? -1 : static_cast<int32_t>(top + 1);
}

// The default behind fetchDetection answers 0 while no engine is loaded, else it passes
// kCmdDetection and the name buffer through the loaded engine's dispatch.
int32_t FetchFromLoadedEngine(char* name)
{
    const EngineObject& engine = TheEngine();
    if (!EngineLoaded(engine))
        return 0;
    return CallEngine(engine.dispatch, kCmdDetection, name);
}

void SleepFor(uint32_t milliseconds)
{
    ::Sleep(milliseconds);
}

template <typename Function>
uint32_t AddressOf(Function function)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(function));
}

struct ServiceTable {
    ServiceEntry entries[kServiceCount];

    // The order matters: the platform defaults are installed first, every entry then starts as
    // ServiceNotAvailable with its argument count, the specific services overwrite only the
    // function word, and 29 and 58 are zeroed last so that nothing installed before them replaces
    // them.
    ServiceTable()
    {
        ServicePlatformDefaults defaults;
        defaults.fetchDetection = &FetchFromLoadedEngine;
        defaults.sleep = &SleepFor;
        SetServicePlatformDefaults(defaults);

        for (int i = 0; i < kServiceCount; ++i)
            entries[i] = {AddressOf(&ServiceNotAvailable), kServiceArgCounts[i]};
        for (ServiceIndex nothing : {kSvcNop0, kSvcNop28, kSvcNop33, kSvcNop34})
            entries[nothing].function = AddressOf(&ServiceNothing);
        entries[kSvcAllocate].function = AddressOf(&ServiceAllocate);
        entries[kSvcFree].function = AddressOf(&ServiceFree);
        InstallFileServices(entries);
        InstallDiskServices(entries);
        entries[kSvcPackedFound].function = AddressOf(&ServicePackedFound);
        entries[kSvcDetectionFound].function = AddressOf(&ServiceDetectionFound);
        entries[kSvcQuestion].function = AddressOf(&ServiceQuestion);
        entries[kSvcProgressTick].function = AddressOf(&ServiceProgressTick);
        entries[kSvcModuleExport].function = AddressOf(&ServiceModuleExport);
        entries[kSvcUserAddressTop].function = AddressOf(&ServiceUserAddressTop);
        entries[kSvcStopProcessByImage].function = AddressOf(&ServiceStopProcessByImage);
        entries[kSvcEmpty29] = {0, 0};
        entries[kSvcEmpty58] = {0, 0};
        // The engine calls the guards: no exception of a service reaches its frames.
        for (ServiceEntry& entry : entries)
            entry.function =
                static_cast<uint32_t>(GuardedService<ServiceTable>(static_cast<int>(&entry - entries), entry.function));
    }
};

}  // namespace

const ServiceEntry* EngineServiceTable()
{
    // Being a function-local static, the table is built once, on the first call, and that first
    // call is also when the platform defaults get installed.
    static const ServiceTable table;
    return table.entries;
}

}  // namespace zorva::engine
