// util/lists/zv_wild_string_list.cpp
#include "util/lists/zv_wild_string_list.h"

#include "util/lists/mask_match.h"

bool zvWildStringList::ElementEquals(const char* element, size_t elementLength, const void* item,
                                     size_t itemLength) const
{
    // The stored element is passed first as the mask, and the searched item second as the name;
    // zvTextOf cuts both at their terminator.
    return WildMaskMatches(zvTextOf(element, elementLength), zvTextOf(item, itemLength));
}
