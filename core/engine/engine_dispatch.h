// core/engine/engine_dispatch.h
// Calls into the mapped engine: ZORVA_InitDll and EngineDispatch, cdecl, every
// argument a 32-bit word. Only meaningful in the 32-bit Win32 program.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/engine/engine_api.h"

#if defined(__i386__) || defined(_M_IX86)

namespace zorva::engine {

template <typename T>
int32_t ToEngineWord(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(value));
    else
        return static_cast<int32_t>(value);
}

inline int32_t CallInitDll(uint32_t initDll, const ServiceEntry* services, const int32_t* platformKind)
{
    auto function = reinterpret_cast<InitDllFunction>(static_cast<uintptr_t>(initDll));
    return function(services, kServiceCount, platformKind, 0);
}

// EngineDispatch(0, command, words...).
template <typename... Words>
int32_t CallEngine(uint32_t dispatch, int32_t command, Words... words)
{
    auto function = reinterpret_cast<DispatchFunction>(static_cast<uintptr_t>(dispatch));
    return function(0, command, ToEngineWord(words)...);
}

}  // namespace zorva::engine

#endif
