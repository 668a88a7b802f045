// tests/core/scan/boot_sector_scan_test.cpp
// The boot sectors in the composed scan job: with TestBootSectors on, the
// first object on a fixed drive has every hard disk's boot records scanned,
// an object on a removable drive its boot sector; each boot object reaches
// the engine (command 5) and the reporting channels under its name, cured
// objects are read and scanned again, and nothing is scanned when the disk
// library could not be loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "config/job_settings.h"
#include "config/process_settings.h"
#include "core/engine/engine_api.h"
#include "core/notify/job_window.h"
#include "core/scan/boot_sector_scanner.h"
#include "core/scan/fake_file_system.h"
#include "core/scan/outcome_sinks.h"
#include "core/scan/program_scan_job.h"
#include "core/scan/results/report_settings.h"
#include "support/recording_sink.h"
#include "tests/system/boot/memory_disk.h"

namespace zorva::scan::test {
namespace {

// Command 5 scripted per object name: a result per pass (the last repeats)
// and the detection; files are clean.
class BootEngine final : public engine::EngineCalls {
public:
    // Scripted per object name: results are indexed by pass, and the last one repeats for any
    // later pass.
    struct Script {
        std::vector<int32_t> results;
        std::string detection;
        int32_t questionKind = 0;  // a boot question the engine asks on the first pass
        bool answeredYes = true;
    };
    std::map<std::string, Script> scripts;
    // Each entry joins the object name, the cureAllowed flag and the first four bytes of the
    // sector handed in, which BootJob fills with markers such as "MBR1".
    std::vector<std::string> scanned;  // "name cureAllowed marker"

    int32_t ScanFile(int32_t, int32_t, const std::string&, uint32_t) override { return 0; }
    int32_t ContainerType(const std::string&) override { return 0; }
    int32_t OpenContainer(int32_t) override { return 0x8000; }
    int32_t NextMember(uint8_t*, int32_t) override { return 0x8000; }
    int32_t ScanMember(uint8_t*, int32_t) override { return 0; }
    void CloseContainer(uint8_t*) override {}
    // Reports the detection of the last scripted boot object; the kind is infected when the name
    // is non-empty, 0 when it is empty.
    int32_t FetchDetection(char* name) override
    {
        std::strncpy(name, lastDetection_.c_str(), engine::kDetectionNameBuffer - 1);
        return lastDetection_.empty() ? 0 : engine::kKindInfected;
    }
    bool TakeServiceDetection(engine::ServiceDetection*) override { return false; }
    int32_t ScanBootObject(int32_t cureAllowed, int32_t, const engine::BootObjectCall& object, uint8_t* sector) override
    {
        scanned.push_back(object.name + " " + std::to_string(cureAllowed) + " " +
                          std::string(reinterpret_cast<const char*>(sector), 4));
        // Passes are counted per name, so pass 0 is the first scan and pass 1 the scan after a
        // cure.
        const int pass = passes_[object.name]++;
        const auto found = scripts.find(object.name);
        if (found == scripts.end())
            return 0;
        const Script& script = found->second;
        lastDetection_ = script.detection;
        // The question is set only on the first pass, so a rescan after curing does not ask it
        // again.
        if (pass == 0 && script.questionKind != 0) {
            question_ = script.questionKind;
            yes_ = script.answeredYes;
        }
        // The index is clamped: with results {0x9, 0}, pass 0 gives 0x9 and passes 1 and later
        // give 0; with {0x1}, every pass gives 0x1.
        return script.results[std::min(static_cast<size_t>(pass), script.results.size() - 1)];
    }
    // Hands over the pending question once and then clears it, so the job cannot see the same
    // question twice.
    bool TakeBootQuestion(int32_t* kind, bool* yes) override
    {
        if (question_ == 0)
            return false;
        *kind = question_;
        *yes = yes_;
        question_ = 0;
        return true;
    }

protected:
    // The object's name is its path, and every open returns the same non-zero handle 1.
    uint64_t OpenCurrentObject(const std::string& path, std::string* name) override
    {
        *name = path;
        return 1;
    }
    void CloseCurrentObject(uint64_t) override {}

private:
    std::map<std::string, int> passes_;
    std::string lastDetection_;
    int32_t question_ = 0;
    bool yes_ = false;
};

// Serves boot sectors from in-memory disks; setting skipped makes Skipped return true, which the
// test below treats as the disk library not loaded.
class MemoryBootDisks final : public BootDisks {
public:
    bool Skipped() override { return skipped; }
    int32_t HardDiskCount() override { return hardDisks; }
    boot::BootSectorReader& Reader() override { return disks; }

    boot_test::MemoryDisks disks;
    int32_t hardDisks = 0;
    bool skipped = false;
};

// Keeps every report row so that tests can check bootDisk, objectPath and actionText.
class RecordingWindow final : public notify::SilentJobWindow {
public:
    void AddReportRow(const notify::ReportRow& row) override { rows.push_back(row); }
    std::vector<notify::ReportRow> rows;
};

struct BootJob {
    BootJob()
    {
        // The counters are shared by the whole process, so each job resets them and its totals
        // start at zero.
        TheScanCounters().ResetAll(0);
        scan_test::ReportEverything(job.scan);
        job.scan.TestBootSectors = 1;
        job.scan.ScanFiles = config::kScanAllFiles;
        files.AddFolder("C:\\t");
        files.AddFile("C:\\t\\a.txt", "text");
        // HDD1: an MBR and an active NTFS partition; HDD2: an empty table.
        boot_test::MemoryDisk& first = bootDisks.disks.disks[0x80];
        first.blockCount = 100000;
        // A partition with boot flag 0x80 is active, and type 0x07 starting at block 2048 makes
        // its first sector, marked "NTFS", the active OS/2 or WinNT boot sector.
        first.Put(0, boot_test::MasterBootRecord({boot_test::Partition(0x80, 0x07, 2048)}, "MBR1"));
        first.Put(2048, boot_test::SectorWith("NTFS"));
        boot_test::MemoryDisk& second = bootDisks.disks.disks[0x81];
        second.blockCount = 100000;
        second.Put(0, boot_test::MasterBootRecord({}, "MBR2"));
        boot_test::MemoryDisk& floppy = bootDisks.disks.disks[0];
        // Two heads of 18 sectors give 36 blocks per cylinder, so 2880 blocks make 80 cylinders,
        // the layout of a 1.44 MB floppy.
        floppy.heads = 2;
        floppy.sectorsPerTrack = 18;
        floppy.blockCount = 2880;
        floppy.Put(0, boot_test::SectorWith("FAT1"));
        // Two hard disks, so both 0x80 and 0x81 have their boot records scanned.
        bootDisks.hardDisks = 2;
    }

    void Run(const std::vector<std::string>& objects)
    {
        // Only the job settings are given to the actions; the other three parts stay null.
        actions::ScanActions actions(TheScanCounters(), actions::ActionParts{&job, nullptr, nullptr, nullptr});
        ProgramScanJobParts parts;
        parts.engine = &engine;
        parts.actions = &actions;
        parts.files = &files;
        parts.window = &window;
        parts.bootDisks = &bootDisks;
        parts.sinks.push_back(std::make_unique<LogOutcomeSink>());
        parts.sinks.push_back(std::make_unique<WindowOutcomeSink>(window, TheScanCounters()));
        // Each run result word is ORed into runMask, so a later test can check that bit 0x1 was
        // set after an infection.
        parts.addRunResult = [this](int32_t word) { runMask |= word; };
        RunProgramScanJob(objects, job, parts);
    }
    // Splits the log into lines and drops empty lines, "---" separators and "[Scan path]" lines,
    // leaving only the per-object results.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < log.log.size()) {
            const size_t end = log.log.find('\n', at);
            const std::string line = log.log.substr(at, end - at);
            if (!line.empty() && line.find("---") != 0 && line.find("[Scan path]") != 0)
                lines.push_back(line);
            // When no newline is left, end is npos: substr takes the rest of the log and at jumps
            // to the end, which stops the loop.
            at = end == std::string::npos ? log.log.size() : end + 1;
        }
        return lines;
    }

    config::JobSettings job;
    FakeFileSystem files;
    BootEngine engine;
    MemoryBootDisks bootDisks;
    RecordingWindow window;
    zorva::test::RecordingSink log;
    int32_t runMask = 0;
};

TEST(BootSectorScan, TheFirstObjectOnAFixedDriveScansEveryHardDisksBootRecordsOnce)
{
    BootJob run;
    run.job.logScanned = true;
    run.files.AddFile("C:\\t\\b.txt", "text");
    run.Run({"C:\\t\\a.txt", "C:\\t\\b.txt"});
    // The boot records come before any file and appear only once, although both objects are on C:.
    EXPECT_EQ(run.engine.scanned, (std::vector<std::string>{"Master Boot Record HDD1 0 MBR1",
                                                            "Active OS/2 or WinNT Boot Sector HDD1 0 NTFS",
                                                            "Master Boot Record HDD2 0 MBR2"}));
    EXPECT_EQ(run.LogLines(),
              (std::vector<std::string>{"Master Boot Record HDD1 - OK", "Active OS/2 or WinNT Boot Sector HDD1 - OK",
                                        "Master Boot Record HDD2 - OK", "C:\\t\\a.txt - OK", "C:\\t\\b.txt - OK"}));
    // Three boot objects plus two files give 5.
    EXPECT_EQ(TheScanCounters().RunTotal().Scanned, 5u);
}

TEST(BootSectorScan, WithoutTestBootSectorsNoBootObjectIsScanned)
{
    BootJob run;
    run.job.scan.TestBootSectors = 0;
    run.Run({"C:\\t"});
    EXPECT_TRUE(run.engine.scanned.empty());
}

TEST(BootSectorScan, WhenTheDiskLibraryCouldNotBeLoadedNoBootObjectIsScanned)
{
    BootJob run;
    run.bootDisks.skipped = true;
    // Drive A: is marked removable and bit 0 of driveMask stands for A:.
    run.files.driveKinds['A'] = kDriveRemovable;
    run.files.driveMask |= 1u;
    run.files.AddRoot("A:\\");
    run.files.AddFile("A:\\disk.txt");
    run.Run({"C:\\t", "A:\\"});
    EXPECT_TRUE(run.engine.scanned.empty());
}

TEST(BootSectorScan, AnObjectOnAFloppyScansItsBootSector)
{
    BootJob run;
    run.files.driveKinds['A'] = kDriveRemovable;
    run.files.driveMask |= 1u;
    run.files.AddRoot("A:\\");
    run.files.AddFile("A:\\disk.txt");
    run.engine.scripts["Boot Sector"] = {{0x1}, "Test.Boot.A"};
    run.Run({"A:\\"});
    // Only the floppy's boot sector is scanned, with cure not allowed because InfectedFiles keeps
    // its default.
    EXPECT_EQ(run.engine.scanned, std::vector<std::string>{"Boot Sector 0 FAT1"});
    EXPECT_EQ(run.LogLines(), std::vector<std::string>{"Boot Sector infected with Test.Boot.A"});
    // Drive index 0 is A:.
    EXPECT_EQ(TheScanCounters().Drive(0).statistics.Infected, 1u) << "counted for drive A:";
    ASSERT_EQ(run.window.rows.size(), 1u);
    EXPECT_EQ(run.window.rows[0].bootDisk, 0);
    EXPECT_EQ(run.window.rows[0].objectPath, "Boot Sector");
    EXPECT_EQ(run.runMask & 0x1, 0x1);
}

TEST(BootSectorScan, ACuredMasterBootRecordIsCountedAndScannedAgain)
{
    BootJob run;
    run.job.scan.InfectedFiles = config::kActionCure;
    // The first pass returns 0x9, which this test expects to be logged as cured, and the rescan
    // returns 0, so the record reads clean afterwards.
    run.engine.scripts["Master Boot Record HDD1"] = {{0x9, 0}, "Test.Boot.A"};
    run.Run({"C:\\t\\a.txt"});
    EXPECT_EQ(run.engine.scanned[0], "Master Boot Record HDD1 1 MBR1") << "cure allowed: InfectedFiles is Cure";
    // The rescan reads the same MBR1 bytes again, because the memory disk is left unchanged.
    EXPECT_EQ(run.engine.scanned[1], "Master Boot Record HDD1 1 MBR1");
    EXPECT_EQ(run.LogLines(), std::vector<std::string>{"Master Boot Record HDD1 infected with Test.Boot.A - cured"});
    EXPECT_EQ(TheScanCounters().RunTotal().Cured, 1u);
    ASSERT_EQ(run.window.rows.size(), 1u);
    EXPECT_EQ(run.window.rows[0].actionText, "Cured.");
    EXPECT_EQ(run.window.rows[0].bootDisk, 0x80);
}

TEST(BootSectorScan, TheAnswerToTheStandardBootSectorQuestionShowsInTheLog)
{
    {
        BootJob run;
        run.job.scan.InfectedFiles = config::kActionCure;
        // With the standard boot sector question answered yes, the log reports that a standard
        // boot sector was written.
        run.engine.scripts["Master Boot Record HDD1"] = {{0x9, 0}, "Test.Boot.A", engine::kAskBootNoOriginal, true};
        run.Run({"C:\\t\\a.txt"});
        EXPECT_EQ(run.LogLines(),
                  std::vector<std::string>{
                      "Master Boot Record HDD1 infected with Test.Boot.A - standard Boot Sector written"});
    }
    {
        BootJob run;
        run.job.scan.InfectedFiles = config::kActionCure;
        // With the answer no and result 0x1, the object stays infected and a second line says the
        // original was not saved.
        run.engine.scripts["Master Boot Record HDD1"] = {{0x1}, "Test.Boot.A", engine::kAskBootNoOriginal, false};
        run.Run({"C:\\t\\a.txt"});
        EXPECT_EQ(run.LogLines(),
                  (std::vector<std::string>{"Master Boot Record HDD1 infected with Test.Boot.A",
                                            "Virus did not save original Boot Sector for Master Boot Record HDD1."}));
    }
}

TEST(BootSectorScan, AnIncurableBootRecordSaysSo)
{
    BootJob run;
    run.job.scan.InfectedFiles = config::kActionCure;
    // Result 0x11 on the active partition's boot sector is expected to be logged as incurable.
    run.engine.scripts["Active OS/2 or WinNT Boot Sector HDD1"] = {{0x11}, "Test.Boot.A"};
    run.Run({"C:\\t\\a.txt"});
    EXPECT_EQ(run.LogLines(),
              std::vector<std::string>{"Active OS/2 or WinNT Boot Sector HDD1 infected with Test.Boot.A - incurable"});
}

}  // namespace
}  // namespace zorva::scan::test
