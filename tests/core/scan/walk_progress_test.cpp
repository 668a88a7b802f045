// tests/core/scan/walk_progress_test.cpp
// The pre-count, the progress bar and the controller's percentages, the
// pre-count's debug lines, the job's time, and the progress scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "core/scan/scan_progress.h"
#include "core/scan/walk_fixture.h"

namespace zorva::scan::test {
namespace {

TEST(ScanWalk, PreCountDrivesTheBarAndThePercentages)
{
    JobRun run;
    run.job.showProgressBar = true;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\a");
    run.files.AddFile("C:\\t\\b");
    run.files.AddFolder("C:\\t\\s");
    run.files.AddFile("C:\\t\\s\\c");
    run.files.AddFile("C:\\one");
    run.Run({"C:\\t\\*.zzz", "C:\\one", "C:\\missing"});
    // 3 files below the folder (the mask is ignored), 1 file, 0 for a missing path.
    EXPECT_EQ(run.window.ranges, (std::vector<uint32_t>{4}));
    // Three files found by the walk (the folder object adds nothing of its
    // own), the file object, then the missing path, which the bar's end absorbs.
    EXPECT_EQ(run.window.positions, (std::vector<uint32_t>{0, 1, 2, 3, 4, 0}));
    // Begin, after each object (3 of 4, 4 of 4, 5 of 4 done), end: never past 100.
    EXPECT_EQ(run.controller.percentages, (std::vector<uint32_t>{0, 75, 100, 100, 100}));
    EXPECT_EQ(run.window.done, (Paths{"C:\\t\\*.zzz", "C:\\one", "C:\\missing"}));
    const Paths expected{"C:\\one"};  // the mask matches nothing in the folder
    EXPECT_EQ(run.handler.Paths(), expected);
}

TEST(ScanWalk, WithoutTheProgressBarNothingIsCountedOrSent)
{
    JobRun run;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\a");
    run.Run({"C:\\t"});
    EXPECT_TRUE(run.window.ranges.empty());
    EXPECT_TRUE(run.controller.percentages.empty());
    const std::vector<int> statuses{notify::kControllerScanBegins, notify::kControllerScanEnds};
    EXPECT_EQ(run.controller.statuses, statuses);
    EXPECT_EQ(run.files.listings, 2) << "the walk's two passes only";
}

TEST(ScanWalk, TheDebugLevel311LogsEveryCountedObject)
{
    for (uint32_t level : {311u, 2u}) {
        JobRun run;
        run.job.showProgressBar = true;
        run.job.debugLevel = level;
        run.files.AddFolder("C:\\t");
        run.files.AddFile("C:\\t\\a");
        run.Run({"C:\\t\\*.txt", "C:\\t\\a"});
        const bool logged = run.sink.log.find("{DBG: GetTotalDirFiles for path} C:\\t\n{DBG: GetTotalDirFiles for "
                                              "path} C:\\t\\a\n") != std::string::npos;
        EXPECT_EQ(logged, level == 311) << run.sink.log;
    }
}

TEST(ScanWalk, TheJobTimeIsSetOnTheCurrentScanAndAddedToTheRunTotal)
{
    TheScanCounters().ResetAll(0);
    TheScanCounters().RunTotal().scanTime = 100;
    JobRun run;
    run.clock = 5000;
    run.files.AddFolder("C:\\t");
    run.files.AddFile("C:\\t\\a");
    ScanJobServices services;
    services.files = &run.files;
    services.window = &run.window;
    uint64_t clock = 5000;
    services.now = [&clock] { return clock += 7; };  // 7 seconds pass between readings
    ZorvaScanThread worker(run.job, services);
    worker.Run({"C:\\t"});
    EXPECT_EQ(TheScanCounters().jobStart, 5007u);
    EXPECT_EQ(TheScanCounters().jobEnd, 5014u);
    EXPECT_EQ(TheScanCounters().Current().scanTime, 7u);
    EXPECT_EQ(TheScanCounters().RunTotal().scanTime, 107u);
    EXPECT_EQ(run.window.timer, (std::vector<bool>{true, false}));
    EXPECT_EQ(run.window.refreshes, 1);
}

TEST(Progress, ScaleRangePositionAndPercentage)
{
    struct Case {
        uint32_t counted;
        uint32_t done;
        uint32_t scale, range, position, percentage;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0, 0},
        {0, 5, 1, 0, 0, 0},
        {1, 1, 1, 1, 1, 100},
        {65535, 65535, 1, 65535, 65535, 100},
        {65536, 1000, 2, 32768, 500, 1},
        {200000, 100000, 4, 50000, 25000, 50},
        {4, 6, 1, 4, 4, 100},  // more done than counted: the bar and the percentage stop at the end
        {3000000, 150000, 46, 65217, 3260, 5},
    };
    for (const Case& c : cases) {
        ScanProgress progress;
        progress.Begin(c.counted);
        for (uint32_t i = 0; i < c.done; ++i)
            progress.Advance();
        EXPECT_EQ(progress.Scale(), c.scale) << c.counted;
        EXPECT_EQ(progress.RangeMaximum(), c.range) << c.counted;
        EXPECT_EQ(progress.Position(), c.position) << c.counted << " " << c.done;
        EXPECT_EQ(progress.Percentage(), c.percentage) << c.counted << " " << c.done;
    }
}

}  // namespace
}  // namespace zorva::scan::test
