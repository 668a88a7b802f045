// tests/core/scan/program_scan_job_test.cpp
// The program's scan job as it is composed: the walk over the in-memory
// tree, the per-file scan on the scripted engine and the program's reporting
// channels, all working from the job's own settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "config/job_settings.h"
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

class RecordingOutcomes final : public OutcomeSink {
public:
    explicit RecordingOutcomes(std::vector<ObjectOutcome>* into) : into_(into) {}
    void Report(const ObjectOutcome& outcome) override { into_->push_back(outcome); }

private:
    std::vector<ObjectOutcome>* into_;
};

class ProgramWindow final : public notify::SilentJobWindow {
public:
    void SetStatusText(int part, const std::string& text, bool) override { status[part] = text; }
    void AddReportRow(const notify::ReportRow& row) override { rows.push_back(row); }

    std::string status[5];
    std::vector<notify::ReportRow> rows;
};

class ProgramController final : public notify::ControllerLink {
public:
    struct Detection {
        std::string path;
        int32_t result;
        int32_t kind;
    };
    ProgramController() { notify::SetController(this); }
    ~ProgramController() override { notify::SetController(nullptr); }
    void SendStatus(int status) override { statuses.push_back(status); }
    void SendStatistics(const Statistics&, uint64_t, uint32_t) override {}
    void SendDetection(const std::string& path, const std::string&, int32_t result, int32_t kind) override
    {
        detections.push_back({path, result, kind});
    }
    void SendFolderOf(const std::string& path) override { folders.push_back(path); }
    void SendWantReboot() override {}

    std::vector<int> statuses;
    std::vector<Detection> detections;
    std::vector<std::string> folders;
};

// One run of the composed job with the program's three channels and a
// recorder of every record behind them.
struct ProgramJob {
    ProgramJob()
    {
        TheScanCounters().ResetAll(0);
        scan_test::ReportEverything(job.scan);
        job.scan.ScanFiles = config::kScanAllFiles;
        files.AddFolder("C:\\t");
    }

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
        parts.stopRequested = [this] { return stopRequested && stopRequested(); };
        parts.addRunResult = [this](int32_t word) { runMask |= word; };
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
    int32_t runMask = 0;
};

TEST(ProgramScanJob, UnderNSAStopRequestEndsNeitherTheWalkNorAContainersMembers)
{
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
        run.stopRequested = [&engine] { return engine.CountCalls("14 ") > 0; };
        run.Run({"C:\\t"});
        EXPECT_EQ(engine.CountCalls("14 "), notStoppable ? 2 : 1);
        EXPECT_EQ(engine.CountCalls("4 "), notStoppable ? 2 : 1) << "the walk goes on only under NS";
        const bool interrupted = run.log.log.find("- Scanning interrupted by user!") != std::string::npos;
        EXPECT_EQ(interrupted, !notStoppable) << run.log.log;
    }
}

}  // namespace
}  // namespace zorva::scan::test
