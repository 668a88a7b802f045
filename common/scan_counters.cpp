// common/scan_counters.cpp
#include "common/scan_counters.h"

namespace zorva {

int ScanCounters::DriveIndexOf(const std::string& path)
{
    // Only a drive letter followed by ':' counts, in either case: "d:\x" gives 3, while "\\srv\x"
    // and "x" give -1. Results are therefore 0 to 25 only.
    if (path.size() < 2 || path[1] != ':')
        return -1;
    const char letter = path[0];
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    return -1;
}

void ScanCounters::Count(const std::string& path, const std::function<void(Statistics&)>& change)
{
    const int drive = DriveIndexOf(path);
    // A path without a drive letter still counts toward the current scan and the run total.
    if (drive >= 0 && drive < kDriveTableSize)
        change(drives_[static_cast<size_t>(drive)].statistics);
    change(current_);
    change(runTotal_);
}

void ScanCounters::ResetAll(uint64_t now)
{
    current_.Reset();
    runTotal_.Reset();
    for (VolumeInfo& drive : drives_)
        drive.statistics.Reset();
    // Only runStart restarts; jobStart, jobEnd and pausedSeconds keep their values.
    runStart = now;
}

uint64_t ScanCounters::ElapsedSeconds(uint64_t now) const
{
    // With jobStart 100, 20 paused seconds and now 150, the result is 30. A now at or before 120
    // gives 0 instead of wrapping around.
    const uint64_t spent = jobStart + pausedSeconds;
    return now > spent ? now - spent : 0;
}

ScanCounters& TheScanCounters()
{
    // A function-local static is built on its first call, so no caller can reach the counters
    // before they are constructed.
    static ScanCounters counters;
    return counters;
}

}  // namespace zorva
