// tests/common/statistics_test.cpp
// The statistics record's derived values as the log shows them, and the
// instances a run keeps (drive, current scan, run total).
#include <gtest/gtest.h>

#include "common/scan_counters.h"
#include "common/statistics.h"

namespace zorva {
namespace {

// The speed is bytes / 1024 divided by the seconds, with 0 s taken as 1. For example, 10485760
// bytes in 3 s is 10240 / 3 = 3413. Six GiB in 2 s gives 3145728, so the math is 64-bit. ~0 bytes
// in 1 s exceeds 32 bits and is clamped to 0xFFFFFFFF.
TEST(Statistics, SpeedIsWholeKilobytesPerWholeSecond)
{
    struct Case {
        uint64_t bytes;
        uint64_t seconds;
        uint32_t speed;
    };
    const Case cases[] = {
        {10240, 0, 10},               // a time of 0 counts as one second
        {10240, 1, 10},
        {1023, 0, 0},                 // less than a kilobyte
        {10 * 1024 * 1024, 3, 3413},  // integer divisions
        {0xFFFFFFFFu, 1, 4194303},
        {6ull << 30, 2, 3145728},  // past 4 GiB: a full-disk scan
        {~0ull, 1, 0xFFFFFFFFu},   // saturates
        {10240, 20000000000ull, 0},
    };
    for (const Case& c : cases) {
        Statistics s;
        s.bytesScanned = c.bytes;
        s.scanTime = c.seconds;
        EXPECT_EQ(ScanSpeedKb(s), c.speed) << c.bytes << " bytes in " << c.seconds << " s";
    }
}

// Only the seconds modulo 86400 are shown as HH:MM:SS: 86400 s gives "00:00:00" and 25 h gives
// "01:00:00".
TEST(Statistics, ScanTimeDropsWholeDays)
{
    struct Case {
        uint64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {3661, "01:01:01"},
        {86399, "23:59:59"},
        {86400, "00:00:00"},
        {25 * 3600, "01:00:00"},
        {100ull * 86400 + 7 * 3600 + 8 * 60 + 9, "07:08:09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatScanTime(c.seconds), c.text) << c.seconds;
}

// Every counter, the reserved ones included, is set to a non-zero value first, so one left out of
// Reset fails the loop.
TEST(Statistics, ResetClearsEveryCounter)
{
    Statistics s;
    s.bytesScanned = 1;
    s.scanTime = 2;
    s.Modifications = s.Cured = s.Deleted = s.Renamed = s.Moved = s.Infected = s.Suspicious = 3;
    s.Adware = s.Dialers = s.Jokes = s.Riskware = s.Hacktools = s.Scanned = s.Ignored = 4;
    s.reserved16 = s.reserved18 = s.reserved19 = 5;
    s.Reset();
    EXPECT_EQ(s.bytesScanned, 0u);
    for (uint32_t value : {s.Modifications, s.Cured, s.Deleted, s.Renamed, s.Moved, s.Infected,
                           s.Suspicious, s.Adware, s.Dialers, s.Jokes, s.Riskware, s.Hacktools, s.Scanned, s.reserved16,
                           s.Ignored, s.reserved18, s.reserved19})
        EXPECT_EQ(value, 0u);
    EXPECT_EQ(s.scanTime, 0u);
}


// Count applies the callback to the drive record of the path's letter (A = 0, Z = 25, any case,
// "a:x" included), to the current scan and to the run total. Server, relative, empty and
// digit-colon paths still reach the current scan and the total.
TEST(ScanCounters, CountReachesTheDriveOfThePathTheCurrentScanAndTheRunTotal)
{
    struct Case {
        const char* path;
        int drive;  // -1: no drive record changes
    };
    const Case cases[] = {
        {"C:\\dir\\a.exe", 2}, {"c:\\a", 2}, {"a:x", 0}, {"Z:\\", 25},
        {"\\\\server\\share\\a", -1}, {"dir\\a", -1}, {"", -1}, {"1:\\a", -1},
    };
    for (const Case& c : cases) {
        ScanCounters counters;
        counters.Count(c.path, [](Statistics& s) {
            s.Scanned += 1;
            s.bytesScanned += 100;
        });
        EXPECT_EQ(counters.Current().Scanned, 1u) << c.path;
        EXPECT_EQ(counters.RunTotal().bytesScanned, 100u) << c.path;
        for (int drive = 0; drive < kDriveTableSize; ++drive)
            EXPECT_EQ(counters.Drive(drive).statistics.Scanned, drive == c.drive ? 1u : 0u) << c.path << " drive " << drive;
    }
}

// ResetAll clears the drive, current and total records, the current scan time included, and stores
// its argument as the new run start.
TEST(ScanCounters, ResetAllClearsEveryInstanceAndRestartsTheRunClock)
{
    ScanCounters counters;
    counters.Count("d:\\x", [](Statistics& s) { s.Infected += 2; });
    counters.Current().scanTime = 9;
    counters.ResetAll(1234);
    EXPECT_EQ(counters.Current().Infected, 0u);
    EXPECT_EQ(counters.Current().scanTime, 0u);
    EXPECT_EQ(counters.RunTotal().Infected, 0u);
    EXPECT_EQ(counters.Drive(3).statistics.Infected, 0u);
    EXPECT_EQ(counters.runStart, 1234u);
}

// The elapsed time is now - jobStart - pausedSeconds, clamped at zero: 1100 - 1000 - 30 = 70,
// while 1020 gives -10 and so 0, and a clock before the start gives 0 as well.
TEST(ScanCounters, ElapsedTimeLeavesOutThePausedSecondsAndNeverGoesNegative)
{
    ScanCounters counters;
    counters.jobStart = 1000;
    counters.pausedSeconds = 30;
    EXPECT_EQ(counters.ElapsedSeconds(1100), 70u);
    EXPECT_EQ(counters.ElapsedSeconds(1020), 0u);  // paused longer than the clock says: a clock change
    EXPECT_EQ(counters.ElapsedSeconds(900), 0u);
}

}  // namespace
}  // namespace zorva
