// core/startup/platform_kind.h
// The platform family, decided once: platform id 2 is the NT family.
#pragma once

#include <cstdint>

namespace zorva {

constexpr uint32_t kPlatformIdNT = 2;

// 3 for the Windows 9x family, 4 for the NT family from version 4 on,
// 0 when the platform is not supported ("Windows 95 or later required").
int PlatformKindFor(uint32_t platformId, uint32_t majorVersion);

}  // namespace zorva
