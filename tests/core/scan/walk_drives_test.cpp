// tests/core/scan/walk_drives_test.cpp
// Drives and prompts: "all drives" by the enabled kinds, an explicit drive
// and the floppy prompt, and the boot sectors due once per job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "core/scan/scan_thread.h"
#include "core/scan/walk_fixture.h"

namespace zorva::scan::test {
namespace {

TEST(ScanWalk, AllDrivesScansThePresentDrivesOfTheEnabledKinds)
{
    struct Case {
        bool hdd, cd, net, fdd;
        Paths expected;
    };
    const Case cases[] = {
        {true, false, false, false, {"C:\\c.txt"}},
        {true, true, true, false, {"C:\\c.txt", "D:\\d.txt", "N:\\n.txt"}},
        {false, false, false, true, {"A:\\a.txt"}},
    };
    // "*", "*:" and "*:\" all mean every drive, so each case must give the same result for all
    // three.
    for (const char* object : {"*", "*:", "*:\\"}) {
        for (const Case& c : cases) {
            JobRun run;
            for (const char* root : {"A:\\", "D:\\", "N:\\"})
                run.files.AddRoot(root);
            run.files.AddFile("A:\\a.txt");
            run.files.AddFile("C:\\c.txt");
            run.files.AddFile("D:\\d.txt");
            run.files.AddFile("N:\\n.txt");
            // Bit n stands for the drive n letters after A, as Drive(3) holding the CD-ROM kind
            // given to D shows; bit 1, for B, is clear.
            run.files.driveMask = 1u << 0 | 1u << 2 | 1u << 3 | 1u << 13;
            run.files.driveKinds = {{'A', kDriveRemovable}, {'C', kDriveFixed}, {'D', kDriveCdRom}, {'N', kDriveRemote}};
            run.job.scanHDD = c.hdd;
            run.job.scanCD = c.cd;
            run.job.scanNet = c.net;
            run.job.scanFDD = c.fdd;
            run.Run({object});
            EXPECT_EQ(run.handler.Paths(), c.expected) << object;
            // The counters record each present drive and its kind whatever kinds are enabled, and
            // leave B absent.
            EXPECT_TRUE(TheScanCounters().Drive(3).present);
            EXPECT_EQ(TheScanCounters().Drive(3).kind, kDriveCdRom);
            EXPECT_FALSE(TheScanCounters().Drive(1).present);
        }
    }
}

TEST(ScanWalk, AnExplicitDriveIsScannedWhateverItsKindSettingAndAFloppyOffersAnotherPass)
{
    struct Case {
        bool promptFloppy;
        std::vector<int> answers;
        size_t passes;
    };
    // Answers are used in turn: each kAnswerYes gives one more pass and any other answer ends it,
    // so passes are the leading yeses plus one, e.g. {yes, yes, 7} gives 3.
    const Case cases[] = {
        {false, {}, 1},
        {true, {0}, 1},
        {true, {kAnswerYes, 0}, 2},
        {true, {kAnswerYes, kAnswerYes, 7}, 3},
    };
    for (const char* object : {"a:", "A:\\"}) {
        for (const Case& c : cases) {
            JobRun run;
            run.files.AddRoot("A:\\");
            run.files.AddFile("A:\\disk.txt");
            run.files.driveMask = 1u | 1u << 2;
            run.files.driveKinds['A'] = kDriveRemovable;
            // Floppies are off for "all drives", yet a drive named on its own is still scanned.
            run.job.scanFDD = false;
            run.job.promptFloppy = c.promptFloppy;
            run.job.scan.TestBootSectors = 1;
            run.answers = c.answers;
            run.Run({object});
            EXPECT_EQ(run.handler.scanned.size(), c.passes);
            // With prompting on, a prompt follows every pass, the last one answered with something
            // other than yes.
            EXPECT_EQ(run.prompts.size(), c.promptFloppy ? c.passes : 0u);
            for (const std::string& prompt : run.prompts)
                EXPECT_EQ(prompt, "Scan another floppy?");
            // Each medium gets its boot sector scanned once.
            EXPECT_EQ(run.boot.drives, std::vector<int>(c.passes, 0));
            EXPECT_EQ(run.boot.hardDisks, 0);
        }
    }
}

TEST(ScanWalk, HardDiskBootRecordsAreScannedOncePerJobWhenBootSectorsAreTested)
{
    for (int test : {0, 1}) {
        JobRun run;
        run.job.scan.TestBootSectors = test;
        run.files.AddRoot("D:\\");
        run.files.driveMask = 1u << 2 | 1u << 3;
        run.files.driveKinds['D'] = kDriveFixed;
        run.files.AddFile("C:\\a.txt");
        run.files.AddFile("D:\\b.txt");
        // Objects on two drives and a network share, yet hardDisks is 1 when boot sectors are
        // tested, not one per drive, and 0 when they are not.
        run.Run({"C:\\a.txt", "D:\\b.txt", "\\\\server\\share\\x"});
        EXPECT_EQ(run.boot.hardDisks, test);
    }
}

}  // namespace
}  // namespace zorva::scan::test
