// common/statistics.cpp
#include "common/statistics.h"

#include <cstdio>

namespace zorva {

void Statistics::Reset()
{
    // Assignment from a fresh record keeps the vtable and clears every field,
    // including ones added later.
    static_cast<Statistics&>(*this) = Statistics();
}

uint32_t ScanSpeedKb(const Statistics& statistics)
{
    const uint64_t seconds = statistics.scanTime == 0 ? 1 : statistics.scanTime;
    const uint64_t speed = (statistics.bytesScanned / 1024u) / seconds;
    return speed > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(speed);
}

std::string FormatScanTime(uint64_t seconds)
{
    const unsigned hours = static_cast<unsigned>((seconds / 3600u) % 24u);
    const unsigned minutes = static_cast<unsigned>((seconds / 60u) % 60u);
    const unsigned rest = static_cast<unsigned>(seconds % 60u);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", hours, minutes, rest);
    return text;
}

}  // namespace zorva
