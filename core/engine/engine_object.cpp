// core/engine/engine_object.cpp
#include "core/engine/engine_object.h"

namespace zorva::engine {

EngineObject& TheEngine()
{
    // A function-local static: built on the first call, then the same object for the life of the
    // process.
    static EngineObject engine;
    return engine;
}

uint32_t LoadedRecordTotal(const DatabaseList* databases)
{
    uint32_t total = 0;
    if (databases == nullptr)
        return total;
    // Only positive counts are added; counts of 10, 0 and 5 give 15. The sum wraps past the
    // uint32_t range.
    for (const DatabaseEntry* entry = databases->head; entry != nullptr; entry = entry->next)
        if (entry->recordCount > 0)
            total += static_cast<uint32_t>(entry->recordCount);
    return total;
}

}  // namespace zorva::engine
