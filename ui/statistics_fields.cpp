// ui/statistics_fields.cpp
#include "ui/statistics_fields.h"

#include "i18n/message_table.h"

namespace zorva::ui {
namespace {

// Maps a StatisticsRow to its counter in the record; a row outside the enum gives 0.
uint32_t CounterOf(const Statistics& record, int row)
{
    switch (row) {
    case kStatScanned:
        return record.Scanned;
    case kStatInfected:
        return record.Infected;
    case kStatModifications:
        return record.Modifications;
    case kStatSuspicious:
        return record.Suspicious;
    case kStatAdware:
        return record.Adware;
    case kStatDialers:
        return record.Dialers;
    case kStatJokes:
        return record.Jokes;
    case kStatRiskware:
        return record.Riskware;
    case kStatHacktools:
        return record.Hacktools;
    case kStatCured:
        return record.Cured;
    case kStatDeleted:
        return record.Deleted;
    case kStatRenamed:
        return record.Renamed;
    case kStatMoved:
        return record.Moved;
    case kStatIgnored:
        return record.Ignored;
    default:
        return 0;
    }
}

constexpr int kDriveLetterCount = 26;

// The drive-table index an entry names by its first character, or -1.
int DriveOfEntry(const std::string& entry)
{
    if (entry.empty())
        return -1;
    // Only an uppercase first letter names a drive: "C:" gives 2, while "c:" gives 'c' - 'A' = 32,
    // which is out of range and so -1.
    const int index = static_cast<unsigned char>(entry[0]) - 'A';
    return index >= 0 && index < kDriveLetterCount ? index : -1;
}

}  // namespace

i18n::MessageId StatisticsRowLabel(int row)
{
    static constexpr i18n::MessageId kLabels[kStatisticsRowCount] = {
        i18n::kMsgLabelScanned,   i18n::kMsgLabelInfected, i18n::kMsgLabelModifications, i18n::kMsgLabelSuspicious,
        i18n::kMsgLabelAdware,    i18n::kMsgLabelDialers,  i18n::kMsgLabelJokes,         i18n::kMsgLabelRiskware,
        i18n::kMsgLabelHacktools, i18n::kMsgLabelCured,    i18n::kMsgLabelDeleted,       i18n::kMsgLabelRenamed,
        i18n::kMsgLabelMoved,     i18n::kMsgLabelIgnored};
    // The labels follow the order of StatisticsRow, and row must be within
    // 0..kStatisticsRowCount-1.
    return kLabels[row];
}

std::vector<std::string> StatisticsSelectorEntries(uint32_t driveMask)
{
    // "Total" comes first, so selector index 0 is the run total and drives start at index 1. A
    // mask of 0b1100 gives "Total", "C:", "D:".
    std::vector<std::string> entries{i18n::Message(i18n::kMsgTotal)};
    for (int drive = 0; drive < kDriveLetterCount; ++drive) {
        if ((driveMask >> drive) & 1u)
            entries.push_back(std::string(1, static_cast<char>('A' + drive)) + ":");
    }
    return entries;
}

std::optional<StatisticsFields> RefreshStatistics(ScanCounters& counters, int selected, const std::string& entry)
{
    if (selected < 0)
        return std::nullopt;
    const Statistics* record = &counters.RunTotal();
    if (selected > 0) {
        const int drive = DriveOfEntry(entry);
        if (drive < 0)
            return std::nullopt;
        // The drive comes from the entry's letter, not from the index, because entries skip the
        // drives that are absent.
        record = &counters.Drive(drive).statistics;
    }
    StatisticsFields fields;
    for (int row = 0; row < kStatisticsRowCount; ++row)
        fields.counters[static_cast<size_t>(row)] = std::to_string(CounterOf(*record, row));

    Statistics& current = counters.Current();
    // Elapsed time is measured up to the stored jobEnd, not the clock, so refreshes between two
    // ticks show the same time.
    const uint64_t elapsed = counters.ElapsedSeconds(counters.jobEnd);
    current.scanTime = elapsed;
    if (elapsed > 0) {
        fields.scanTime = FormatScanTime(elapsed);
        // The speed is computed from the current record after its scanTime has just been updated.
        fields.speed = std::to_string(ScanSpeedKb(current)) + " " + i18n::Message(i18n::kMsgKilobytesPerSecond);
    }
    return fields;
}

void TickStatistics(ScanCounters& counters, bool jobPaused, uint64_t now)
{
    // Each call adds one paused second, so the count is right only with one tick per second.
    if (jobPaused)
        ++counters.pausedSeconds;
    counters.jobEnd = now;
    counters.Current().scanTime = counters.ElapsedSeconds(now);
}

void ClearStatistics(ScanCounters& counters)
{
    counters.ResetAll(counters.jobEnd);
    // Start and end become equal, so ElapsedSeconds stays 0 until the next tick moves jobEnd.
    counters.jobStart = counters.jobEnd;
    counters.pausedSeconds = 0;
}

}  // namespace zorva::ui
