// util/lists/zv_string_list.cpp
#include "util/lists/zv_string_list.h"

#include <cctype>
#include <cstring>

// "Readme" equals "README", but "abc" never equals "abcd": lengths are compared before any
// character.
bool zvNamesEqual(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i) {
        // The cast to unsigned char keeps toupper defined for bytes above 127, which a signed char
        // would pass as negative.
        if (std::toupper(static_cast<unsigned char>(left[i])) != std::toupper(static_cast<unsigned char>(right[i])))
            return false;
    }
    return true;
}

int zvStringList::AppendString(const char* text)
{
    // The +1 stores the terminator, so FirstString and NextString can hand back the stored bytes
    // as C strings.
    return Append(text, std::strlen(text) + 1);
}

bool zvStringList::ContainsString(const char* text) const
{
    return Contains(text, std::strlen(text) + 1);
}

const char* zvStringList::FindString(const char* text) const
{
    return static_cast<const char*>(Find(text, std::strlen(text) + 1));
}

bool zvStringList::RemoveString(const char* text)
{
    return Remove(text, std::strlen(text) + 1);
}

std::string_view zvTextOf(const void* data, size_t length)
{
    const char* text = static_cast<const char*>(data);
    // Stops at the first zero byte inside `length`; without one the whole length is the text, so
    // reading never passes the stored size.
    const void* terminator = std::memchr(text, 0, length);
    return std::string_view(text, terminator ? static_cast<size_t>(static_cast<const char*>(terminator) - text) : length);
}

bool zvStringList::ElementEquals(const char* element, size_t elementLength, const void* item,
                                 size_t itemLength) const
{
    // The stored terminator is cut off here, so "abc" stored as 4 bytes equals a searched "ABC".
    return zvNamesEqual(zvTextOf(element, elementLength), zvTextOf(item, itemLength));
}
