// tests/core/actions/boot_record_action_test.cpp
// The action on a boot record: its texts, sound and counter from what the
// engine did to the sector and the IncurableFiles setting.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/main_settings.h"
#include "core/actions/scan_actions.h"
#include "core/engine/engine_api.h"
#include "tests/core/actions/fake_action_files.h"

namespace zorva::actions {
namespace {

// One row per engine result. result and standardWritten describe what the engine did to the
// sector, incurableAction is the IncurableFiles setting, and the rest is what the action must
// report, play and count.
struct BootCase {
    const char* what;
    int32_t result;
    bool standardWritten;
    int incurableAction;
    std::string logText;
    std::string columnText;
    int actionInEffect;
    std::vector<ActionSound> sounds;
    uint32_t cured;
};

class BootRecordActionTest : public ::testing::TestWithParam<BootCase> {};

TEST_P(BootRecordActionTest, GivesTheTextsSoundAndCounterOfWhatTheEngineDid)
{
    const BootCase& c = GetParam();
    ScanCounters counters;
    config::JobSettings job;
    job.scan.IncurableFiles = c.incurableAction;
    RecordingEnvironment environment;
    // The parts hold no file system and no run state, and every row must pass without them.
    ScanActions actions(counters, ActionParts{&job, nullptr, &environment, nullptr});
    BootRecordRequest request;
    // The rows expect the cure of this path to be counted both in the run total and for drive 0.
    request.countPath = "A:\\";
    request.result = c.result;
    request.standardWritten = c.standardWritten;
    const ActionOutcome done = actions.ApplyBootRecordAction(request);
    EXPECT_EQ(done.logText, c.logText);
    EXPECT_EQ(done.columnText, c.columnText);
    EXPECT_EQ(done.actionInEffect, c.actionInEffect);
    // No row adds result bits.
    EXPECT_EQ(done.addBits, 0);
    EXPECT_EQ(environment.sounds, c.sounds);
    EXPECT_EQ(counters.RunTotal().Cured, c.cured);
    EXPECT_EQ(counters.Drive(0).statistics.Cured, c.cured) << "a floppy's cure counts for its drive";
}

// In the incurable rows, Report and Ignore both end as Report with the error sound. Delete gives
// no text and no sound. A plain detection and a failure report nothing.
INSTANTIATE_TEST_SUITE_P(
    Results, BootRecordActionTest,
    ::testing::Values(
        BootCase{"cured",
                 0x9,
                 false,
                 config::kActionReport,
                 " - cured",
                 "Cured.",
                 config::kActionCure,
                 {ActionSound::kCured},
                 1},
        BootCase{"standard sector written",
                 0x9,
                 true,
                 config::kActionReport,
                 " - standard Boot Sector written",
                 "Standard Boot Sector written.",
                 config::kActionCure,
                 {ActionSound::kCured},
                 1},
        BootCase{"incurable, reported",
                 0x11,
                 false,
                 config::kActionReport,
                 " - incurable",
                 "Incurable.",
                 config::kActionReport,
                 {ActionSound::kError},
                 0},
        BootCase{"incurable, ignored",
                 0x11,
                 false,
                 config::kActionIgnore,
                 " - incurable",
                 "Incurable.",
                 config::kActionReport,
                 {ActionSound::kError},
                 0},
        BootCase{"incurable, to be deleted: a sector is not deleted",
                 0x11,
                 false,
                 config::kActionDelete,
                 "",
                 "",
                 config::kActionReport,
                 {},
                 0},
        BootCase{"detected, not cured", 0x1, false, config::kActionReport, "", "", config::kActionReport, {}, 0},
        BootCase{"failure", -1, false, config::kActionReport, "", "", config::kActionReport, {}, 0}),
    [](const ::testing::TestParamInfo<BootCase>& row) {
        // Builds a test name from `what`, since gtest names allow only letters, digits and
        // underscores. Each character other than a letter becomes an underscore, so "incurable,
        // reported" becomes "incurable__reported". The rows' texts must stay distinct after this.
        std::string name;
        for (const char* c = row.param.what; *c != '\0'; ++c)
            name += (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ? *c : '_';
        return name;
    });

}  // namespace
}  // namespace zorva::actions
