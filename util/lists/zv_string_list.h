// util/lists/zv_string_list.h
// A list of zero-terminated strings, stored with their terminator. Two strings
// are equal when they have the same length and every pair of characters is
// equal after conversion to upper case in the C runtime's locale (the program
// sets it to the system default at start-up).
// Platform-independent.
#pragma once

#include <string_view>

#include "util/lists/zv_list.h"

class zvStringList : public zvList {
public:
    explicit zvStringList(bool synchronised = false) : zvList(synchronised) {}

    // Appends a copy of the string; returns the new count.
    int AppendString(const char* text);
    const char* FirstString() { return static_cast<const char*>(First()); }
    const char* NextString() { return static_cast<const char*>(Next()); }
    bool ContainsString(const char* text) const;
    const char* FindString(const char* text) const;
    bool RemoveString(const char* text);

protected:
    bool ElementEquals(const char* element, size_t elementLength, const void* item,
                       size_t itemLength) const override;
};

// zvStringList's equality, for callers that compare names the same way.
bool zvNamesEqual(std::string_view left, std::string_view right);

// The text of a stored or searched string: up to its terminator, never beyond its length.
std::string_view zvTextOf(const void* data, size_t length);
