// tests/core/scan/results/list_action_test.cpp
// Commands on report-list rows against a scripted engine and the in-memory
// file system of the actions: the cure passes and their cap, the fallback for
// an incurable object, the identity check, the texts and log line of a row,
// and a Delete's "Yes to all" holding for the command's later rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "config/job_settings.h"
#include "core/actions/fake_action_files.h"
#include "core/scan/file_scanner.h"
#include "core/scan/list_action.h"
#include "core/scan/outcome_sinks.h"
#include "core/scan/results/fake_engine.h"

namespace zorva::scan {
namespace {

using actions::FakeActionFiles;
using actions::RecordingEnvironment;

constexpr int32_t kInfected = 0x1;
// Bit 0x8 is added to the detection bit when a pass has just cured the object.
constexpr int32_t kCuredNow = 0x1 | 0x8;
constexpr int32_t kIncurable = 0x1 | 0x10;
constexpr int32_t kKindInfected = 1;
const std::string kPath = "C:\\work\\eicar.com";

class ListActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.AddFile(kPath, "infected");
        files.AddFile("C:\\work\\two.com", "infected");
        job.scan.PromptOnAction = 0;
        job.moveFolder = "C:\\moved";
    }

    // The file's identity is taken when the row is built, so a file replaced later no longer
    // matches the row.
    ListActionRow Row(const std::string& path, int32_t result)
    {
        ListActionRow row;
        row.path = path;
        row.kind = kKindInfected;
        row.detectionText = "EICAR-Test-File";
        row.statusText = "infected with EICAR-Test-File";
        row.result = result;
        files.Identify(path, &row.identity);
        return row;
    }

    // Each call builds a new runner, so a "Yes to all" answer never carries over between calls;
    // the last test shares one runner on purpose.
    ListActionDone Run(ListActionKind command, const ListActionRow& row, int fallback = config::kActionDelete)
    {
        ListActionParts parts;
        parts.engine = &engine;
        parts.files = &files;
        parts.environment = &environment;
        parts.sinks = {&log};
        ListActionRunner runner(job, command, fallback, counters, parts);
        return runner.Run(row);
    }

    test::FakeEngine engine;
    FakeActionFiles files;
    RecordingEnvironment environment;
    ScanCounters counters;
    config::JobSettings job;
    std::vector<std::string> logged;
    LogOutcomeSink log{[this](const std::string& text) { logged.push_back(text); }};
};

TEST_F(ListActionTest, CureChecksAgainUntilAPassFindsNothingAndKeepsTheCure)
{
    // The scripted pass results are a cure and then nothing, so the second pass ends the cure
    // loop.
    engine.Add(kPath, test::File({kCuredNow, 0}, kKindInfected, "EICAR-Test-File"));
    const ListActionDone done = Run(ListActionKind::kCure, Row(kPath, kInfected));
    EXPECT_EQ(done.passes, 2);
    EXPECT_EQ(engine.CountCalls("4 1 "), 2);  // both passes with cure allowed
    EXPECT_NE(done.result & 0x8, 0);
    EXPECT_EQ(done.actionText, "Cured.");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], kPath + " - cured\n");
    EXPECT_EQ(counters.RunTotal().Cured, 1u);
}

TEST_F(ListActionTest, CureRepairsTheHijackedStartupValuesBeforeTheEngineCures)
{
    engine.Add(kPath, test::File({kCuredNow, 0}, kKindInfected, "EICAR-Test-File"));
    // Pointing the environment at the engine's call list puts both into one sequence, so their
    // order can be checked.
    environment.sequence = &engine.calls;
    Run(ListActionKind::kCure, Row(kPath, kInfected));
    EXPECT_EQ(environment.startupCures, std::vector<std::string>{kPath});
    ASSERT_FALSE(engine.calls.empty());
    EXPECT_EQ(engine.calls.front(), "cure startup references " + kPath);
    EXPECT_TRUE(environment.startupRepairs.empty()) << "a file cured in place keeps its other references";

    environment.startupCures.clear();
    Run(ListActionKind::kDelete, Row(kPath, kInfected));
    EXPECT_TRUE(environment.startupCures.empty()) << "a delete removes them instead";
    EXPECT_EQ(environment.startupRepairs, std::vector<std::string>{"delete " + kPath});
}

TEST_F(ListActionTest, AnEngineThatCuresOnEveryPassIsCheckedAtMostTheCapTimes)
{
    // With a single scripted result, the test expects every pass to report a cure, so only
    // kMaxCurePasses stops the loop.
    engine.Add(kPath, test::File({kCuredNow}, kKindInfected, "EICAR-Test-File"));
    const ListActionDone done = Run(ListActionKind::kCure, Row(kPath, kInfected));
    EXPECT_EQ(done.passes, kMaxCurePasses);
    EXPECT_EQ(engine.CountCalls("4 "), kMaxCurePasses);
    EXPECT_EQ(done.actionText, "Cured.");
}

TEST_F(ListActionTest, RestoreAccessDateKeepsTheAccessTimeTheCureChecksChanged)
{
    struct Case {
        bool restore;
        std::string path;
        uint64_t after;
    };
    // Each of the two passes adds 1 to the access time: with restore the 1000 is written back, and
    // without it the time ends at 1002.
    for (const Case& c : {Case{true, kPath, 1000}, Case{false, "C:\\work\\two.com", 1002}}) {
        engine.Add(c.path, test::File({kCuredNow, 0}, kKindInfected, "EICAR-Test-File"));
        files.accessTimes[c.path] = 1000;
        // The lambda captures c by reference, so each case advances only its own file's access
        // time.
        engine.duringScan = [&] { files.accessTimes[c.path] += 1; };  // the engine reads the file
        job.restoreAccessDate = c.restore;
        const ListActionDone done = Run(ListActionKind::kCure, Row(c.path, kInfected));
        EXPECT_EQ(done.passes, 2) << c.restore;
        EXPECT_EQ(files.accessTimes[c.path], c.after) << c.restore;
    }
}

TEST_F(ListActionTest, IncurableObjectTakesTheChosenFallbackWithoutAnotherCheck)
{
    struct Case {
        int fallback;
        int32_t bit;
        std::string column;
    } cases[] = {
        {config::kActionDelete, 0x200, "Incurable. Deleted."},
        {config::kActionRename, 0x800, "Incurable. Renamed."},
        {config::kActionMove, 0x400, "Incurable. Moved."},
    };
    for (const Case& c : cases) {
        // The file is added again for every case because the previous fallback removed it.
        files.AddFile(kPath, "infected");
        // The call list is cleared so the count below covers only this case.
        engine.calls.clear();
        const ListActionDone done = Run(ListActionKind::kCure, Row(kPath, kIncurable), c.fallback);
        // An incurable row goes straight to the fallback, so the engine is never asked to check it
        // again.
        EXPECT_EQ(engine.CountCalls("4 "), 0) << c.fallback;
        EXPECT_NE(done.result & c.bit, 0) << c.fallback;
        EXPECT_EQ(done.actionText, c.column);
        EXPECT_FALSE(files.Has(kPath)) << c.fallback;
        // No prompt: the list cure runs with prompts off whatever the settings say.
        EXPECT_TRUE(environment.asked.empty());
    }
}

TEST_F(ListActionTest, ActionTouchesOnlyTheFileTheScanRead)
{
    const ListActionRow row = Row(kPath, kInfected);
    // The content now differs from the identity stored in the row, so the delete must refuse and
    // leave the file alone.
    files.Swap(kPath, "a decoy put in its place");
    const ListActionDone done = Run(ListActionKind::kDelete, row);
    EXPECT_TRUE(files.Has(kPath));
    EXPECT_EQ(files.Content(kPath), "a decoy put in its place");
    EXPECT_EQ(done.actionText, "Cannot delete.");
    EXPECT_EQ(done.result & 0x200, 0);
}

TEST_F(ListActionTest, DeleteTextsAndTheDebugSuffix)
{
    job.debugLevel = 1;
    const ListActionDone done = Run(ListActionKind::kDelete, Row(kPath, kInfected));
    EXPECT_FALSE(files.Has(kPath));
    // 0x201 is the detection bit with 0x200 for the deletion.
    EXPECT_EQ(done.result, 0x201);
    // At debug level 1, the result is appended in hex as "[201]" to both the status text and the
    // log line.
    EXPECT_EQ(done.statusText, "infected with EICAR-Test-File [201]");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], kPath + " - deleted [201]\n");
    EXPECT_EQ(counters.RunTotal().Deleted, 1u);
}

TEST_F(ListActionTest, YesToAllHoldsForTheCommandsLaterRows)
{
    job.scan.PromptOnAction = 1;
    environment.answers = {actions::kPromptYesToAll};
    ListActionParts parts;
    parts.files = &files;
    parts.environment = &environment;
    // A single runner handles both rows, with fallback 0 and no engine or sinks, because a Delete
    // needs neither.
    ListActionRunner runner(job, ListActionKind::kDelete, 0, counters, parts);
    runner.Run(Row(kPath, kInfected));
    runner.Run(Row("C:\\work\\two.com", kInfected));
    // Only the first row asks; its "Yes to all" answers the second row too.
    EXPECT_EQ(environment.asked.size(), 1u);
    EXPECT_FALSE(files.Has(kPath));
    EXPECT_FALSE(files.Has("C:\\work\\two.com"));
}

TEST_F(ListActionTest, ListCureSettingsOverrideThePromptsAndTheKindsAction)
{
    job.scan.PromptOnAction = 1;
    job.scan.InfectedFiles = config::kActionReport;
    job.scan.ActionAdware = config::kActionReport;
    // The result is a changed copy of the settings, with the move as the fallback for incurable
    // objects and 5 as the adware kind.
    const config::JobSettings cure = ListCureSettings(job, config::kActionMove, 5 /* adware */);
    EXPECT_EQ(cure.scan.PromptOnAction, 0);
    EXPECT_EQ(cure.scan.InfectedFiles, config::kActionCure);
    EXPECT_EQ(cure.scan.IncurableFiles, config::kActionMove);
    // The adware kind's action is also turned into a cure, although the job reported adware.
    EXPECT_EQ(ActionForKind(cure.scan, 5), config::kActionCure);
    EXPECT_EQ(job.scan.InfectedFiles, config::kActionReport);  // the job's own settings stay
}

}  // namespace
}  // namespace zorva::scan
