// core/startup/platform_kind.cpp
#include "core/startup/platform_kind.h"

namespace zorva {

// Any platform id other than NT, including unknown ones, counts as the 9x family.
int PlatformKindFor(uint32_t platformId, uint32_t majorVersion)
{
    if (platformId != kPlatformIdNT)
        return 3;
    return majorVersion >= 4 ? 4 : 0;
}

}  // namespace zorva
