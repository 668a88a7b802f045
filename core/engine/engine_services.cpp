// core/engine/engine_services.cpp
// Every service is cdecl and takes the context word first. The caller pops
// the arguments, so one function serves entries of any argument count.
// The file entries live in engine_file_services_win32.cpp.
#include "core/engine/engine_services.h"

#include "core/engine/engine_file_services_win32.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace zorva::engine {
namespace {

int32_t ZORVA_CDECL ServiceNothing(int32_t /*context*/) { return 0; }

int32_t ZORVA_CDECL ServiceNotAvailable(int32_t /*context*/) { return -1; }

int32_t ZORVA_CDECL ServiceAllocate(int32_t /*context*/, uint32_t size)
{
    void* memory = std::calloc(1, size);
    return memory ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(memory)) : -1;
}

int32_t ZORVA_CDECL ServiceFree(int32_t /*context*/, uint32_t memory)
{
    std::free(reinterpret_cast<void*>(static_cast<uintptr_t>(memory)));
    return 0;
}

template <typename Function>
uint32_t AddressOf(Function function)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(function));
}

struct ServiceTable {
    ServiceEntry entries[kServiceCount];

    ServiceTable()
    {
        for (int i = 0; i < kServiceCount; ++i)
            entries[i] = {AddressOf(&ServiceNotAvailable), kServiceArgCounts[i]};
        for (ServiceIndex nothing : {kSvcNop0, kSvcNop28, kSvcNop33, kSvcNop34, kSvcProgressTick})
            entries[nothing].function = AddressOf(&ServiceNothing);
        entries[kSvcAllocate].function = AddressOf(&ServiceAllocate);
        entries[kSvcFree].function = AddressOf(&ServiceFree);
        InstallFileServices(entries);
        entries[kSvcEmpty29] = {0, 0};
        entries[kSvcEmpty58] = {0, 0};
    }
};

}  // namespace

const ServiceEntry* EngineServiceTable()
{
    static const ServiceTable table;
    return table.entries;
}

}  // namespace zorva::engine
