// core/engine/engine_service_guard.h
// The catch-all of a service table. The engine calls a guard in place of
// each service; the guard calls the service with the same words and stops a
// C++ exception before it reaches the engine's frames (which know nothing of
// it): the exception is reported through the internal error report and the
// engine gets the entry's failure value. One guard per entry is generated
// from the entry's argument count, so each takes exactly the words the
// engine pushes and hands on exactly those.
// Platform-independent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/engine/engine_api.h"
#include "util/catch_all.h"

namespace zorva::engine {

// What entry `index` answers when its service failed: 0 where the answer is
// a count or a "no" (the no-operation entries, the hard-disk count and the
// first hard disk, unpack this object, the question, stop the scan), -1
// everywhere else.
int32_t ServiceFailureValue(int index);

// The address of the guard of entry `index` in the table `Table` (any type
// that names one table; each has its own guards), which calls `service`: a
// cdecl function taking the context word and the entry's arguments, as the
// engine calls it. Guarding another service for the same entry of the same
// table replaces it. An empty entry (0) stays empty.
template <typename Table>
uintptr_t GuardedService(int index, uintptr_t service);

namespace service_guard {

// Written while the table is built, before the engine is handed it.
template <typename Table>
inline std::array<uintptr_t, kServiceCount> services{};

template <size_t>
using Word = uint32_t;

template <typename Table, int Index, typename Words>
struct Guard;

template <typename Table, int Index, size_t... W>
struct Guard<Table, Index, std::index_sequence<W...>> {
    static int32_t ZORVA_CDECL Call(int32_t context, Word<W>... words)
    {
        using Service = int32_t(ZORVA_CDECL*)(int32_t, Word<W>...);
        const auto service = reinterpret_cast<Service>(services<Table>[Index]);
        return CallCatchingAll(ZORVA_ENTRY_POINT("engine service", Index), ServiceFailureValue(Index),
                               [&] { return service(context, words...); });
    }
};

template <typename Table, int Index>
uintptr_t GuardAddress()
{
    return reinterpret_cast<uintptr_t>(
        &Guard<Table, Index, std::make_index_sequence<kServiceArgCounts[Index]>>::Call);
}

template <typename Table, size_t... Index>
constexpr std::array<uintptr_t (*)(), sizeof...(Index)> GuardAddresses(std::index_sequence<Index...>)
{
    return {&GuardAddress<Table, static_cast<int>(Index)>...};
}

}  // namespace service_guard

template <typename Table>
uintptr_t GuardedService(int index, uintptr_t service)
{
    constexpr auto kGuards = service_guard::GuardAddresses<Table>(std::make_index_sequence<kServiceCount>());
    if (index < 0 || index >= kServiceCount || service == 0)
        return 0;
    service_guard::services<Table>[static_cast<size_t>(index)] = service;
    return kGuards[static_cast<size_t>(index)]();
}

}  // namespace zorva::engine
