// util/lists/zv_list.h
// An ordered list of byte elements with a cursor. Every element owns a copy of
// the bytes it was given. The data pointer that First, Next and Find return
// stays valid until that element is removed or the list is cleared.
//
// The cursor is the current element. First and Next move it and return the
// element's data (null at the end); Append makes the new element current.
// Removing the current element makes the one before it current, so a Next
// after the removal continues with the element that followed the removed one.
// Platform-independent.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "util/lists/zv_object.h"

// A saved cursor position; -1 is "before the first element".
using zvCursor = long;

class zvList : public zvObject {
public:
    explicit zvList(bool synchronised = false) : zvObject(synchronised) {}

    // Removes every element and marks the list modified.
    virtual void Clear();
    virtual int Count() const;
    // Appends a copy of the bytes; the new element becomes current. Returns the new count.
    virtual int Append(const void* data, size_t length);
    virtual const void* First();
    virtual const void* Next();
    // Length in bytes of the current element; 0 when there is none.
    virtual size_t CurrentLength() const;
    // True when an element equals the item under this list's equality.
    virtual bool Contains(const void* item, size_t length) const;
    // The first element equal to the item, or null.
    virtual const void* Find(const void* item, size_t length) const;
    // Removes the first element equal to the item; false when there is none.
    virtual bool Remove(const void* item, size_t length);
    // Clears this list, then appends copies of the other's elements in order.
    virtual void CopyFrom(const zvList& other);
    virtual zvCursor SaveCursor() const;
    virtual void RestoreCursor(zvCursor cursor);

protected:
    // The list's equality: the element's bytes against a searched item.
    // Here: the same length and the same bytes.
    virtual bool ElementEquals(const char* element, size_t elementLength, const void* item,
                               size_t itemLength) const;

private:
    struct Element {
        std::unique_ptr<char[]> data;
        size_t length;
    };

    long IndexOf(const void* item, size_t length) const;  // -1 when absent; caller holds the lock
    int AppendUnlocked(const void* data, size_t length);

    std::vector<Element> elements_;
    long cursor_ = -1;
};
