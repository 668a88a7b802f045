// common/statistics.h
// The counter record every report of scanning reads: the log's statistics
// blocks, the statistics alert, the agent, the statistics window and the
// controller's statistics message. Only the scan worker and the actions change
// it. Instances: the current scan, the run total and one per drive.
//
// The field order is part of the record's contract (the controller and the
// agent copy it field by field); the reserved fields are never counted.
// Counters are plain integers: the window thread reads them without a lock and
// tolerates values that change between reads.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva {

class Statistics {
public:
    virtual ~Statistics() = default;

    // Sets every counter and the scan time to 0.
    void Reset();

    uint64_t bytesScanned = 0;  // sizes of scanned files and boot records (a full disk passes 4 GiB)
    uint64_t scanTime = 0;      // seconds
    uint32_t Modifications = 0;
    uint32_t Cured = 0;
    uint32_t Deleted = 0;  // also deletions scheduled for the restart
    uint32_t Renamed = 0;
    uint32_t Moved = 0;  // also moves scheduled for the restart
    uint32_t Infected = 0;
    uint32_t Suspicious = 0;
    uint32_t Adware = 0;
    uint32_t Dialers = 0;
    uint32_t Jokes = 0;
    uint32_t Riskware = 0;
    uint32_t Hacktools = 0;
    uint32_t Scanned = 0;
    uint32_t reserved16 = 0;
    uint32_t Ignored = 0;
    uint32_t reserved18 = 0;
    uint32_t reserved19 = 0;
};

// Scan speed in KB/s: whole kilobytes scanned divided by the whole seconds,
// a time of 0 counting as 1 (so a scan that took under a second still shows
// its volume). Saturates at the largest 32-bit value.
uint32_t ScanSpeedKb(const Statistics& statistics);

// A span of seconds as "HH:MM:SS"; whole days are dropped from the hours, so
// 25 hours show as 01:00:00.
std::string FormatScanTime(uint64_t seconds);

}  // namespace zorva
