// util/lists/zv_list.cpp
#include "util/lists/zv_list.h"

#include <cstring>
#include <string>

void zvList::Clear()
{
    BusyScope busy(*this);
    elements_.clear();
    // -1 is "before the first element", so a Next right after Clear returns null.
    cursor_ = -1;
    SetModified(true);
}

int zvList::Count() const
{
    BusyScope busy(*this);
    return static_cast<int>(elements_.size());
}

int zvList::AppendUnlocked(const void* data, size_t length)
{
    // A zero-length element still gets a one-byte allocation so its data pointer is not null; its
    // recorded length stays 0.
    Element element{std::make_unique<char[]>(length > 0 ? length : 1), length};
    if (length > 0)
        std::memcpy(element.data.get(), data, length);
    elements_.push_back(std::move(element));
    // The appended element becomes current.
    cursor_ = static_cast<long>(elements_.size()) - 1;
    SetModified(true);
    return static_cast<int>(elements_.size());
}

int zvList::Append(const void* data, size_t length)
{
    BusyScope busy(*this);
    return AppendUnlocked(data, length);
}

const void* zvList::First()
{
    BusyScope busy(*this);
    cursor_ = 0;
    if (elements_.empty())
        return nullptr;
    return elements_[0].data.get();
}

const void* zvList::Next()
{
    BusyScope busy(*this);
    long size = static_cast<long>(elements_.size());
    // The cursor stops at the size: with two elements, a cursor of 1 moves to 2 and Next returns
    // null; further calls stay at 2.
    if (cursor_ < size)
        ++cursor_;
    if (cursor_ >= size)
        return nullptr;
    return elements_[static_cast<size_t>(cursor_)].data.get();
}

size_t zvList::CurrentLength() const
{
    BusyScope busy(*this);
    // No current element, either before the first or past the last, gives length 0.
    if (cursor_ < 0 || cursor_ >= static_cast<long>(elements_.size()))
        return 0;
    return elements_[static_cast<size_t>(cursor_)].length;
}

long zvList::IndexOf(const void* item, size_t length) const
{
    // A linear scan for the first match through the virtual ElementEquals, so a derived list's
    // equality decides what Contains, Find and Remove see.
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (ElementEquals(elements_[i].data.get(), elements_[i].length, item, length))
            return static_cast<long>(i);
    }
    return -1;
}

bool zvList::Contains(const void* item, size_t length) const
{
    BusyScope busy(*this);
    return IndexOf(item, length) >= 0;
}

const void* zvList::Find(const void* item, size_t length) const
{
    BusyScope busy(*this);
    long index = IndexOf(item, length);
    return index < 0 ? nullptr : elements_[static_cast<size_t>(index)].data.get();
}

bool zvList::Remove(const void* item, size_t length)
{
    BusyScope busy(*this);
    long index = IndexOf(item, length);
    if (index < 0)
        return false;
    elements_.erase(elements_.begin() + index);
    // For example, with a, b, c and b current (1), removing b makes a current (0) and the next
    // Next gives c; removing a instead leaves b current at its new index 0.
    if (index <= cursor_)
        --cursor_;
    SetModified(true);
    return true;
}

void zvList::CopyFrom(const zvList& other)
{
    if (&other == this)
        return;
    // Take the other's elements under its own lock only, so two lists copying
    // into each other from two threads cannot wait for each other.
    std::vector<std::string> copies;
    {
        // The elements are copied out as strings while only the other list is held.
        BusyScope otherBusy(other);
        copies.reserve(other.elements_.size());
        for (const Element& element : other.elements_)
            copies.emplace_back(element.data.get(), element.length);
    }
    BusyScope busy(*this);
    elements_.clear();
    cursor_ = -1;
    SetModified(true);
    // AppendUnlocked because this list's lock is already held; afterwards the last element is
    // current, or -1 when the copy is empty.
    for (const std::string& copy : copies)
        AppendUnlocked(copy.data(), copy.size());
}

zvCursor zvList::SaveCursor() const
{
    BusyScope busy(*this);
    return cursor_;
}

void zvList::RestoreCursor(zvCursor cursor)
{
    BusyScope busy(*this);
    long size = static_cast<long>(elements_.size());
    // Clamps to the range -1 to size: a saved position beyond a shrunken list becomes "past the
    // end".
    cursor_ = cursor < -1 ? -1 : (cursor > size ? size : cursor);
}

bool zvList::ElementEquals(const char* element, size_t elementLength, const void* item, size_t itemLength) const
{
    // Two zero-length byte runs are equal without comparing bytes.
    return elementLength == itemLength && (itemLength == 0 || std::memcmp(element, item, itemLength) == 0);
}
