// util/lists/zv_pointer_list.h
// A list of pointers; two elements are equal when they are the same pointer.
// The list does not own what the pointers point to.
// Platform-independent.
#pragma once

#include "util/lists/zv_list.h"

class zvPointerList : public zvList {
public:
    explicit zvPointerList(bool synchronised = false) : zvList(synchronised) {}

    int AppendPointer(void* pointer) { return Append(&pointer, sizeof pointer); }
    void* FirstPointer() { return PointerAt(First()); }
    void* NextPointer() { return PointerAt(Next()); }
    bool ContainsPointer(void* pointer) const { return Contains(&pointer, sizeof pointer); }
    bool RemovePointer(void* pointer) { return Remove(&pointer, sizeof pointer); }

protected:
    bool ElementEquals(const char* element, size_t elementLength, const void* item,
                       size_t itemLength) const override;

private:
    static void* PointerAt(const void* data);
};
