// util/lists/zv_object.cpp
#include "util/lists/zv_object.h"

// Only a synchronised object gets a lock; a null lock marks the object unsynchronised.
zvObject::zvObject(bool synchronised)
    : busy_(synchronised ? std::make_unique<kernel::critical_section_t>() : nullptr)
{
}

zvObject::~zvObject() = default;
