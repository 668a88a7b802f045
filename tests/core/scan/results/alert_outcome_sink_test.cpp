// tests/core/scan/results/alert_outcome_sink_test.cpp
// What the alert files are told about a scan: one detection alert for every
// reported detection that is not ignored, members and container summaries
// included, with the action in effect and the final result word; through
// the per-file scan and a scripted engine, and into the alert writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/job_settings.h"
#include "core/scan/alert_outcome_sink.h"
#include "core/scan/file_scanner.h"
#include "core/scan/results/fake_engine.h"
#include "core/scan/results/report_settings.h"
#include "report/alert_writer.h"
#include "report/fake_alert_file_system.h"

namespace zorva::scan::test {
namespace {

// One record as a line: object, kind, name, action, result word (hex).
std::string Line(const report::DetectionRecord& record)
{
    // Large enough for eight hex digits and the terminator, so any 32-bit word fits; -1 prints as
    // "ffffffff".
    char result[16];
    std::snprintf(result, sizeof result, "%x", static_cast<unsigned>(record.resultFlags));
    // E.g. kind 0, "C:\\a.exe", kind 1, "Virus.A", action 4, word 0x201 give "0 C:\\a.exe 1
    // Virus.A 4 201".
    return std::to_string(record.objectKind) + " " + record.objectName + " " + std::to_string(record.detectionKind) +
           " " + record.virusName + " " + std::to_string(record.action) + " " + result;
}

struct RecordedAlerts {
    // The callback only captures this, and lines is not touched until Report is called, by which
    // time it is constructed.
    AlertOutcomeSink sink{[this](const report::DetectionRecord& record) { lines.push_back(Line(record)); }};
    std::vector<std::string> lines;
};

// A listed detection record with every field the sink copies into the alert.
ObjectOutcome Detected(const std::string& path, int depth, int32_t kind, const std::string& name, int action,
                       int32_t result)
{
    ObjectOutcome outcome;
    outcome.path = path;
    outcome.depth = depth;
    outcome.detected = true;
    outcome.kind = kind;
    outcome.name = name;
    outcome.actionInEffect = action;
    outcome.result = result;
    outcome.listed = true;
    return outcome;
}

// A listed container summary with no kind or name of its own; the sink has to supply them from a
// detection inside.
ObjectOutcome Summary(const std::string& path, int depth, int action, int32_t result)
{
    ObjectOutcome outcome;
    outcome.path = path;
    outcome.depth = depth;
    outcome.containerSummary = true;
    outcome.actionInEffect = action;
    outcome.result = result;
    outcome.listed = true;
    return outcome;
}

// Four records are dropped: the ignored adware, the undetected clean file, and the unlisted one.
// The two listed detections pass, with their words in hex (0x201, 0x14).
TEST(AlertOutcomeSink, EveryReportedDetectionButNoIgnoredOrUnlistedOne)
{
    RecordedAlerts alerts;
    alerts.sink.Report(Detected("C:\\a.exe", 0, 1, "Virus.A", 4, 0x201));
    ObjectOutcome ignored = Detected("C:\\ad.exe", 0, 5, "Adware.B", 128, 0x4000001);
    ignored.ignored = true;
    ignored.listed = false;
    alerts.sink.Report(ignored);
    ObjectOutcome clean;
    clean.path = "C:\\clean.txt";
    alerts.sink.Report(clean);
    ObjectOutcome unread = Detected("C:\\r.exe", 0, 1, "Virus.A", 0, -1);
    unread.listed = false;
    alerts.sink.Report(unread);
    alerts.sink.Report(Detected("C:\\b.exe", 0, 4, "Sus.E", 1, 0x14));
    EXPECT_EQ(alerts.lines, (std::vector<std::string>{"0 C:\\a.exe 1 Virus.A 4 201", "0 C:\\b.exe 4 Sus.E 1 14"}));
}

// Both summaries take the kind and name of First.A, the first detection under each container,
// while action and word come from the summary itself. After FileDone, next.zip's summary takes
// Joke.D.
TEST(AlertOutcomeSink, AContainerSummaryNamesTheFirstDetectionInsideIt)
{
    RecordedAlerts alerts;
    // outer.zip holds a clean member, inner.zip with two detections, and one more.
    alerts.sink.Report(Detected("C:\\outer.zip/inner.zip/a.com", 2, 1, "First.A", 1, 0x1));
    alerts.sink.Report(Detected("C:\\outer.zip/inner.zip/b.com", 2, 4, "Second.B", 1, 0x4));
    alerts.sink.Report(Summary("C:\\outer.zip/inner.zip", 1, 1, 0x1005));
    alerts.sink.Report(Detected("C:\\outer.zip/c.com", 1, 2, "Third.C", 1, 0x2));
    alerts.sink.Report(Summary("C:\\outer.zip", 0, 16, 0x1407));
    alerts.sink.FileDone("C:\\outer.zip");
    // A second archive: only its own member counts.
    alerts.sink.Report(Detected("C:\\next.zip/d.com", 1, 7, "Joke.D", 1, 0x1));
    alerts.sink.Report(Summary("C:\\next.zip", 0, 1, 0x1001));
    EXPECT_EQ(alerts.lines, (std::vector<std::string>{
                                "0 C:\\outer.zip/inner.zip/a.com 1 First.A 1 1",
                                "0 C:\\outer.zip/inner.zip/b.com 4 Second.B 1 4",
                                "0 C:\\outer.zip/inner.zip 1 First.A 1 1005",
                                "0 C:\\outer.zip/c.com 2 Third.C 1 2",
                                "0 C:\\outer.zip 1 First.A 16 1407",
                                "0 C:\\next.zip/d.com 7 Joke.D 1 1",
                                "0 C:\\next.zip 7 Joke.D 1 1001",
                            }));
}

// one.zip's record is neither detected nor a summary, so it produces no line. two.zip's summary
// must still name In.Two, kind 8, not In.One.
TEST(AlertOutcomeSink, ASiblingContainerDoesNotInheritAnEarlierOnesDetection)
{
    RecordedAlerts alerts;
    alerts.sink.Report(Detected("C:\\o.zip/one.zip/x.com", 2, 1, "In.One", 1, 0x1));
    // one.zip's own record: it was deleted, so no summary applies.
    ObjectOutcome one;
    one.path = "C:\\o.zip/one.zip";
    one.depth = 1;
    one.result = 0x1201;
    alerts.sink.Report(one);
    alerts.sink.Report(Detected("C:\\o.zip/two.zip/y.com", 2, 8, "In.Two", 1, 0x1));
    alerts.sink.Report(Summary("C:\\o.zip/two.zip", 1, 1, 0x1001));
    ASSERT_EQ(alerts.lines.size(), 3u);
    EXPECT_EQ(alerts.lines[2], "0 C:\\o.zip/two.zip 8 In.Two 1 1001");
}

// The container's own kind 9 and name win over the earlier member's.
TEST(AlertOutcomeSink, AContainerDetectedItselfIsNamedByItsOwnDetection)
{
    RecordedAlerts alerts;
    alerts.sink.Report(Detected("C:\\s.exe/part", 1, 1, "Inner.A", 1, 0x1));
    ObjectOutcome self = Detected("C:\\s.exe", 0, 9, "Dropper.Z", 1, 0x1001);
    self.containerSummary = true;
    alerts.sink.Report(self);
    ASSERT_EQ(alerts.lines.size(), 2u);
    EXPECT_EQ(alerts.lines[1], "0 C:\\s.exe 9 Dropper.Z 1 1001");
}

// Through the per-file scan with a scripted engine, every action Report.
class ScanAlertsTest : public ::testing::Test {
protected:
    // Log output is discarded; only the alert lines are checked.
    void SetUp() override
    {
        scan_test::ReportEverything(job_.scan);
        job_.scan.ScanFiles = config::kScanAllFiles;
        scanner_.Hooks().log = [](const std::string&) {};
    }

    config::JobSettings job_;
    FakeEngine engine_;
    ScanCounters counters_;
    actions::ScanActions actions_{counters_};
    RecordedAlerts alerts_;
    // Declared after every member it uses, so those are constructed before it.
    FileScanner scanner_{engine_, actions_, counters_, job_, nullptr, {&alerts_.sink}};
};

// With adware set to Ignore, neither ad.exe nor the adware member inside n.zip is alerted, and the
// clean file is not either. mod.exe's final word is 0x12 although the engine scripted 0x2. The
// nested in.zip and n.zip summaries each name the EICAR member with word 0x1001.
TEST_F(ScanAlertsTest, FilesMembersAndSummariesAreAlertedAndIgnoredKindsAreNot)
{
    job_.scan.ActionAdware = config::kActionIgnore;
    engine_.Add("C:\\e.com", File({0x1}, 1, "EICAR-Test-File"));
    engine_.Add("C:\\ad.exe", File({0x1}, 5, "Test.Adware.B"));
    engine_.Add("C:\\clean.txt", File({0}));
    engine_.Add("C:\\mod.exe", File({0x2}, 2, "Test.Modification.D"));
    engine_.Add("C:\\n.zip", Container("", {Container("in.zip", {Member("e.com", 0x1, 1, "EICAR-Test-File")}),
                                            Member("ad.exe", 0x1, 5, "Test.Adware.B")}));
    for (const char* path : {"C:\\e.com", "C:\\ad.exe", "C:\\clean.txt", "C:\\mod.exe", "C:\\n.zip"})
        scanner_.ScanFile(path, 10);
    EXPECT_EQ(alerts_.lines, (std::vector<std::string>{
                                 "0 C:\\e.com 1 EICAR-Test-File 1 1",
                                 "0 C:\\mod.exe 2 Test.Modification.D 1 12",
                                 "0 C:\\n.zip/in.zip/e.com 1 EICAR-Test-File 1 1",
                                 "0 C:\\n.zip/in.zip 1 EICAR-Test-File 1 1001",
                                 "0 C:\\n.zip 1 EICAR-Test-File 1 1001",
                             }));
}

TEST_F(ScanAlertsTest, TheAlertFileOfAReportedDetection)
{
    zorva::test::FakeAlertFileSystem files;
    // Supplies the alert folder, the number 0x1234 and the time; the expected file name
    // alr01234.alr and the Time line come from them.
    report::AlertWriter writer(
        files, {[] { return std::string("C:\\alerts"); }, [] { return 0x1234u; }, [] { return uint64_t{1700000000}; }});
    AlertOutcomeSink sink([&writer](const report::DetectionRecord& record) {
        // Every write must succeed; the expectation runs inside the callback, once per alert.
        EXPECT_EQ(writer.WriteAlert(report::kAlertDetection, record), 0);
    });
    FileScanner scanner(engine_, actions_, counters_, job_, nullptr, {&sink});
    scanner.Hooks().log = [](const std::string&) {};
    engine_.Add("C:\\data\\e.com", File({0x1}, 1, "EICAR-Test-File"));
    scanner.ScanFile("C:\\data\\e.com", 68);
    // Exactly one alert file results, holding the detection with the action as report.
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{"C:\\alerts\\alr01234.alr",
                                                                "[Alert]\n"
                                                                "Application=ZorvaGUI\n"
                                                                "Time=1700000000\n"
                                                                "Object=C:\\data\\e.com\n"
                                                                "Type=infected\n"
                                                                "Infector=EICAR-Test-File\n"
                                                                "Action=report\n"
                                                                "ActionResult=reported\n"}}));
}

}  // namespace
}  // namespace zorva::scan::test
