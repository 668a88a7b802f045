// common/scan_counters.h
// The instances of Statistics that a run keeps: the current scan, the run
// total and one inside each record of the drive table, with the timing values
// beside them. A counting point changes the drive of the object's path, the
// current scan and the run total together (Count). The window thread reads
// the counters without a lock; only the scan worker and the actions change them.
// Platform-independent.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "common/statistics.h"

namespace zorva {

// Drive kinds as the platform reports them.
enum DriveKind : int { kDriveRemovable = 2, kDriveFixed = 3, kDriveRemote = 4, kDriveCdRom = 5 };

constexpr int kDriveTableSize = 32;  // drive letters from A

// One record of the drive table.
struct VolumeInfo {
    bool present = false;
    int kind = 0;      // DriveKind, or what else the platform reports
    std::string root;  // "X:\"
    std::string label;
    Statistics statistics;
};

class ScanCounters {
public:
    Statistics& Current() { return current_; }
    Statistics& RunTotal() { return runTotal_; }
    const Statistics& RunTotal() const { return runTotal_; }
    // Index 0 is drive A. Out-of-range indexes are the caller's fault.
    VolumeInfo& Drive(int index) { return drives_[static_cast<size_t>(index)]; }
    const VolumeInfo& Drive(int index) const { return drives_[static_cast<size_t>(index)]; }

    // The drive-table index of a path that starts with a drive letter ("c:..."),
    // else -1 (UNC paths, relative paths, members' container paths without one).
    static int DriveIndexOf(const std::string& path);

    // Applies `change` to the drive of `path` (when it has one), the current
    // scan and the run total.
    void Count(const std::string& path, const std::function<void(Statistics&)>& change);

    // The statistics window's reset: every instance, and the run total's time
    // reference restarts at `now`.
    void ResetAll(uint64_t now);

    // Timing values (seconds since the epoch). Paused seconds are counted by
    // the statistics page's timer while a job is paused.
    uint64_t jobStart = 0;
    uint64_t jobEnd = 0;
    uint64_t pausedSeconds = 0;
    uint64_t runStart = 0;
    // Elapsed seconds of the current job at `now`: now - start - paused, never below 0.
    uint64_t ElapsedSeconds(uint64_t now) const;

private:
    Statistics current_;
    Statistics runTotal_;
    std::array<VolumeInfo, kDriveTableSize> drives_{};
};

// The process's counters (the scan worker, the actions, the log and the windows share them).
ScanCounters& TheScanCounters();

}  // namespace zorva
