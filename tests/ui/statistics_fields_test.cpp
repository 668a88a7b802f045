// tests/ui/statistics_fields_test.cpp
// The statistics page's fields, its timer and its Clear, on counters in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/message_table.h"
#include "ui/statistics_fields.h"

namespace zorva::ui {
namespace {

// Every counter a different value: a row that read a neighbour's field shows it.
void FillDistinct(Statistics& record, uint32_t base)
{
    // The counters get base + 1 to base + 14 in the page's row order, which is the list Expected
    // builds. The reserved fields get 999, so a row that read one of them would show a value the
    // test does not expect.
    record.Scanned = base + 1;
    record.Infected = base + 2;
    record.Modifications = base + 3;
    record.Suspicious = base + 4;
    record.Adware = base + 5;
    record.Dialers = base + 6;
    record.Jokes = base + 7;
    record.Riskware = base + 8;
    record.Hacktools = base + 9;
    record.Cured = base + 10;
    record.Deleted = base + 11;
    record.Renamed = base + 12;
    record.Moved = base + 13;
    record.Ignored = base + 14;
    record.reserved16 = 999;
    record.reserved18 = 999;
    record.reserved19 = 999;
}

std::vector<std::string> Counters(const StatisticsFields& fields)
{
    // This copies the counter texts in row order so they can be compared as one list.
    return {fields.counters.begin(), fields.counters.end()};
}

std::vector<std::string> Expected(uint32_t base)
{
    std::vector<std::string> texts;
    // Rows 1 to kStatisticsRowCount give exactly the numbers FillDistinct wrote, as decimal text.
    for (uint32_t row = 1; row <= kStatisticsRowCount; ++row)
        texts.push_back(std::to_string(base + row));
    return texts;
}

TEST(StatisticsFields, RowsAreLabelledInThePagesOrder)
{
    std::vector<std::string> labels;
    for (int row = 0; row < kStatisticsRowCount; ++row)
        labels.push_back(i18n::Message(StatisticsRowLabel(row)));
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Scanned:", "Infected:", "Modifications:", "Suspicious:", "Adware:", "Dialers:", "Jokes:",
                          "Riskware:", "Hacktools:", "Cured:", "Deleted:", "Renamed:", "Moved:", "Ignored:"}));
    // kStatisticsObjectRows is 9, which covers Scanned through Hacktools in the label order above.
    EXPECT_EQ(kStatisticsObjectRows, 9);
}

TEST(StatisticsFields, SelectorListsTotalThenEachPresentDriveLetter)
{
    const struct {
        uint32_t mask;
        std::vector<std::string> entries;
    } cases[] = {
        {0u, {"Total"}},
        {(1u << 2) | (1u << 3), {"Total", "C:", "D:"}},
        {1u | (1u << 25), {"Total", "A:", "Z:"}},
        {0xFC000000u, {"Total"}},  // bits past Z name no drive letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(StatisticsSelectorEntries(c.mask), c.entries);
    }
}

TEST(StatisticsFields, TotalReadsTheRunTotalAndADriveEntryReadsThatDrivesRecord)
{
    ScanCounters counters;
    // Each record gets its own base, so the numbers shown tell which record was read.
    FillDistinct(counters.RunTotal(), 100);
    FillDistinct(counters.Current(), 200);
    FillDistinct(counters.Drive(2).statistics, 300);  // C
    FillDistinct(counters.Drive(3).statistics, 400);  // D

    const struct {
        int index;
        std::string entry;
        uint32_t base;
    } cases[] = {{0, "Total", 100}, {1, "C:", 300}, {2, "D:", 400}, {1, "D:", 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto fields = RefreshStatistics(counters, c.index, c.entry);
        ASSERT_TRUE(fields.has_value());
        EXPECT_EQ(Counters(*fields), Expected(c.base));
    }
}

TEST(StatisticsFields, WithoutASelectionNothingIsShownOrStored)
{
    ScanCounters counters;
    counters.jobStart = 1000;
    counters.jobEnd = 1100;
    counters.Current().scanTime = 7;
    // An index of -1 or an empty entry text both count as no selection. No fields come back, and
    // the current scan's time stays 7.
    for (const auto& [index, entry] : std::vector<std::pair<int, std::string>>{{-1, ""}, {-1, "Total"}, {1, ""}}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(RefreshStatistics(counters, index, entry).has_value());
        EXPECT_EQ(counters.Current().scanTime, 7u);
    }
}

TEST(StatisticsFields, ScanTimeAndSpeedComeFromTheCurrentScanWhileTimeHasPassed)
{
    const struct {
        uint64_t start, end, paused, bytes;
        const char *scanTime, *speed;
    } cases[] = {
        {1000, 1010, 0, 10u * 1024 * 1024, "00:00:10", "1024 KB/s"},
        {1000, 1003, 0, 5000u * 1024 + 1023, "00:00:03", "1666 KB/s"},  // whole kilobytes, then whole seconds
        {1000, 1001, 0, 1023, "00:00:01", "0 KB/s"},
        {0, 3661, 0, 0, "01:01:01", "0 KB/s"},
        {1000, 1020, 5, 15u * 1024, "00:00:15", "1 KB/s"},  // paused seconds left out of both
        {1000, 1000, 0, 4096, "", ""},
        {1000, 1005, 5, 4096, "", ""},
        {1000, 990, 0, 4096, "", ""},  // an end before the start is no time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        ScanCounters counters;
        counters.jobStart = c.start;
        counters.jobEnd = c.end;
        counters.pausedSeconds = c.paused;
        counters.Current().bytesScanned = c.bytes;
        // The run total holds far more bytes, so a speed taken from it would show up as a wrong
        // value.
        counters.RunTotal().bytesScanned = 1000u * 1024 * 1024;  // the speed is never the run total's
        const auto fields = RefreshStatistics(counters, 0, "Total");
        ASSERT_TRUE(fields.has_value());
        EXPECT_EQ(fields->scanTime, c.scanTime);
        EXPECT_EQ(fields->speed, c.speed);
    }
}

TEST(StatisticsFields, RefreshStoresTheElapsedTimeAsTheCurrentScansTime)
{
    ScanCounters counters;
    counters.jobStart = 500;
    counters.jobEnd = 560;
    counters.pausedSeconds = 20;
    counters.RunTotal().scanTime = 3;
    ASSERT_TRUE(RefreshStatistics(counters, 1, "C:").has_value());
    // 60 seconds elapsed less 20 paused gives 40. That is written to the current scan even when a
    // drive entry is shown, and the run total's time is untouched.
    EXPECT_EQ(counters.Current().scanTime, 40u);
    EXPECT_EQ(counters.RunTotal().scanTime, 3u);
}

TEST(StatisticsFields, APausedJobsSecondsAreLeftOutOfItsScanTime)
{
    ScanCounters counters;
    counters.jobStart = 1000;
    // Ten ticks, the job paused during the fourth to the sixth.
    for (uint64_t second = 1; second <= 10; ++second)
        TickStatistics(counters, second >= 4 && second <= 6, 1000 + second);
    EXPECT_EQ(counters.pausedSeconds, 3u);
    EXPECT_EQ(counters.jobEnd, 1010u);
    EXPECT_EQ(counters.Current().scanTime, 7u) << "stored at each tick, shown or not";
    const auto fields = RefreshStatistics(counters, 0, "Total");
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->scanTime, "00:00:07");
}

TEST(StatisticsFields, ClearZeroesEveryRecordAndRestartsTimeAtTheStoredEnd)
{
    ScanCounters counters;
    FillDistinct(counters.RunTotal(), 100);
    FillDistinct(counters.Current(), 200);
    // Every slot in the drive table is filled, including the slots past Z, so Clear can be checked
    // on each of them.
    for (int drive = 0; drive < kDriveTableSize; ++drive)
        FillDistinct(counters.Drive(drive).statistics, 1000 + static_cast<uint32_t>(drive));
    counters.Current().bytesScanned = 1u << 30;
    counters.jobStart = 1000;
    // This paused tick adds a paused second that Clear must zero.
    TickStatistics(counters, true, 1500);
    counters.jobEnd = 1600;  // the end the last tick stored; the clock has moved on since

    ClearStatistics(counters);

    // Clear restarts jobStart and runStart at the stored end, 1600, not at the last tick's 1500.
    // The zeroed byte count and the equal start and end leave the time and speed texts empty.
    EXPECT_EQ(counters.jobStart, 1600u);
    EXPECT_EQ(counters.jobEnd, 1600u);
    EXPECT_EQ(counters.pausedSeconds, 0u);
    EXPECT_EQ(counters.runStart, 1600u);
    EXPECT_EQ(counters.Current().bytesScanned, 0u);
    const auto total = RefreshStatistics(counters, 0, "Total");
    ASSERT_TRUE(total.has_value());
    EXPECT_EQ(Counters(*total), std::vector<std::string>(kStatisticsRowCount, "0"));
    EXPECT_EQ(total->scanTime, "");
    EXPECT_EQ(total->speed, "");
    for (int drive = 0; drive < 26; ++drive) {
        const auto fields = RefreshStatistics(counters, 1, std::string(1, static_cast<char>('A' + drive)) + ":");
        ASSERT_TRUE(fields.has_value());
        EXPECT_EQ(Counters(*fields), std::vector<std::string>(kStatisticsRowCount, "0")) << drive;
    }
    // The slots past Z are checked directly, because no selector entry reaches them.
    for (int drive = 26; drive < kDriveTableSize; ++drive)
        EXPECT_EQ(counters.Drive(drive).statistics.Scanned, 0u) << drive;

    // The next tick counts from the stored end again.
    TickStatistics(counters, false, 1602);
    // The tick at 1602 counts from the stored end of 1600, which gives 2 seconds.
    EXPECT_EQ(RefreshStatistics(counters, 0, "Total")->scanTime, "00:00:02");
}

}  // namespace
}  // namespace zorva::ui
