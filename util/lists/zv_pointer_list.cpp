// util/lists/zv_pointer_list.cpp
#include "util/lists/zv_pointer_list.h"

#include <cstring>

// Reads the pointer value held in an element's bytes; null data, such as an absent element, gives
// a null pointer.
void* zvPointerList::PointerAt(const void* data)
{
    if (!data)
        return nullptr;
    void* pointer;
    // memcpy reads the bytes without assuming they are aligned for a pointer.
    std::memcpy(&pointer, data, sizeof pointer);
    return pointer;
}

bool zvPointerList::ElementEquals(const char* element, size_t elementLength, const void* item,
                                  size_t itemLength) const
{
    // An element or item of any other size cannot hold one pointer, so it never matches.
    if (elementLength != sizeof(void*) || itemLength != sizeof(void*))
        return false;
    return PointerAt(element) == PointerAt(item);
}
