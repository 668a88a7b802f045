// ui/statistics_fields.h
// What the statistics page shows, and what its one-second timer and its
// Clear button do to the counters, apart from the window. The page reads the
// run total or one drive's record for its counters and the current scan for
// the scan time and speed. Platform-independent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "i18n/message_ids.h"

namespace zorva::ui {

// The counter rows of the page in their order: the "Objects" group
// (kStatScanned .. kStatHacktools), then the "Actions" group.
enum StatisticsRow : int {
    kStatScanned,
    kStatInfected,
    kStatModifications,
    kStatSuspicious,
    kStatAdware,
    kStatDialers,
    kStatJokes,
    kStatRiskware,
    kStatHacktools,
    kStatCured,
    kStatDeleted,
    kStatRenamed,
    kStatMoved,
    kStatIgnored,
    kStatisticsRowCount
};

constexpr int kStatisticsObjectRows = kStatHacktools + 1;

// The label of a counter row ("Scanned:", ...).
i18n::MessageId StatisticsRowLabel(int row);

struct StatisticsFields {
    std::array<std::string, kStatisticsRowCount> counters;  // unsigned decimal
    std::string scanTime;                                   // "HH:MM:SS", or empty
    std::string speed;                                      // "N KB/s", or empty
};

// The selector's entries: "Total", then "X:" for each drive letter whose bit
// is set in `driveMask` (bit 0 is A, as the platform reports its drives).
std::vector<std::string> StatisticsSelectorEntries(uint32_t driveMask);

// The page's refresh for the selector's entry `selected` (its index) with the
// text `entry`: index 0 reads the run total, another the drive whose letter
// starts the entry. Elapsed (end - start - paused) becomes the current scan's
// time, so that paused seconds are left out there too; while it is positive
// the scan time and the speed show, else both are empty. Nothing (and
// nothing stored) without a selection or for an entry that names no drive.
std::optional<StatisticsFields> RefreshStatistics(ScanCounters& counters, int selected, const std::string& entry);

// One tick of the page's timer while a scan runs: a paused job adds a second
// to the paused seconds, the end time becomes `now` and the elapsed time is
// stored as the current scan's time (the log and the controller read it even
// while the page is not shown).
void TickStatistics(ScanCounters& counters, bool jobPaused, uint64_t now);

// "Clear": every record is zeroed, the start time is taken from the stored end
// time (not from the clock, so the elapsed time is 0 until the next tick) and
// the paused seconds restart at 0.
void ClearStatistics(ScanCounters& counters);

}  // namespace zorva::ui
