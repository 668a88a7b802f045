// tests/core/scan/program_scan_job_test.cpp
// The program's scan job as it is composed: the walk over the in-memory
// tree, the per-file scan on the scripted engine and the program's reporting
// channels, all working from the job's own settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "config/command_line/run_flags.h"
#include "config/job_settings.h"
#include "config/process_settings.h"
#include "core/engine/engine_api.h"
#include "core/engine/engine_service_logic.h"
#include "core/notify/controller_link.h"
#include "core/notify/job_window.h"
#include "core/scan/fake_file_system.h"
#include "core/scan/outcome_sinks.h"
#include "core/scan/program_scan_job.h"
#include "core/scan/results/fake_engine.h"
#include "core/scan/results/report_settings.h"
#include "support/recording_sink.h"

namespace zorva::scan::test {
namespace {

// Appends each reported outcome, in report order, to a vector owned by the caller, which must
// outlive the sink.
class RecordingOutcomes final : public OutcomeSink {
public:
    explicit RecordingOutcomes(std::vector<ObjectOutcome>* into) : into_(into) {}
    void Report(const ObjectOutcome& outcome) override { into_->push_back(outcome); }

private:
    std::vector<ObjectOutcome>* into_;
};

class ProgramWindow final : public notify::SilentJobWindow {
public:
    // Keeps only the last text set for each status part, so tests read the final totals.
    void SetStatusText(int part, const std::string& text, bool) override { status[part] = text; }
    void AddReportRow(const notify::ReportRow& row) override { rows.push_back(row); }

    std::string status[5];
    std::vector<notify::ReportRow> rows;
};

// Registers itself as the process-wide controller while it lives and clears the registration on
// destruction. Run creates its ControllerOutcomeSink from notify::Controller(), so that sink talks
// to this instance.
class ProgramController final : public notify::ControllerLink {
public:
    struct Detection {
        std::string path;
        int32_t result;
        int32_t kind;
    };
    ProgramController() { notify::SetController(this); }
    ~ProgramController() override { notify::SetController(nullptr); }
    // Records each phase notification in order.
    void SendStatus(int status) override { statuses.push_back(status); }
    void SendStatistics(const Statistics&, uint64_t, uint32_t) override {}
    void SendDetection(const std::string& path, const std::string&, int32_t result, int32_t kind) override
    {
        detections.push_back({path, result, kind});
    }
    // Records the path passed for each file, in order.
    void SendFolderOf(const std::string& path) override { folders.push_back(path); }
    void SendWantReboot() override {}

    std::vector<int> statuses;
    std::vector<Detection> detections;
    std::vector<std::string> folders;
};

// One run of the composed job with the program's three channels and a
// recorder of every record behind them.
struct ProgramJob {
    // The counters are process-wide, so each run starts them at zero. It reports every kind, scans
    // all files, and creates the folder C:\t that each test fills.
    ProgramJob()
    {
        TheScanCounters().ResetAll(0);
        scan_test::ReportEverything(job.scan);
        job.scan.ScanFiles = config::kScanAllFiles;
        files.AddFolder("C:\\t");
    }

    // Parts are assembled anew on every call. The four sinks are given in order: log, window,
    // controller, then the recorder. stopRequested and repairStartupReferences should be set
    // before calling.
    void Run(const std::vector<std::string>& objects)
    {
        actions::ScanActions actions(TheScanCounters());
        ProgramScanJobParts parts;
        parts.engine = &engine;
        parts.actions = &actions;
        parts.files = &files;
        parts.window = &window;
        parts.sinks.push_back(std::make_unique<LogOutcomeSink>());
        parts.sinks.push_back(std::make_unique<WindowOutcomeSink>(window, TheScanCounters()));
        parts.sinks.push_back(std::make_unique<ControllerOutcomeSink>(notify::Controller()));
        parts.sinks.push_back(std::make_unique<RecordingOutcomes>(&outcomes));
        // The member is checked on each call, so an empty one simply means no stop.
        parts.stopRequested = [this] { return stopRequested && stopRequested(); };
        // Result words are OR-ed together, e.g. 0x1 from eicar.com and 0x1001 from a.zip give
        // 0x1001.
        parts.addRunResult = [this](int32_t word) { runMask |= word; };
        // Copied at this point, so a callback assigned after Run is not used.
        parts.repairStartupReferences = repairStartupReferences;
        RunProgramScanJob(objects, job, parts);
    }

    config::JobSettings job;
    FakeFileSystem files;
    FakeEngine engine;
    ProgramWindow window;
    ProgramController controller;
    zorva::test::RecordingSink log;
    std::vector<ObjectOutcome> outcomes;
    std::function<bool()> stopRequested;
    std::function<void(const std::string& path)> repairStartupReferences;
    int32_t runMask = 0;
};

// Members are reported before their container's summary, and the summary's word 0x1001 carries the
// member's 0x1. Only the three files count as scanned, while both detections count as infected.
// The three listed outcomes become window rows, and the controller gets one folder report per
// file, clean ones included.
TEST(ProgramScanJob, CleanInfectedAndArchiveMemberReachEveryChannel)
{
    ProgramJob run;
    run.files.AddFile("C:\\t\\clean.txt", "hello");
    run.files.AddFile("C:\\t\\eicar.com", "infected");
    run.files.AddFile("C:\\t\\a.zip", "PK");
    run.engine.Add("C:\\t\\clean.txt", File({0}));
    run.engine.Add("C:\\t\\eicar.com", File({0x1}, 1, "EICAR-Test-File"));
    run.engine.Add("C:\\t\\a.zip",
                   Container("", {Member("readme.txt", 0), Member("e.com", 0x1, 1, "EICAR-Test-File")}));
    run.Run({"C:\\t"});

    const struct {
        const char* path;
        int depth;
        bool detected;
        int32_t result;
        bool listed;
        bool summary;
        const char* logText;
        const char* nameColumn;
    } expected[] = {
        {"C:\\t\\clean.txt", 0, false, 0, false, false, "", ""},
        {"C:\\t\\eicar.com", 0, true, 0x1, true, false, "C:\\t\\eicar.com infected with EICAR-Test-File\n",
         "EICAR-Test-File"},
        {"C:\\t\\a.zip/readme.txt", 1, false, 0, false, false, "", ""},
        {"C:\\t\\a.zip/e.com", 1, true, 0x1, true, false, "C:\\t\\a.zip/e.com infected with EICAR-Test-File\n",
         "EICAR-Test-File"},
        {"C:\\t\\a.zip", 0, false, 0x1001, true, true, "C:\\t\\a.zip - archive contains infected objects\n",
         "Archive contains infected objects"},
    };
    // Checks the count first so the indexed loop below stays in range.
    ASSERT_EQ(run.outcomes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].path);
        const ObjectOutcome& outcome = run.outcomes[i];
        EXPECT_EQ(outcome.path, expected[i].path);
        EXPECT_EQ(outcome.depth, expected[i].depth);
        EXPECT_EQ(outcome.detected, expected[i].detected);
        EXPECT_EQ(outcome.result, expected[i].result);
        EXPECT_EQ(outcome.listed, expected[i].listed);
        EXPECT_EQ(outcome.containerSummary, expected[i].summary);
        EXPECT_EQ(outcome.logText, expected[i].logText);
        EXPECT_EQ(outcome.nameColumn, expected[i].nameColumn);
        if (outcome.listed) {
            EXPECT_EQ(outcome.actionInEffect, config::kActionReport);
        }
    }

    // The log: the object's header, then each logged record in turn.
    const std::string rule(77, '-');
    // Clean records carry empty log text here, so after the header the log holds only the three
    // detection lines, in report order.
    EXPECT_EQ(run.log.log, rule + "\n[Scan path] C:\\t\n" + rule + "\n" +
                               "C:\\t\\eicar.com infected with EICAR-Test-File\n"
                               "C:\\t\\a.zip/e.com infected with EICAR-Test-File\n"
                               "C:\\t\\a.zip - archive contains infected objects\n");
    // The window: the run's totals and a row per listed record.
    EXPECT_EQ(run.window.status[notify::kStatusDetections], "2");
    EXPECT_EQ(run.window.status[notify::kStatusScanned], "3");
    ASSERT_EQ(run.window.rows.size(), 3u);
    EXPECT_EQ(run.window.rows[1].objectPath, "C:\\t\\a.zip/e.com");
    EXPECT_EQ(run.window.rows[1].depth, 1);
    EXPECT_TRUE(run.window.rows[2].container);
    // The controller: the job's phases, each detection (a member's with -1), each file's folder.
    EXPECT_EQ(run.controller.statuses,
              (std::vector<int>{notify::kControllerScanBegins, notify::kControllerScanEnds}));
    ASSERT_EQ(run.controller.detections.size(), 2u);
    EXPECT_EQ(run.controller.detections[0].path, "C:\\t\\eicar.com");
    EXPECT_EQ(run.controller.detections[0].result, 0x1);
    EXPECT_EQ(run.controller.detections[1].path, "C:\\t\\a.zip/e.com");
    EXPECT_EQ(run.controller.detections[1].result, -1);
    EXPECT_EQ(run.controller.folders,
              (std::vector<std::string>{"C:\\t\\clean.txt", "C:\\t\\eicar.com", "C:\\t\\a.zip"}));
    // The counters and the exit code.
    EXPECT_EQ(TheScanCounters().RunTotal().Scanned, 3u);
    EXPECT_EQ(TheScanCounters().RunTotal().Infected, 2u);
    // The union of every word passed to addRunResult.
    EXPECT_EQ(run.runMask, 0x1001);
    EXPECT_EQ(run.engine.registered, 0) << "every file's current object is closed";
}

TEST(ProgramScanJob, UnderNSAStopRequestEndsNeitherTheWalkNorAContainersMembers)
{
    // Runs once as a normal job and once as a not-stoppable one, each from a fresh ProgramJob.
    for (bool notStoppable : {false, true}) {
        SCOPED_TRACE(notStoppable);
        ProgramJob run;
        run.job.notStoppable = notStoppable;
        run.files.AddFile("C:\\t\\s.zip", "PK");
        run.files.AddFile("C:\\t\\z.txt", "later");
        run.engine.Add("C:\\t\\s.zip",
                       Container("", {Member("e.com", 0x1, 1, "V"), Member("f.com", 0x1, 1, "W")}));
        run.engine.Add("C:\\t\\z.txt", File({0}));
        // The user presses Stop while the first member is scanned.
        FakeEngine& engine = run.engine;
        // Becomes true as soon as the engine has recorded one call starting with "14 ". The
        // reference stays valid because run outlives Run.
        run.stopRequested = [&engine] { return engine.CountCalls("14 ") > 0; };
        run.Run({"C:\\t"});
        // A normal job stops after the first member; a not-stoppable one scans both members and
        // goes on to z.txt.
        EXPECT_EQ(engine.CountCalls("14 "), notStoppable ? 2 : 1);
        EXPECT_EQ(engine.CountCalls("4 "), notStoppable ? 2 : 1) << "the walk goes on only under NS";
        const bool interrupted = run.log.log.find("- Scanning interrupted by user!") != std::string::npos;
        // Only the stoppable job writes the interruption line.
        EXPECT_EQ(interrupted, !notStoppable) << run.log.log;
    }
}

// run.exe has two scripted results, and the callback stamps each repair with the number of "4 "
// calls seen so far. The expectation is a single repair of run.exe after its first scan and three
// such calls over two files.
TEST(ProgramScanJob, ACureTheEngineCannotWriteInPlaceRepairsTheStartupReferencesFirst)
{
    ProgramJob run;
    std::vector<std::string> repaired;
    run.repairStartupReferences = [&](const std::string& path) {
        repaired.push_back(path + " after " + std::to_string(run.engine.CountCalls("4 ")) + " scans");
    };
    run.files.AddFile("C:\\t\\run.exe", "MZ");
    run.files.AddFile("C:\\t\\other.exe", "MZ");
    run.engine.Add("C:\\t\\run.exe", File({0x41, 0x1}, 1, "V"));
    run.engine.Add("C:\\t\\other.exe", File({0x1}, 1, "V"));
    run.Run({"C:\\t"});
    EXPECT_EQ(repaired, std::vector<std::string>{"C:\\t\\run.exe after 1 scans"});
    EXPECT_EQ(run.engine.CountCalls("4 "), 3) << "the file is scanned again after the repair";
}

// For each case, the process-wide settings are set to the opposite of the job's. The log and the
// engine's question must still follow the job.
TEST(ProgramScanJob, TheJobWorksFromItsOwnSettingsNotTheProcesss)
{
    const struct {
        bool logScanned;
        uint32_t debugLevel;
        const char* log;
    } cases[] = {
        {false, 0, ""},
        {true, 0, "C:\\t\\clean.txt - OK\n"},
        {true, 1, "C:\\t\\clean.txt - OK [0]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        ProgramJob run;
        run.job.logScanned = c.logScanned;
        run.job.debugLevel = c.debugLevel;
        run.job.scan.CheckEMailFiles = 1;
        // The process's settings say otherwise while the job runs.
        config::ResetProcessSettings();
        config::ResetRunFlags();
        // Opposite of the job's value, so output that followed the process would show up as a
        // mismatch.
        config::Settings().LogScanned = c.logScanned ? 0 : 1;
        config::RunFlags().debugLevel = c.debugLevel != 0 ? 0 : 1;
        config::CurrentScanSettings().CheckEMailFiles = 0;
        run.files.AddFile("C:\\t\\clean.txt", "hello");
        run.engine.Add("C:\\t\\clean.txt", File({0}));
        std::vector<int32_t> mailAnswers;
        run.engine.duringScan = [&mailAnswers] {
            mailAnswers.push_back(engine::AnswerQuestion(engine::kAskEmailFiles));
        };
        run.Run({"C:\\t"});
        // rfind finds the header's closing rule, and the 78 characters skipped are 77 dashes and a
        // newline, leaving only the records written after the header.
        const size_t header = run.log.log.rfind(std::string(77, '-') + "\n");
        ASSERT_NE(header, std::string::npos);
        EXPECT_EQ(run.log.log.substr(header + 78), c.log);
        EXPECT_EQ(mailAnswers, std::vector<int32_t>{1}) << "the engine's services answer from the job";
        // Asked after Run returns, the answer comes from the process setting, 0, set above.
        EXPECT_EQ(engine::AnswerQuestion(engine::kAskEmailFiles), 0) << "and from the process once it has ended";
    }
    // Leaves default process settings for the tests that run after this one.
    config::ResetProcessSettings();
    config::ResetRunFlags();
}

}  // namespace
}  // namespace zorva::scan::test
