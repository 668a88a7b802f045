// components/engine/crt_win32.cpp
// What the compiler expects of a C runtime in the freestanding DLL: the four
// memory functions it emits calls to, and an entry point that does nothing
// (the program maps the image itself and never calls it; a platform loader
// would, and then it just succeeds).
#include <stddef.h>
#include <stdint.h>

// Keep GCC from turning these loops back into calls to themselves.
#define ZORVA_NO_BUILTIN_LOOPS __attribute__((optimize("no-tree-loop-distribute-patterns")))

extern "C" {

ZORVA_NO_BUILTIN_LOOPS void* memcpy(void* to, const void* from, size_t length)
{
    unsigned char* d = static_cast<unsigned char*>(to);
    const unsigned char* s = static_cast<const unsigned char*>(from);
    while (length-- != 0)
        *d++ = *s++;
    return to;
}

ZORVA_NO_BUILTIN_LOOPS void* memmove(void* to, const void* from, size_t length)
{
    unsigned char* d = static_cast<unsigned char*>(to);
    const unsigned char* s = static_cast<const unsigned char*>(from);
    if (d < s) {
        while (length-- != 0)
            *d++ = *s++;
    } else if (d > s) {
        d += length;
        s += length;
        while (length-- != 0)
            *--d = *--s;
    }
    return to;
}

ZORVA_NO_BUILTIN_LOOPS void* memset(void* to, int value, size_t length)
{
    unsigned char* d = static_cast<unsigned char*>(to);
    while (length-- != 0)
        *d++ = static_cast<unsigned char>(value);
    return to;
}

ZORVA_NO_BUILTIN_LOOPS int memcmp(const void* a, const void* b, size_t length)
{
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (; length != 0; --length, ++x, ++y)
        if (*x != *y)
            return *x < *y ? -1 : 1;
    return 0;
}

__attribute__((stdcall)) int DllEntry(void*, uint32_t, void*)
{
    return 1;
}

}  // extern "C"
