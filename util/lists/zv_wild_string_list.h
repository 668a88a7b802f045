// util/lists/zv_wild_string_list.h
// A list of masks with `*` and `?`: a searched name equals an element when it
// matches the element as a mask (WildMaskMatches). This is the one place where
// the settings decide whether a file name matches FilesTypes, UserMasks or an
// exclusion.
// Platform-independent.
#pragma once

#include "util/lists/zv_string_list.h"

class zvWildStringList : public zvStringList {
public:
    explicit zvWildStringList(bool synchronised = false) : zvStringList(synchronised) {}

protected:
    bool ElementEquals(const char* element, size_t elementLength, const void* item,
                       size_t itemLength) const override;
};
