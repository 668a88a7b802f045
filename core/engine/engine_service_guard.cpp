// core/engine/engine_service_guard.cpp
#include "core/engine/engine_service_guard.h"

namespace zorva::engine {

// Answers 0 for the entries whose result is a count or a refusal, -1 for every other entry,
// including indexes outside the table.
int32_t ServiceFailureValue(int index)
{
    switch (index) {
    case kSvcNop0:
    case kSvcHardDiskCount:
    case kSvcFirstHardDisk:
    case kSvcNop28:
    case kSvcPackedFound:
    case kSvcQuestion:
    case kSvcNop33:
    case kSvcNop34:
    case kSvcProgressTick:
        return 0;
    default:
        return -1;
    }
}

}  // namespace zorva::engine
