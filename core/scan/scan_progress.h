// core/scan/scan_progress.h
// The progress of a file scan: the pre-counted files, the objects done, and
// what the progress bar (whose range is 16 bits wide) and the controller see.
// Platform-independent.
#pragma once

#include <cstdint>

namespace zorva::scan {

// The progress bar's range holds at most this many steps.
constexpr uint32_t kProgressSteps = 65535;

class ScanProgress {
public:
    void Begin(uint32_t counted)
    {
        counted_ = counted;
        done_ = 0;
    }
    void Advance() { ++done_; }

    uint32_t Counted() const { return counted_; }
    uint32_t Done() const { return done_; }
    // ceil(counted / 65535), at least 1.
    uint32_t Scale() const;
    // The bar runs from 0 to this.
    uint32_t RangeMaximum() const { return counted_ / Scale(); }
    // The pre-count is a snapshot: files that appear during the scan, and
    // objects that count without files, may take the counter past it; the bar
    // and the percentage stop at their end rather than overrun it.
    uint32_t Position() const { return DoneWithinCount() / Scale(); }
    // done x 100 / counted, at most 100; 0 when nothing was counted.
    uint32_t Percentage() const;

private:
    uint32_t DoneWithinCount() const { return done_ < counted_ ? done_ : counted_; }

    uint32_t counted_ = 0;
    uint32_t done_ = 0;
};

}  // namespace zorva::scan
