// tests/core/scan/results/file_scanner_test.cpp
// The per-file scan against a scripted engine: report lines, counting, the
// cure loop, containers, ignored detections, the detection service, and what
// reaches the window and the controller through the program's reporting
// channels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/job_settings.h"
#include "core/scan/file_scanner.h"
#include "core/scan/outcome_sinks.h"
#include "core/scan/results/fake_engine.h"
#include "core/scan/results/report_settings.h"

namespace zorva::scan::test {
namespace {

// Keeps the latest text of each status part. For part 0 with activity set it also keeps a history,
// which shows one entry per scanned object.
class RecordingWindow final : public notify::SilentJobWindow {
public:
    void SetStatusText(int part, const std::string& text, bool activity) override
    {
        status[part] = text;
        if (part == 0 && activity)
            activities.push_back(text);
    }
    void RefreshStatistics() override { ++refreshes; }
    void RestoreMainWindow() override { ++restores; }
    void AddReportRow(const notify::ReportRow& row) override { rows.push_back(row); }

    std::string status[5];
    std::vector<std::string> activities;
    std::vector<notify::ReportRow> rows;
    int refreshes = 0;
    int restores = 0;
};

// Ignores status, statistics and reboot requests, and keeps only detections and folder messages.
class RecordingController final : public notify::ControllerLink {
public:
    struct Sent {
        std::string path;
        std::string name;
        int32_t result;
        int32_t kind;
    };
    void SendStatus(int) override {}
    void SendStatistics(const Statistics&, uint64_t, uint32_t) override {}
    void SendDetection(const std::string& path, const std::string& name, int32_t result, int32_t kind) override
    {
        detections.push_back({path, name, result, kind});
    }
    void SendFolderOf(const std::string& path) override { folders.push_back(path); }
    void SendWantReboot() override {}

    std::vector<Sent> detections;
    std::vector<std::string> folders;
};

// Records every action asked for; the file actions report, as in the base class.
class RecordingActions final : public actions::ScanActions {
public:
    using actions::ScanActions::ScanActions;
    // Every file action asked for, in order.
    std::vector<actions::ActionRequest> fileActions;

protected:
    // Records the request, then defers to the base class, so the outcome the scan sees is the same
    // as without recording.
    actions::ActionOutcome ApplyFileAction(const actions::ActionRequest& request) override
    {
        fileActions.push_back(request);
        return actions::ScanActions::ApplyFileAction(request);
    }
};

// Every record as the scan handed it over.
class RecordingOutcomes final : public OutcomeSink {
public:
    void Report(const ObjectOutcome& outcome) override { outcomes.push_back(outcome); }
    std::vector<ObjectOutcome> outcomes;
};

// The program's reporting channels, recording: the log text (the scan's own
// lines and the objects'), the window, the controller; and every record.
struct Channels {
    // The window sink is built here over the window and the counters. window is declared before
    // windowSink, so it already exists when windowSink is constructed.
    explicit Channels(const ScanCounters& counters) : windowSink(window, counters) {}
    // Every scanner in these tests gets this list, in the order log, window, controller, records.
    std::vector<OutcomeSink*> Sinks() { return {&logSink, &windowSink, &controllerSink, &records}; }
    // Must follow the scanner's construction. It routes the scanner's own lines into the same
    // string as the log sink, so log shows both in the order they were written.
    void Attach(FileScanner& scanner)
    {
        scanner.Hooks().log = [this](const std::string& text) { log += text; };
    }

    std::string log;
    RecordingWindow window;
    RecordingController controller;
    RecordingOutcomes records;
    LogOutcomeSink logSink{[this](const std::string& text) { log += text; }};
    WindowOutcomeSink windowSink;
    ControllerOutcomeSink controllerSink{controller};
};

class FileScannerTest : public ::testing::Test {
protected:
    // ScanFiles is set to all files so no test file is skipped by type. The hooks OR every final
    // result into runMask_, count alert sounds, and report stop_ as the stop request.
    void SetUp() override
    {
        scan_test::ReportEverything(settings_);
        settings_.ScanFiles = config::kScanAllFiles;
        channels_.Attach(scanner_);
        scanner_.Hooks().addRunResult = [this](int32_t word) { runMask_ |= word; };
        scanner_.Hooks().playAlertSound = [this] { ++sounds_; };
        scanner_.Hooks().stopRequested = [this] { return stop_; };
    }

    // The default size of 10 shows up in the engine's call text, as in "4 0 1 C:\LONGFI~1.EXE 10".
    int32_t Scan(const std::string& path, uint64_t size = 10) { return scanner_.ScanFile(path, size); }

    config::JobSettings job_;
    // A reference into job_.scan, so writing settings_ changes what scanner_ reads.
    config::ZorvaMainSettings& settings_ = job_.scan;
    FakeEngine engine_;
    ScanCounters counters_;
    RecordingActions actions_{counters_};
    Channels channels_{counters_};
    RecordingWindow& window_ = channels_.window;
    RecordingController& controller_ = channels_.controller;
    std::string& log_ = channels_.log;
    // Declared last, so every object it references has been constructed before it.
    FileScanner scanner_{engine_, actions_, counters_, job_, &window_, channels_.Sinks()};
    int32_t runMask_ = 0;
    int sounds_ = 0;
    bool stop_ = false;
};

// Each case builds its own engine, counters, channels and scanner, so every counter starts at
// zero. Results 0x2 and 0x4 come back with 0x10 added and their lines end "- incurable". The
// hacktool case already answers 0x11.
TEST_F(FileScannerTest, DetectionOfEachKindIsReportedCountedListedAndSent)
{
    const struct {
        int32_t result;
        int32_t kind;
        const char* line;
        const char* nameColumn;
        int32_t finalResult;
        // A pointer to the one Statistics counter that must read 1 in this case.
        uint32_t Statistics::*counter;
    } cases[] = {
        {0x1, 1, "C:\\f.exe infected with Virus.A\n", "Virus.A", 0x1, &Statistics::Infected},
        {0x2, 2, "C:\\f.exe infected with modification of Virus.A - incurable\n", "Modification of Virus.A", 0x12,
         &Statistics::Modifications},
        {0x4, 4, "C:\\f.exe probably infected with Virus.A - incurable\n", "Probably Virus.A", 0x14,
         &Statistics::Suspicious},
        {0x1, 5, "C:\\f.exe is an adware Virus.A\n", "Virus.A", 0x1, &Statistics::Adware},
        {0x1, 6, "C:\\f.exe is a dialer Virus.A\n", "Virus.A", 0x1, &Statistics::Dialers},
        {0x1, 7, "C:\\f.exe is a joke program Virus.A\n", "Virus.A", 0x1, &Statistics::Jokes},
        {0x1, 8, "C:\\f.exe is a riskware Virus.A\n", "Virus.A", 0x1, &Statistics::Riskware},
        {0x11, 9, "C:\\f.exe is a hacktool Virus.A - incurable\n", "Virus.A", 0x11, &Statistics::Hacktools},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        FakeEngine engine;
        ScanCounters counters;
        actions::ScanActions actions(counters);
        Channels channels(counters);
        RecordingWindow& window = channels.window;
        RecordingController& controller = channels.controller;
        std::string& log = channels.log;
        FileScanner scanner(engine, actions, counters, job_, &window, channels.Sinks());
        channels.Attach(scanner);
        engine.Add("C:\\f.exe", File({c.result}, c.kind, "Virus.A"));

        EXPECT_EQ(scanner.ScanFile("C:\\f.exe", 77), c.finalResult);
        EXPECT_EQ(log, c.line);
        EXPECT_EQ(counters.RunTotal().*(c.counter), 1u);
        EXPECT_EQ(counters.Current().*(c.counter), 1u);
        EXPECT_EQ(counters.Drive(2).statistics.*(c.counter), 1u);
        EXPECT_EQ(counters.RunTotal().Scanned, 1u);
        // The whole size passed to ScanFile, 77, is counted once.
        EXPECT_EQ(counters.RunTotal().bytesScanned, 77u);
        ASSERT_EQ(window.rows.size(), 1u);
        EXPECT_EQ(window.rows[0].nameColumn, c.nameColumn);
        EXPECT_EQ(window.rows[0].kind, c.kind);
        EXPECT_EQ(window.rows[0].resultWord, c.finalResult);
        // Status parts 1 and 2 both read "1" after one detection.
        EXPECT_EQ(window.status[1], "1");
        EXPECT_EQ(window.status[2], "1");
        ASSERT_EQ(controller.detections.size(), 1u);
        EXPECT_EQ(controller.detections[0].name, "Virus.A");
        EXPECT_EQ(controller.detections[0].result, c.finalResult);
        EXPECT_EQ(controller.detections[0].kind, c.kind);
    }
}

// The first scan logs nothing; after logScanned is set, the second logs "- OK". Both scans count,
// 5 + 5 = 10 bytes, and each still sends its folder and activity.
TEST_F(FileScannerTest, CleanFileIsCountedAndLoggedOnlyUnderLogScanned)
{
    engine_.Add("C:\\clean.txt", File({0}));
    EXPECT_EQ(Scan("C:\\clean.txt", 5), 0);
    EXPECT_EQ(log_, "");
    job_.logScanned = true;
    EXPECT_EQ(Scan("C:\\clean.txt", 5), 0);
    EXPECT_EQ(log_, "C:\\clean.txt - OK\n");
    EXPECT_EQ(counters_.RunTotal().Scanned, 2u);
    EXPECT_EQ(counters_.RunTotal().bytesScanned, 10u);
    EXPECT_TRUE(window_.rows.empty());
    EXPECT_TRUE(controller_.detections.empty());
    EXPECT_EQ(controller_.folders, (std::vector<std::string>{"C:\\clean.txt", "C:\\clean.txt"}));
    EXPECT_EQ(window_.activities, (std::vector<std::string>{"C:\\clean.txt", "C:\\clean.txt"}));
}

// The container's answer keeps its 0x1000 bit beside 0x10000. The gz answer is exactly 0x10000,
// with kind 0 in the controller's message.
TEST_F(FileScannerTest, AFileNotFullyExaminedIsNeverReportedClean)
{
    // A ZIP whose members ran past a limit, and a file whose decoding budget
    // ran out: the engine answers 0x10000 with nothing found.
    Node archive = Container("", {Member("a.txt", 0)});
    archive->results = {0x1000 | 0x10000};
    engine_.Add("C:\\many.zip", archive);
    engine_.Add("C:\\zeros.gz", File({0x10000}));
    for (bool logScanned : {false, true}) {
        SCOPED_TRACE(logScanned);
        job_.logScanned = logScanned;
        // log_ and detections accumulate across scans in one fixture, so they are cleared before
        // each round.
        log_.clear();
        controller_.detections.clear();
        const int32_t zip = Scan("C:\\many.zip");
        const int32_t gz = Scan("C:\\zeros.gz");
        EXPECT_EQ(zip & 0x10000, 0x10000);
        EXPECT_EQ(gz, 0x10000);
        EXPECT_NE(log_.find("C:\\many.zip - not fully scanned (limit reached)\n"), std::string::npos) << log_;
        EXPECT_NE(log_.find("C:\\zeros.gz - not fully scanned (limit reached)\n"), std::string::npos) << log_;
        EXPECT_EQ(log_.find("zeros.gz - OK"), std::string::npos) << "never followed by OK: " << log_;
        ASSERT_EQ(controller_.detections.size(), 2u) << "the controller hears of both";
        EXPECT_EQ(controller_.detections[1].path, "C:\\zeros.gz");
        EXPECT_EQ(controller_.detections[1].kind, 0);
        EXPECT_EQ(controller_.detections[1].result, 0x10000);
    }
    EXPECT_EQ(runMask_ & 0x10000, 0x10000) << "the exit code carries it";
}

// A nonzero debugLevel appends the result in hex in brackets: 0 gives "[0]" and 0x20 gives "[20]".
// A read error is logged even with logScanned off, while a clean "- OK" needs logScanned.
TEST_F(FileScannerTest, DebugAndLogScannedSuffixes)
{
    const struct {
        uint32_t debugLevel;
        int logScanned;
        int32_t result;
        const char* line;
    } cases[] = {
        {0, 1, 0, "C:\\f.exe - OK\n"},
        {1, 1, 0, "C:\\f.exe - OK [0]\n"},
        {1, 0, 0x1, "C:\\f.exe infected with V [1]\n"},
        {0, 1, 0x1, "C:\\f.exe infected with V\n"},
        {0, 1, 0x20, "C:\\f.exe - read error\n"},
        {3, 0, 0x20, "C:\\f.exe - read error [20]\n"},
        {0, 1, 0x21, "C:\\f.exe infected with V - read error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        job_.debugLevel = c.debugLevel;
        job_.logScanned = c.logScanned != 0;
        FakeEngine engine;
        engine.Add("C:\\f.exe", File({c.result}, 1, "V"));
        ScanCounters counters;
        actions::ScanActions actions(counters);
        Channels channels(counters);
        RecordingWindow& window = channels.window;
        std::string& log = channels.log;
        FileScanner scanner(engine, actions, counters, job_, &window, channels.Sinks());
        channels.Attach(scanner);
        scanner.ScanFile("C:\\f.exe", 1);
        EXPECT_EQ(log, c.line);
        if ((c.result & 1) != 0) {
            ASSERT_EQ(window.rows.size(), 1u);
            // With debugLevel set, the list's name column carries the same bracketed result, "V
            // [1]"; without it, only the name.
            EXPECT_EQ(window.rows[0].nameColumn, c.debugLevel != 0 ? "V [" + std::string(c.result == 1 ? "1" : "21") + "]"
                                                                   : std::string("V"));
        }
    }
}

// A modification (kind 2) takes IncurableFiles' Move, not InfectedFiles' Delete. Its statusText
// stops after the name, without the log's "- incurable" tail.
TEST_F(FileScannerTest, ModificationTakesTheIncurableFilesAction)
{
    settings_.InfectedFiles = config::kActionDelete;
    settings_.IncurableFiles = config::kActionMove;
    settings_.SuspiciousFiles = config::kActionRename;
    engine_.Add("C:\\mod.exe", File({0x2}, 2, "Mod.D"));
    engine_.Add("C:\\inf.exe", File({0x1}, 1, "Inf.A"));
    engine_.Add("C:\\sus.exe", File({0x4}, 4, "Sus.E"));
    Scan("C:\\mod.exe");
    Scan("C:\\inf.exe");
    Scan("C:\\sus.exe");
    ASSERT_EQ(actions_.fileActions.size(), 3u);
    EXPECT_EQ(actions_.fileActions[0].action, config::kActionMove);
    EXPECT_EQ(actions_.fileActions[0].kind, 2);
    EXPECT_EQ(actions_.fileActions[1].action, config::kActionDelete);
    EXPECT_EQ(actions_.fileActions[2].action, config::kActionRename);
    EXPECT_EQ(actions_.fileActions[0].statusText, "C:\\mod.exe infected with modification of Mod.D");
}

// An ignored detection gains 0x4000000 and counts as Ignored and Scanned but not as Adware.
TEST_F(FileScannerTest, IgnoredAdwareIsLoggedButNotCountedListedSoundedOrSent)
{
    settings_.ActionAdware = config::kActionIgnore;
    engine_.Add("C:\\ad.exe", File({0x1}, 5, "Test.Adware.B"));
    const int32_t result = Scan("C:\\ad.exe");
    EXPECT_EQ(result, 0x1 | 0x4000000);
    EXPECT_EQ(log_, "C:\\ad.exe is an adware Test.Adware.B - ignored\n");
    EXPECT_EQ(counters_.RunTotal().Adware, 0u);
    EXPECT_EQ(counters_.RunTotal().Ignored, 1u);
    EXPECT_EQ(counters_.RunTotal().Scanned, 1u);
    EXPECT_TRUE(window_.rows.empty());
    EXPECT_TRUE(controller_.detections.empty());
    EXPECT_EQ(sounds_, 0);
    EXPECT_EQ(window_.restores, 0);
}

// A pass answering 0x9 scans again with size 0. A later 0 keeps the first 0x9, while a later 0x1
// replaces it. Answers 0x49, 0x209 and -1 stop after one pass. An engine answering 0x8 forever is
// cut off at kMaxCurePasses.
TEST_F(FileScannerTest, CureLoopScansAgainWithSizeZeroAndKeepsTheFirstResult)
{
    const struct {
        std::vector<int32_t> passes;
        int32_t final;
        int scans;
    } cases[] = {
        {{0x9, 0}, 0x9, 2},
        {{0x9, 0x9, 0}, 0x9, 3},
        {{0x9, 0x1}, 0x1, 2},
        {{0x49}, 0x49, 1},
        {{0x209}, 0x209, 1},
        {{-1}, -1, 1},
        {{0x8}, 0x8, kMaxCurePasses},  // an engine that never stops "curing" does not hang the scan
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scans);
        FakeEngine engine;
        engine.Add("C:\\v.exe", File(c.passes, 1, "Test.Infected.A"));
        ScanCounters counters;
        actions::ScanActions actions(counters);
        FileScanner scanner(engine, actions, counters, job_, nullptr, {});
        scanner.Hooks().log = [](const std::string&) {};
        EXPECT_EQ(scanner.ScanFile("C:\\v.exe", 1500), c.final);
        EXPECT_EQ(engine.CountCalls("4 "), c.scans);
        // Every pass counts as scanned, but the bytes are counted only once.
        EXPECT_EQ(counters.RunTotal().Scanned, static_cast<uint32_t>(c.scans));
        EXPECT_EQ(counters.RunTotal().bytesScanned, 1500u) << "later passes hand the size 0";
        // calls[0] is the registration, so calls[1] is the first scan. Under these settings it
        // goes with cure off and heuristics on.
        EXPECT_EQ(engine.calls[1], "4 0 1 C:\\v.exe 1500");
        std::string lastScan;
        for (const std::string& call : engine.calls)
            if (call.compare(0, 2, "4 ") == 0)
                lastScan = call;
        EXPECT_EQ(lastScan, c.scans > 1 ? "4 0 1 C:\\v.exe 0" : "4 0 1 C:\\v.exe 1500");
        // The registration is dropped however many passes ran.
        EXPECT_EQ(engine.registered, 0);
    }
}

// The first flag becomes 1 only under Cure; the second follows HeuristicAnalysis, here 0.
TEST_F(FileScannerTest, CureIsAllowedOnlyWhenInfectedFilesIsCure)
{
    settings_.InfectedFiles = config::kActionCure;
    settings_.HeuristicAnalysis = 0;
    engine_.Add("C:\\v.exe", File({0}));
    Scan("C:\\v.exe", 3);
    EXPECT_EQ(engine_.calls[1], "4 1 0 C:\\v.exe 3");
}

// 0x41 calls the repair hook with the path and repeats the scan with size 64. That repeat answers
// 0x9, which cures with size 0 down to 0, so the final result is 0x9. There are three scan calls
// but two counted passes.
TEST_F(FileScannerTest, CureNotWritableInPlaceRepairsStartupReferencesAndScansAgain)
{
    std::vector<std::string> repaired;
    scanner_.Hooks().repairStartupReferences = [&](const std::string& path) { repaired.push_back(path); };
    engine_.Add("C:\\run.exe", File({0x41, 0x9, 0}, 1, "V"));
    EXPECT_EQ(Scan("C:\\run.exe", 64), 0x9);
    EXPECT_EQ(repaired, std::vector<std::string>{"C:\\run.exe"});
    EXPECT_EQ(engine_.calls[1], "4 0 1 C:\\run.exe 64");
    EXPECT_EQ(engine_.calls[2], "4 0 1 C:\\run.exe 64") << "the same four arguments";
    EXPECT_EQ(engine_.CountCalls("4 "), 3);
    EXPECT_EQ(counters_.RunTotal().Scanned, 2u) << "the repeat belongs to the first pass";
}

// -1 fetches no detection (no "18" call) and logs nothing even under logScanned. It still counts
// as scanned and puts 0x20 in the run mask.
TEST_F(FileScannerTest, EngineFailureCountsAsScannedWithoutTextsAndEndsTheObject)
{
    engine_.Add("C:\\locked.sys", File({-1}, 1, "never fetched"));
    job_.logScanned = true;
    EXPECT_EQ(Scan("C:\\locked.sys", 9), -1);
    EXPECT_EQ(log_, "");
    EXPECT_EQ(engine_.CountCalls("18"), 0);
    EXPECT_EQ(counters_.RunTotal().Scanned, 1u);
    EXPECT_EQ(counters_.RunTotal().Infected, 0u);
    EXPECT_TRUE(window_.rows.empty());
    EXPECT_EQ(runMask_, 0x20) << "a failed object reads as a read error in the exit code";
}

TEST_F(FileScannerTest, RunMaskCollectsEveryFinalResult)
{
    engine_.Add("C:\\a.exe", File({0x1}, 1, "V"));
    engine_.Add("C:\\b.exe", File({0x20}));
    engine_.Add("C:\\c.exe", File({0}));
    Scan("C:\\a.exe");
    Scan("C:\\b.exe");
    Scan("C:\\c.exe");
    // 0x1 | 0x20 | 0 = 0x21.
    EXPECT_EQ(runMask_, 0x21);
}

TEST_F(FileScannerTest, DetectionServiceNamesTheDetection)
{
    const struct {
        const char* label;
        int32_t engineResult;
        engine::ServiceDetection kept;
        const char* line;
        int32_t final;
        int commands18;
    } cases[] = {
        // Command 4 found nothing, the service reported a heuristic detection.
        {"override", 0, {"C:\\h.exe", "Heur.Trojan", 4, 0x4}, "C:\\h.exe probably infected with Heur.Trojan - incurable\n",
         0x14, 0},
        // A kept detection without a name does not replace a clean result.
        {"nameless", 0, {"C:\\h.exe", "", 4, 0x4}, "", 0, 0},
        // Bit 0x1 without an origin object: the engine's own answer names it.
        {"engine", 0x1, {"C:\\h.exe", "Kept.Name", 1, 0x1}, "C:\\h.exe infected with Engine.Name\n", 0x1, 1},
        // An origin object: the service's name, and it cannot be cured.
        {"origin", 0x1, {"C:\\h.exe\\x.origin", "Origin.Name", 1, 0x1},
         "C:\\h.exe infected with Origin.Name - incurable\n", 0x11, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeEngine engine;
        // The engine's own name is "Engine.Name". Only the "engine" case fetches it through an
        // "18" call.
        auto node = File({c.engineResult}, 1, "Engine.Name");
        // Queued after pass 0, which is the only pass these results allow.
        node->serviceDetections = {c.kept};
        engine.Add("C:\\h.exe", node);
        ScanCounters counters;
        actions::ScanActions actions(counters);
        Channels channels(counters);
        std::string& log = channels.log;
        FileScanner scanner(engine, actions, counters, job_, nullptr, channels.Sinks());
        channels.Attach(scanner);
        EXPECT_EQ(scanner.ScanFile("C:\\h.exe", 1), c.final);
        EXPECT_EQ(log, c.line);
        EXPECT_EQ(engine.CountCalls("18"), c.commands18);
    }
}

// A kept detection naming another path is passed over. The clean 0 stays and nothing is counted.
TEST_F(FileScannerTest, DetectionKeptForAnotherObjectIsNotTakenForTheNext)
{
    engine_.Add("C:\\clean.exe", File({0}));
    engine_.KeepLeftOver({"C:\\earlier.exe", "Old.Detection", 4, 0x4});
    EXPECT_EQ(Scan("C:\\clean.exe"), 0);
    EXPECT_EQ(log_, "");
    EXPECT_EQ(counters_.RunTotal().Suspicious, 0u);
}

// One sound per detection, but the window is restored once per job until BeginJob. After BeginJob,
// with Cure and prompts, the infected file plays no sound of its own, while the dialer (kind 6)
// still does.
TEST_F(FileScannerTest, AlertSoundAndWindowRestore)
{
    engine_.Add("C:\\a.exe", File({0x1}, 1, "V"));
    engine_.Add("C:\\d.exe", File({0x1}, 6, "D"));
    Scan("C:\\a.exe");
    Scan("C:\\d.exe");
    EXPECT_EQ(sounds_, 2);
    EXPECT_EQ(window_.restores, 1) << "once per job";
    scanner_.BeginJob();
    // The cure prompt has sounded already for an infected file that is cured with prompts.
    settings_.InfectedFiles = config::kActionCure;
    settings_.PromptOnAction = 1;
    Scan("C:\\a.exe");
    EXPECT_EQ(sounds_, 2);
    Scan("C:\\d.exe");
    EXPECT_EQ(sounds_, 3);
    EXPECT_EQ(window_.restores, 2);
}

// An excluded path returns 0 with no engine call and no log line. A 260-character path is logged
// and skipped, while a 259-character one is scanned.
TEST_F(FileScannerTest, ExcludedAndOverlongPathsAreNotScanned)
{
    scanner_.Hooks().isExcluded = [](const std::string& path) { return path == "C:\\skip.exe"; };
    engine_.Add("C:\\skip.exe", File({0x1}, 1, "V"));
    EXPECT_EQ(Scan("C:\\skip.exe"), 0);
    const std::string longPath = "C:\\" + std::string(257, 'x');
    EXPECT_EQ(Scan(longPath), 0);
    EXPECT_EQ(log_, longPath + " - path too long, skipped\n");
    EXPECT_EQ(engine_.CountCalls("4 "), 0);
    EXPECT_EQ(counters_.RunTotal().Scanned, 0u);
    const std::string fits = "C:\\" + std::string(256, 'y');
    engine_.Add(fits, File({0}));
    Scan(fits);
    EXPECT_EQ(engine_.CountCalls("4 "), 1);
}

// The engine registers and scans the short name, while the log keeps the long one.
TEST_F(FileScannerTest, EngineGetsTheShortNameWhenTheLongOneCannotBeOpened)
{
    engine_.shortNames["C:\\Long File Name.exe"] = "C:\\LONGFI~1.EXE";
    engine_.Add("C:\\LONGFI~1.EXE", File({0x1}, 1, "V"));
    Scan("C:\\Long File Name.exe");
    EXPECT_EQ(engine_.calls[0], "register C:\\LONGFI~1.EXE");
    EXPECT_EQ(engine_.calls[1], "4 0 1 C:\\LONGFI~1.EXE 10");
    EXPECT_EQ(log_, "C:\\Long File Name.exe infected with V\n") << "reports name the object as the walk found it";
}

// A member answering 0x100 gives the archive 0x1100 and a password line, not an infection.
TEST_F(FileScannerTest, PasswordProtectedArchiveIsSkippedNotInfected)
{
    engine_.Add("C:\\p.zip", Container("", {Member("secret.exe", 0x100)}));
    const int32_t result = Scan("C:\\p.zip", 300);
    EXPECT_EQ(result, 0x1100);
    EXPECT_EQ(log_, "C:\\p.zip - password protected - skipped\n");
    EXPECT_EQ(counters_.RunTotal().Infected, 0u);
    EXPECT_TRUE(window_.rows.empty());
    EXPECT_TRUE(controller_.detections.empty());
}

// The member's line comes first and the archive's summary last. The controller's message for the
// member carries result -1, and the summary record carries the archive's action in effect,
// compared as a number.
TEST_F(FileScannerTest, ArchiveWithInfectedMemberIsSummarised)
{
    settings_.ActionInfectedArchive = config::kActionDelete;
    engine_.Add("C:\\a.zip", Container("", {Member("readme.txt", 0), Member("e.com", 0x1, 1, "EICAR-Test-File")}));
    const int32_t result = Scan("C:\\a.zip", 500);
    // What an alert file and the agent are told: each container summary and its action.
    std::vector<std::string> alerts;
    for (const ObjectOutcome& outcome : channels_.records.outcomes)
        if (outcome.containerSummary)
            alerts.push_back(outcome.path + " " + std::to_string(outcome.actionInEffect));
    EXPECT_EQ(result, 0x1001);
    EXPECT_EQ(log_,
              "C:\\a.zip/e.com infected with EICAR-Test-File\n"
              "C:\\a.zip - archive contains infected objects\n");
    // Register, scan at size 500, ask the container type, open with unpack 1, then next and scan
    // for each member. A fetch follows only the infected member, then one more next reaches the
    // end, then close and drop.
    EXPECT_EQ(engine_.calls, (std::vector<std::string>{"register C:\\a.zip", "4 0 1 C:\\a.zip 500", "11 C:\\a.zip",
                                                       "12 1", "13 0", "14 readme.txt 1", "13 0", "14 e.com 1", "18",
                                                       "13 0", "15", "drop"}));
    ASSERT_EQ(window_.rows.size(), 2u);
    EXPECT_EQ(window_.rows[0].objectPath, "C:\\a.zip/e.com");
    EXPECT_EQ(window_.rows[0].depth, 1);
    EXPECT_EQ(window_.rows[1].objectPath, "C:\\a.zip");
    EXPECT_EQ(window_.rows[1].nameColumn, "Archive contains infected objects");
    EXPECT_TRUE(window_.rows[1].container);
    ASSERT_EQ(controller_.detections.size(), 1u) << "one message per detection";
    EXPECT_EQ(controller_.detections[0].path, "C:\\a.zip/e.com");
    EXPECT_EQ(controller_.detections[0].result, -1);
    EXPECT_EQ(counters_.RunTotal().Infected, 1u);
    EXPECT_EQ(counters_.RunTotal().Scanned, 1u) << "members are not files of their own";
    ASSERT_EQ(actions_.fileActions.size(), 1u) << "the member is only reported; the archive takes its action";
    EXPECT_EQ(actions_.fileActions[0].path, "C:\\a.zip");
    EXPECT_EQ(actions_.fileActions[0].action, config::kActionDelete);
    EXPECT_TRUE(actions_.fileActions[0].container);
    EXPECT_EQ(alerts, std::vector<std::string>{"C:\\a.zip 1"});
}

// Type 1 uses ActionInfectedArchive and type 8 uses ActionInfectedMail, both listed as an archive.
// Type 6 uses ActionInfectedContainer and is listed as a container.
TEST_F(FileScannerTest, ContainerTypeChoosesTheActionAndTheListText)
{
    settings_.ActionInfectedArchive = config::kActionDelete;
    settings_.ActionInfectedMail = config::kActionRename;
    settings_.ActionInfectedContainer = config::kActionMove;
    const struct {
        int32_t type;
        int action;
        const char* listed;
    } cases[] = {
        {1, config::kActionDelete, "Archive contains infected objects"},
        {8, config::kActionRename, "Archive contains infected objects"},
        {6, config::kActionMove, "Container contains infected objects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        FakeEngine engine;
        engine.Add("C:\\box", Container("", {Member("x", 0x1, 1, "V")}, c.type));
        ScanCounters counters;
        RecordingActions actions(counters);
        Channels channels(counters);
        RecordingWindow& window = channels.window;
        FileScanner scanner(engine, actions, counters, job_, &window, channels.Sinks());
        channels.Attach(scanner);
        scanner.ScanFile("C:\\box", 1);
        ASSERT_EQ(actions.fileActions.size(), 1u);
        EXPECT_EQ(actions.fileActions[0].action, c.action);
        ASSERT_EQ(window.rows.size(), 2u);
        EXPECT_EQ(window.rows[1].nameColumn, c.listed);
    }
}

// With archives off, the container is still opened with unpack 0 and closed. Its members are never
// scanned, the result is just 0x1000, and nothing is logged.
TEST_F(FileScannerTest, SwitchedOffArchivesAreNotUnpacked)
{
    settings_.CheckArchives = 0;
    engine_.Add("C:\\a.zip", Container("", {Member("e.com", 0x1, 1, "V")}));
    EXPECT_EQ(Scan("C:\\a.zip"), 0x1000);
    EXPECT_EQ(engine_.CountCalls("12 0"), 1);
    EXPECT_EQ(engine_.CountCalls("14 "), 0);
    EXPECT_EQ(engine_.CountCalls("15"), 1);
    EXPECT_EQ(log_, "");
}

// logArchived adds a "- archive" line for each level on entry. Summaries close inner first, and
// ContainerType is asked for the inner path joined with '/'.
TEST_F(FileScannerTest, NestedArchivesAreWalkedAndEachLevelSummarised)
{
    job_.logArchived = true;
    settings_.ActionInfectedArchive = config::kActionMove;
    engine_.Add("C:\\outer.zip",
                Container("", {Container("inner.zip", {Member("e.com", 0x1, 1, "EICAR-Test-File")})}));
    EXPECT_EQ(Scan("C:\\outer.zip"), 0x1001);
    EXPECT_EQ(log_,
              "C:\\outer.zip - archive\n"
              "C:\\outer.zip/inner.zip - archive\n"
              "C:\\outer.zip/inner.zip/e.com infected with EICAR-Test-File\n"
              "C:\\outer.zip/inner.zip - archive contains infected objects\n"
              "C:\\outer.zip - archive contains infected objects\n");
    EXPECT_EQ(engine_.CountCalls("11 C:\\outer.zip/inner.zip"), 1);
    EXPECT_EQ(engine_.maxOpenLevels, 2);
    EXPECT_EQ(engine_.openLevels, 0);
    ASSERT_EQ(window_.rows.size(), 3u);
    EXPECT_EQ(window_.rows[0].depth, 2);
    EXPECT_EQ(window_.rows[1].objectPath, "C:\\outer.zip/inner.zip");
    EXPECT_EQ(window_.rows[1].depth, 1);
    EXPECT_EQ(actions_.fileActions.size(), 1u) << "only the outer archive's action reaches the file actions";
    EXPECT_EQ(counters_.RunTotal().Infected, 1u);
}

TEST_F(FileScannerTest, NestingStopsAtTheDepthLimit)
{
    Node chain = Member("e.com", 0x1, 1, "Deep");
    // Built inside out: each round wraps the chain in one more container, giving
    // kMaxContainerDepth + 50 levels below the top container.
    for (int level = 0; level < kMaxContainerDepth + 50; ++level)
        chain = Container("n" + std::to_string(level) + ".zip", {chain});
    engine_.Add("C:\\deep.zip", Container("", {chain}));
    const int32_t result = Scan("C:\\deep.zip");
    // kMaxContainerDepth levels are unpacked and the next is opened with unpack 0. Every open is
    // closed, the innermost member is never scanned, and the file gets 0x11000.
    EXPECT_EQ(engine_.CountCalls("12 1"), kMaxContainerDepth);
    EXPECT_EQ(engine_.CountCalls("12 0"), 1);
    EXPECT_EQ(engine_.CountCalls("15"), kMaxContainerDepth + 1);
    EXPECT_EQ(engine_.openLevels, 0);
    EXPECT_EQ(engine_.CountCalls("14 e.com"), 0);
    EXPECT_EQ(result, 0x11000) << "not enough memory reaches the file";
}

// The archive answers 0x13000 = 0x1000 | 0x2000 | 0x10000, and its summary is always logged.
// Member error lines need logScanned or logArchived, and ok.txt's "- OK" needs logScanned.
TEST_F(FileScannerTest, MemberErrorsAreLoggedUnderLogScannedOrLogArchived)
{
    auto archive = Container("", {Member("bad.exe", 0x2000), Member("big.exe", 0x10000), Member("ok.txt", 0)});
    const struct {
        int logScanned;
        int logArchived;
        const char* log;
    } cases[] = {
        {0, 0, "C:\\c.zip - CRC error - not fully scanned (limit reached)\n"},
        {0, 1,
         "C:\\c.zip - archive\n"
         "C:\\c.zip/bad.exe - CRC error - archive corrupted\n"
         "C:\\c.zip/big.exe - not fully scanned (limit reached)\n"
         "C:\\c.zip - CRC error - not fully scanned (limit reached)\n"},
        {1, 0,
         "C:\\c.zip/bad.exe - CRC error - archive corrupted\n"
         "C:\\c.zip/big.exe - not fully scanned (limit reached)\n"
         "C:\\c.zip/ok.txt - OK\n"
         "C:\\c.zip - CRC error - not fully scanned (limit reached)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        job_.logScanned = c.logScanned != 0;
        job_.logArchived = c.logArchived != 0;
        FakeEngine engine;
        engine.Add("C:\\c.zip", archive);
        ScanCounters counters;
        actions::ScanActions actions(counters);
        Channels channels(counters);
        std::string& log = channels.log;
        FileScanner scanner(engine, actions, counters, job_, nullptr, channels.Sinks());
        channels.Attach(scanner);
        EXPECT_EQ(scanner.ScanFile("C:\\c.zip", 1), 0x13000);
        EXPECT_EQ(log, c.log);
    }
}

// An open answer of 0x4000 becomes 0x5000 with the container bit. No member is walked, and the
// container is closed once.
TEST_F(FileScannerTest, CorruptArchiveHeaderReachesTheFileResult)
{
    auto archive = Container("", {});
    archive->openResult = 0x4000;
    engine_.Add("C:\\broken.zip", archive);
    EXPECT_EQ(Scan("C:\\broken.zip"), 0x5000);
    EXPECT_EQ(log_, "C:\\broken.zip - invalid archive header\n");
    EXPECT_EQ(engine_.CountCalls("13"), 0);
    EXPECT_EQ(engine_.CountCalls("15"), 1);
    EXPECT_EQ(runMask_, 0x5000) << "the exit code tells of the damaged archive, not of a detection";
    EXPECT_TRUE(window_.rows.empty());
}

// Only ignored members leave the archive at 0x1000 with no rows. With a real detection beside them
// it becomes 0x1001, and Ignored reaches 2 across both scans.
TEST_F(FileScannerTest, IgnoredMembersDoNotMakeAnArchiveInfected)
{
    settings_.ActionAdware = config::kActionIgnore;
    engine_.Add("C:\\only-adware.zip", Container("", {Member("ad.exe", 0x1, 5, "Test.Adware.B")}));
    engine_.Add("C:\\mixed.zip", Container("", {Member("ad.exe", 0x1, 5, "Test.Adware.B"),
                                               Member("e.com", 0x1, 1, "EICAR-Test-File")}));
    EXPECT_EQ(Scan("C:\\only-adware.zip"), 0x1000);
    EXPECT_EQ(log_, "C:\\only-adware.zip/ad.exe is an adware Test.Adware.B - ignored\n");
    EXPECT_TRUE(window_.rows.empty());
    log_.clear();
    EXPECT_EQ(Scan("C:\\mixed.zip"), 0x1001);
    EXPECT_EQ(log_,
              "C:\\mixed.zip/ad.exe is an adware Test.Adware.B - ignored\n"
              "C:\\mixed.zip/e.com infected with EICAR-Test-File\n"
              "C:\\mixed.zip - archive contains infected objects\n");
    EXPECT_EQ(window_.rows.size(), 2u);
    EXPECT_EQ(counters_.RunTotal().Adware, 0u);
    EXPECT_EQ(counters_.RunTotal().Ignored, 2u);
}

// The leading backslash of "\r\x8E.txt" is dropped on joining, and 0x8E becomes 0xC4. acceptMember
// sees size 100 and length 100 although 512 bytes were asked for. The rejected member is neither
// scanned nor logged, and "13 512" counts two members plus the end.
TEST_F(FileScannerTest, MemberNamesAreConvertedJoinedAndFiltered)
{
    settings_.ScanFiles = config::kScanByFormat;
    std::vector<std::string> offered;
    scanner_.Hooks().acceptMember = [&](const std::string& name, uint32_t size, const uint8_t* data, size_t length) {
        offered.push_back(name + " " + std::to_string(size) + " " +
                          (data != nullptr ? std::string(reinterpret_cast<const char*>(data), 1) : "-") + " " +
                          std::to_string(length));
        return name.find("skip") == std::string::npos;
    };
    job_.logScanned = true;
    engine_.Add("C:\\n.zip", Container("", {Member("\\r\x8E.txt", 0), Member("skip.exe", 0x1, 1, "V")}));
    Scan("C:\\n.zip");
    EXPECT_EQ(offered, (std::vector<std::string>{"C:\\n.zip/r\xC4.txt 100 D 100", "C:\\n.zip/skip.exe 100 D 100"}));
    EXPECT_EQ(engine_.CountCalls("13 512"), 3);
    EXPECT_EQ(engine_.CountCalls("14 skip.exe"), 0);
    EXPECT_EQ(log_, "C:\\n.zip/r\xC4.txt - OK\nC:\\n.zip - OK\n");
}

// The hook sets stop_ during the first member's filter, so the second member is never scanned and
// the summary line gets the interruption suffix.
TEST_F(FileScannerTest, StopRequestEndsTheMemberWalk)
{
    auto archive = Container("", {Member("e.com", 0x1, 1, "V"), Member("f.com", 0x1, 1, "W")});
    scanner_.Hooks().acceptMember = [this](const std::string&, uint32_t, const uint8_t*, size_t) {
        stop_ = true;  // the user presses Stop while the first member is scanned
        return true;
    };
    engine_.Add("C:\\s.zip", archive);
    Scan("C:\\s.zip");
    EXPECT_EQ(engine_.CountCalls("14 "), 1);
    EXPECT_NE(log_.find("C:\\s.zip - archive contains infected objects - Scanning interrupted by user!\n"),
              std::string::npos);
}

// a.exe is scanned twice, yet objectFinished and the folder message come once per object.
TEST_F(FileScannerTest, ProgressAndFolderAreSentAfterEachObject)
{
    std::vector<std::string> finished;
    scanner_.Hooks().objectFinished = [&](const std::string& path) { finished.push_back(path); };
    engine_.Add("C:\\d\\a.exe", File({0x9, 0}, 1, "V"));
    engine_.Add("C:\\d\\b.exe", File({0}));
    Scan("C:\\d\\a.exe");
    Scan("C:\\d\\b.exe");
    EXPECT_EQ(finished, (std::vector<std::string>{"C:\\d\\a.exe", "C:\\d\\b.exe"})) << "once per object, not per pass";
    EXPECT_EQ(controller_.folders, (std::vector<std::string>{"C:\\d\\a.exe", "C:\\d\\b.exe"}));
}

}  // namespace
}  // namespace zorva::scan::test
