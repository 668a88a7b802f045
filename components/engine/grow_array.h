// components/engine/grow_array.h
// A growable array of plain records over the engine Allocator: the engine has
// no standard library. Elements are copied bytewise, so T must be a plain
// record without constructors that matter.
#pragma once

#include <stdint.h>

#include "components/engine/byte_util.h"
#include "components/engine/engine_internal.h"

namespace zeng {

template <typename T>
struct GrowArray {
    T* items;
    uint32_t count;
    uint32_t capacity;

    // Appends a copy of `item`; false when memory runs out or the count would
    // overflow (the array is then unchanged).
    bool Append(const Allocator& allocator, const T& item)
    {
        if (count == capacity && !Reserve(allocator, capacity == 0 ? 16 : capacity * 2))
            return false;
        items[count++] = item;
        return true;
    }

    bool Reserve(const Allocator& allocator, uint32_t wanted)
    {
        if (wanted <= capacity)
            return true;
        if (wanted > 0x7FFFFFFFu / sizeof(T))
            return false;
        T* grown = static_cast<T*>(allocator.allocate(allocator.context, wanted * static_cast<uint32_t>(sizeof(T))));
        if (grown == nullptr)
            return false;
        CopyBytes(grown, items, count * static_cast<uint32_t>(sizeof(T)));
        if (items != nullptr)
            allocator.release(allocator.context, items);
        items = grown;
        capacity = wanted;
        return true;
    }

    void Release(const Allocator& allocator)
    {
        if (items != nullptr)
            allocator.release(allocator.context, items);
        items = nullptr;
        count = 0;
        capacity = 0;
    }
};

}  // namespace zeng
