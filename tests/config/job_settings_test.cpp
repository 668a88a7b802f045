// tests/config/job_settings_test.cpp
// The settings a job takes when it starts: the process's scan settings,
// process settings and run flags as they are then, and nothing of what
// changes afterwards.
#include "config/job_settings.h"

#include "config/command_line/run_flags.h"
#include "config/settings_fixture.h"

namespace zorva::config::testing {
namespace {

class JobSettingsTest : public SettingsTest {
protected:
    void TearDown() override
    {
        // Run flags are process-wide and outlive the fixture, so they are cleared here, ahead of
        // the base TearDown that uninstalls the fake platform; without this a later test would
        // start hidden and not stoppable.
        ResetRunFlags();
        SettingsTest::TearDown();
    }
};

// Every source a job draws from is set before the take: the scan settings, the process settings,
// the run state and the run flags.
TEST_F(JobSettingsTest, TakesTheProcesssSettingsAndRunFlagsAsTheyAre)
{
    CurrentScanSettings().ScanFiles = kScanByFormat;
    CurrentScanSettings().ExcludeFiles.AppendString("*.log");
    Settings().ShowProgressBar = 0;
    Settings().PromptFloppy = 1;
    Settings().ScanHDD = 0;
    Settings().ScanCD = 1;
    Settings().ScanNet = 1;
    Settings().ScanFDD = 1;
    Settings().LogScanned = 1;
    Settings().LogArchived = 1;
    Settings().LogPacked = 1;
    RunState().temporaryFolder = "C:\\Temp";
    RunFlags().debugLevel = 311;
    RunFlags().notStoppable = true;
    RunFlags().hidden = true;
    RunFlags().listFile = "C:\\Lists\\objects.lst";

    // The copy is made here, so every expectation below reads only the job's own fields.
    const JobSettings job = TakeJobSettings();
    EXPECT_EQ(job.scan.ScanFiles, kScanByFormat);
    EXPECT_TRUE(job.scan.ExcludeFiles.ContainsString("*.log"));
    EXPECT_FALSE(job.showProgressBar);
    EXPECT_TRUE(job.promptFloppy);
    EXPECT_FALSE(job.scanHDD);
    EXPECT_TRUE(job.scanCD && job.scanNet && job.scanFDD);
    EXPECT_TRUE(job.logScanned && job.logArchived && job.logPacked);
    EXPECT_EQ(job.temporaryFolder, "C:\\Temp");
    EXPECT_EQ(job.debugLevel, 311u);
    EXPECT_TRUE(job.notStoppable);
    // The job has no hidden flag of its own: a hidden run shows up in the job as promptsOff.
    EXPECT_TRUE(job.promptsOff) << "ST shows no box";
    EXPECT_EQ(job.listFile, "C:\\Lists\\objects.lst") << "the list file itself, not its folder";
}

// The job is taken between two rounds of changes, so none of the second round may reach it.
TEST_F(JobSettingsTest, ChangesAfterTheStartAreTheNextJobs)
{
    Settings().LogScanned = 0;
    CurrentScanSettings().ScanSubDirectories = 1;
    RunFlags().doNotAsk = false;
    // doNotAsk is still false at this take, so this job keeps its prompts.
    const JobSettings job = TakeJobSettings();
    Settings().LogScanned = 1;
    CurrentScanSettings().ScanSubDirectories = 0;
    CurrentScanSettings().ExcludePaths.AppendString("C:\\Later");
    RunFlags().doNotAsk = true;
    EXPECT_FALSE(job.logScanned);
    EXPECT_EQ(job.scan.ScanSubDirectories, 1);
    EXPECT_FALSE(job.scan.ExcludePaths.ContainsString("C:\\Later"));
    EXPECT_FALSE(job.promptsOff);
    // A fresh take after doNotAsk became true gets promptsOff, so a change only reaches the jobs
    // taken after it.
    EXPECT_TRUE(TakeJobSettings().promptsOff) << "GO: the next job's boxes answer unseen";
}

TEST_F(JobSettingsTest, WithoutAListFileNothingIsSkippedForIt)
{
    // Run flags were reset by the fixture, so no list file is set and listFile comes back empty.
    EXPECT_EQ(TakeJobSettings().listFile, "");
}

}  // namespace
}  // namespace zorva::config::testing
