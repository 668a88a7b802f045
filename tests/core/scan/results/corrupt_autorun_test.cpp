// tests/core/scan/results/corrupt_autorun_test.cpp
// An autorun.inf whose commands start nothing: IncurableFiles decides
// whether it is deleted, renamed or moved or left where it is, and the log,
// the report list and the alert file each hear of it once, with what was done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "config/job_settings.h"
#include "core/actions/fake_action_files.h"
#include "core/scan/alert_outcome_sink.h"
#include "core/scan/corrupt_autorun.h"
#include "core/scan/outcome_sinks.h"
#include "report/alert_writer.h"

namespace zorva::scan {
namespace {

// The one path every case works on. SetUp creates a file here, and the Move case expects the same
// file name again under the quarantine folder.
const std::string kAutorun = "Q:\\autorun.inf";

// Stands in for the report list. It keeps every outcome and every finished path, so the test can
// check that each arrives exactly once.
class RecordingSink : public OutcomeSink {
public:
    void Report(const ObjectOutcome& outcome) override { reported.push_back(outcome); }
    void FileDone(const std::string& path) override { done.push_back(path); }
    std::vector<ObjectOutcome> reported;
    std::vector<std::string> done;
};

// One row of the parameter table: an IncurableFiles value and what the file system, log, list and
// alert must show for it.
struct Case {
    int setting;          // IncurableFiles
    bool stays;           // the file is still at its place afterwards
    int actionInEffect;   // what the alert and the controller are told
    const char* logTail;  // what follows the detection in the log line
    const char* column;   // the report list's action column
};

class CorruptAutorunTest : public ::testing::TestWithParam<Case> {
protected:
    // Gives the autorun.inf a single open= command naming a program the fake file system does not
    // hold. PromptOnAction 0 lets the chosen action run without asking, and moveFolder gives the
    // Move case a destination.
    void SetUp() override
    {
        files.AddFolder("Q:\\");
        files.AddFile(kAutorun, "[autorun]\r\nopen=gone.exe\r\n");
        job.scan.PromptOnAction = 0;
        job.moveFolder = "C:\\quarantine";
    }

    // Builds a fresh ScanActions over the fake files and recording environment, hands the three
    // sinks over in the order log, window, alerts, and returns HandleCorruptAutorun's outcome so
    // its result can be compared with the alert's flags.
    ObjectOutcome Handle()
    {
        actions::ScanActions actions(counters, {&job, &files, &environment, nullptr});
        CorruptAutorunParts parts;
        parts.job = &job;
        parts.actions = &actions;
        parts.sinks = {&log, &window, &alerts};
        return HandleCorruptAutorun(kAutorun, parts);
    }

    actions::FakeActionFiles files;
    actions::RecordingEnvironment environment;
    ScanCounters counters;
    config::JobSettings job;
    std::vector<std::string> logged;
    // Both sinks capture this and write into logged and alerted, which are members of the same
    // fixture.
    LogOutcomeSink log{[this](const std::string& text) { logged.push_back(text); }};
    RecordingSink window;
    std::vector<report::DetectionRecord> alerted;
    AlertOutcomeSink alerts{[this](const report::DetectionRecord& record) { alerted.push_back(record); }};
};

TEST_P(CorruptAutorunTest, IncurableFilesDecidesAndEveryChannelHearsOnce)
{
    const Case& c = GetParam();
    // The setting is written after SetUp and before Handle, so every row starts from the same
    // prepared file.
    job.scan.IncurableFiles = c.setting;
    const ObjectOutcome outcome = Handle();

    EXPECT_EQ(files.Has(kAutorun), c.stays);
    // Only Move leaves a copy elsewhere: the quarantine folder plus the original file name.
    if (c.setting == config::kActionMove) {
        EXPECT_TRUE(files.Has("C:\\quarantine\\autorun.inf"));
    }
    ASSERT_EQ(logged.size(), 1u);
    // Report, Cure and Ignore have an empty tail, so the line ends right after the name. Delete
    // gives "Q:\autorun.inf - probably infected with Win32.Worm.AutorunInf.corrupted - deleted\n".
    EXPECT_EQ(logged[0], kAutorun + " - probably infected with Win32.Worm.AutorunInf.corrupted" + c.logTail + "\n");

    ASSERT_EQ(window.reported.size(), 1u);
    const ObjectOutcome& row = window.reported[0];
    EXPECT_TRUE(row.listed);
    EXPECT_EQ(row.path, kAutorun);
    EXPECT_EQ(row.nameColumn, "Probably Win32.Worm.AutorunInf.corrupted");
    EXPECT_EQ(row.actionText, c.column);
    EXPECT_EQ(window.done, std::vector<std::string>{kAutorun});

    ASSERT_EQ(alerted.size(), 1u);
    EXPECT_EQ(alerted[0].objectName, kAutorun);
    EXPECT_EQ(alerted[0].virusName, "Win32.Worm.AutorunInf.corrupted");
    EXPECT_EQ(alerted[0].detectionKind, 4);
    EXPECT_EQ(alerted[0].action, c.actionInEffect);
    // The alert carries exactly the flags Handle returned, so the returned outcome and the alert
    // file cannot disagree.
    EXPECT_EQ(alerted[0].resultFlags, outcome.result);
    EXPECT_NE(outcome.result & 0x10, 0) << "what a scan makes of a detection that cannot be cured";
}

// Cure and Ignore behave like Report here: the file stays and the alert says Report. Only Delete,
// Rename and Move change the file, add a log tail and fill the action column.
INSTANTIATE_TEST_SUITE_P(
    Settings, CorruptAutorunTest,
    ::testing::Values(Case{config::kActionReport, true, config::kActionReport, "", ""},
                      Case{config::kActionCure, true, config::kActionReport, "", ""},
                      Case{config::kActionIgnore, true, config::kActionReport, "", ""},
                      Case{config::kActionDelete, false, config::kActionDelete, " - deleted", "Deleted."},
                      Case{config::kActionRename, false, config::kActionRename, " - renamed", "Renamed."},
                      Case{config::kActionMove, false, config::kActionMove, " - moved", "Moved."}));

}  // namespace
}  // namespace zorva::scan
