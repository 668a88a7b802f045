// core/scan/scan_progress.cpp
#include "core/scan/scan_progress.h"

namespace zorva::scan {

uint32_t ScanProgress::Scale() const
{
    const uint32_t scale = counted_ / kProgressSteps + (counted_ % kProgressSteps != 0 ? 1 : 0);
    return scale == 0 ? 1 : scale;
}

uint32_t ScanProgress::Percentage() const
{
    if (counted_ == 0)
        return 0;
    // 64-bit: done x 100 overflows 32 bits from 43 million objects on.
    return static_cast<uint32_t>(static_cast<uint64_t>(DoneWithinCount()) * 100 / counted_);
}

}  // namespace zorva::scan
