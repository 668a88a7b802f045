// tests/report/log_file_test.cpp
// The log against an in-memory platform: opening and its fallbacks, the run
// header, blank lines, the size limit, truncation, OEM text, line ends, the
// statistics blocks, failures and concurrent writers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "report/log_file.h"
#include "report/log_report_sink.h"
#include "report/fake_log_platform.h"

namespace zorva::report {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Tests drive CLogFile over FakeLogPlatform and FakeLogSettings and read the log back from the
// fake's files map. The fixture sets the program folder, the command line and a prompt routine
// that records each box and answers 1, so message boxes become data. Options set in settings
// before the first write take effect without an Apply call; ApplyStartupLogOptions and
// ApplyLogSettings apply later changes. Rules in the log are 77 characters followed by CRLF.
const std::string kRule = std::string(77, '=') + "\r\n";
const std::string kDashes = std::string(77, '-') + "\r\n";
const char kLogPath[] = "C:\\logs\\zorva32w.log";

struct ShownBox {
    std::string text;
    BoxKind kind;
};

class LogFileTest : public ::testing::Test {
protected:
    LogFileTest()
    {
        log.SetProgramFolder("C:\\prog\\");
        log.SetCommandLine("C:\\prog\\zorva32w.exe", {"/GO", "C:\\x"});
        log.SetPromptRoutine([this](const PromptBox& box) {
            boxes.push_back({box.text, box.icon});
            return 1;
        });
    }

    // The file's text after the run header.
    std::string Body(const std::string& path = kLogPath)
    {
        // Flushes first, because writes may stay buffered until Flush.
        log.Flush();
        const std::string& all = platform.files[path];
        // The header lies between the first rule and the next one; everything after the second
        // rule is the body, and with no second rule the whole file is returned.
        const size_t end = all.find(kRule, all.find(kRule) + 1);
        return end == std::string::npos ? all : all.substr(end + kRule.size());
    }

    test::FakeLogPlatform platform;
    test::FakeLogSettings settings;
    // Declared after platform and settings, which it keeps references to.
    CLogFile log{platform, settings};
    std::vector<ShownBox> boxes;
};

TEST_F(LogFileTest, LogToFileNoTouchesNoFile)
{
    settings.options.toFile = false;
    log.ApplyStartupLogOptions();
    log.WriteText("line\n");
    log.WriteBlankLine();
    log.WriteRule('=', 77);
    log.WriteFormat("%s\n", "x");
    log.WriteSessionStatistics(zorva::Statistics());
    log.Flush();
    log.Close();
    // With toFile off, no call touches the platform at all, not even Flush or Close.
    EXPECT_EQ(platform.fileOperations, 0);
    EXPECT_TRUE(platform.files.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LogFileTest, HeaderLayoutWithComputerAndUserNames)
{
    struct Case {
        std::string computer;
        std::string user;
        std::string names;
    };
    // Each non-empty name appears in brackets after the time, computer first; with both empty
    // nothing is added.
    const Case cases[] = {
        {"DESK", "anna", " [DESK][anna]"},
        {"DESK", "", " [DESK]"},
        {"", "anna", " [anna]"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // A fresh platform for each case, so the header is the first thing in the file.
        test::FakeLogPlatform p;
        p.computer = c.computer;
        p.user = c.user;
        CLogFile file(p, settings);
        file.SetProgramFolder("C:\\prog\\");
        file.SetCommandLine("C:\\prog\\zorva32w.exe", {"/GO", "C:\\x"});
        file.WriteText("first line\n");
        file.Flush();
        // The header opens with a CRLF before the first rule, and the written line's LF comes out
        // as CRLF.
        const std::string expected = "\r\n" + kRule +
                                     "Zorva Scanner for Windows v5.00.9 (5.00.9.11160)\r\n"
                                     "Copyright (C) Tarkelab. All rights reserved.\r\n"
                                     "Log generated on: 2026-01-31, 08:05:09" +
                                     c.names +
                                     "\r\n"
                                     "Command line: \"C:\\prog\\zorva32w.exe\" /GO C:\\x\r\n"
                                     "Operating system: Windows XP Professional x86 (Build 2600), Service Pack 3\r\n" +
                                     kRule + "first line\r\n";
        EXPECT_EQ(p.files[kLogPath], expected) << c.names;
    }
}

TEST_F(LogFileTest, HeaderIsWrittenOncePerRun)
{
    log.WriteText("a\n");
    log.WriteText("b\n");
    log.Close();
    // Writing after Close reopens the same file without a second header: one header per CLogFile.
    log.WriteText("c\n");
    log.Flush();
    const std::string& all = platform.files[kLogPath];
    size_t headers = 0;
    for (size_t at = all.find("Log generated on:"); at != std::string::npos; at = all.find("Log generated on:", at + 1))
        ++headers;
    EXPECT_EQ(headers, 1u);
    EXPECT_EQ(Body(), "a\r\nb\r\nc\r\n");
}

TEST_F(LogFileTest, TwoBlankLineRequestsGiveOneBlankLine)
{
    log.WriteText("a\n");
    log.WriteBlankLine();
    // Back-to-back blank-line requests collapse to one, while the blank line after b is still
    // written.
    log.WriteBlankLine();
    log.WriteText("b\n");
    log.WriteBlankLine();
    EXPECT_EQ(Body(), "a\r\n\r\nb\r\n\r\n");
}

TEST_F(LogFileTest, RulesFormatsAndLineEnds)
{
    log.WriteRule('-', 5);
    log.WriteFormat("%s: %u.%02u\n", "Engine API version", 1u, 2u);
    // Both LF and CRLF line ends come out as a single CRLF, never CR CR LF.
    log.WriteText("two\nlines\r\n");
    EXPECT_EQ(Body(), "-----\r\nEngine API version: 1.02\r\ntwo\r\nlines\r\n");
}

TEST_F(LogFileTest, OemFormatConvertsEveryWrite)
{
    settings.options.oem = true;
    log.WriteText("caf\xE9\n");
    EXPECT_EQ(Body(), "caf\x82\r\n");

    test::FakeLogPlatform ansiPlatform;
    test::FakeLogSettings ansi;
    ansi.options.oem = false;
    // A separate platform and settings with oem off, so the byte 0xE9 must pass through unchanged.
    CLogFile ansiLog(ansiPlatform, ansi);
    ansiLog.WriteText("caf\xE9\n");
    ansiLog.Flush();
    EXPECT_THAT(ansiPlatform.files[kLogPath], HasSubstr("caf\xE9\r\n"));
}

TEST_F(LogFileTest, SizeLimitKeepsTheLastKilobytesFromAWholeLine)
{
    // 5000 bytes of numbered lines of varied length.
    std::string old;
    // Line lengths vary with i % 7, and the resize to exactly 5000 may cut the last line, so the
    // cut point is not aligned.
    for (int i = 0; old.size() < 5000; ++i)
        old += "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 7), '.') + "\r\n";
    old.resize(5000);
    platform.files[kLogPath] = old;
    settings.options.overwrite = false;
    settings.options.limit = true;
    // A 1 KB limit means at most 1024 bytes of the old file are kept.
    settings.options.maxSizeKb = 1;
    log.ApplyStartupLogOptions();
    log.WriteText("new\n");
    log.Flush();

    const std::string& now = platform.files[kLogPath];
    // The first CRLF followed by a rule marks where this run's header begins; everything before it
    // was kept from the old file.
    const size_t header = now.find("\r\n" + kRule);
    ASSERT_NE(header, std::string::npos);
    const std::string kept = now.substr(0, header);
    EXPECT_LE(kept.size(), 1024u);
    EXPECT_GT(kept.size(), 0u);
    // What is kept is the end of the old file, beginning right after a line feed.
    EXPECT_EQ(old.substr(old.size() - kept.size()), kept);
    EXPECT_EQ(old[old.size() - kept.size() - 1], '\n');
    // The kept part starts right after the first LF in the old file's last 1024 bytes: if that LF
    // is at offset 10, 1013 bytes are kept.
    EXPECT_EQ(old.substr(old.size() - 1024).find('\n') + 1, 1024 - kept.size());
}

TEST_F(LogFileTest, ACutThatCannotBeWrittenLeavesTheLogWholeAndSaysSo)
{
    std::string old;
    for (int i = 0; old.size() < 5000; ++i)
        old += "line " + std::to_string(i) + "\r\n";
    platform.files[kLogPath] = old;
    platform.rewriteWriteLimit = 100;  // the disk fills up while the cut log is written
    settings.options.overwrite = false;
    settings.options.limit = true;
    settings.options.maxSizeKb = 1;
    log.ApplyStartupLogOptions();
    log.WriteText("new\n");

    // The failed cut is noted in the log itself, as the path followed by " - Write error", before
    // the first written line.
    EXPECT_EQ(Body(), std::string(kLogPath) + " - Write error\r\nnew\r\n");
    const std::string& now = platform.files[kLogPath];
    // The old content is intact and the new header is appended right after it.
    EXPECT_EQ(now.compare(0, old.size() + 2 + kRule.size(), old + "\r\n" + kRule), 0) << "the old log is not whole";
    // The fake's zv.tmp was erased, so only the log remains.
    EXPECT_EQ(platform.files.size(), 1u);  // no temporary file is left
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LogFileTest, SizeLimitLeavesASmallLogAlone)
{
    // Ten bytes are far below 1 KB, so the old file is left as it was and the header follows it.
    platform.files[kLogPath] = "old line\r\n";
    settings.options.maxSizeKb = 1;
    log.ApplyStartupLogOptions();
    log.WriteText("new\n");
    log.Flush();
    EXPECT_THAT(platform.files[kLogPath], StartsWith("old line\r\n\r\n" + kRule));
}

TEST_F(LogFileTest, LimitIsAppliedAtTheFirstWriteOnlyUntilTheSettingsChange)
{
    settings.options.maxSizeKb = 1;
    log.ApplyStartupLogOptions();
    // The limit is applied at the first write only; the following lines may grow the file past it.
    log.WriteText("x\n");
    for (int i = 0; i < 200; ++i)
        log.WriteText("a line that makes the file grow beyond its limit\n");
    log.Flush();
    EXPECT_GT(platform.files[kLogPath].size(), 1024u);  // a run may grow past the limit

    // Applying the settings again makes the next write cut the file once more.
    log.ApplyLogSettings();
    log.WriteText("after the change\n");
    log.Flush();
    // sizeof counts the terminating zero, so the bound allows one extra byte.
    EXPECT_LE(platform.files[kLogPath].size(), 1024u + sizeof("after the change\r\n"));
    EXPECT_THAT(platform.files[kLogPath], HasSubstr("after the change\r\n"));
}

TEST_F(LogFileTest, OverwriteStartsEachRunWithANewFile)
{
    settings.options.overwrite = true;
    for (const char* line : {"first run\n", "second run\n"}) {
        // Each loop iteration creates and destroys its own CLogFile, so each one is a separate run
        // on the same platform.
        CLogFile run(platform, settings);
        run.ApplyStartupLogOptions();
        run.WriteText(line);
    }
    const std::string& all = platform.files[kLogPath];
    EXPECT_THAT(all, HasSubstr("second run\r\n"));
    EXPECT_THAT(all, ::testing::Not(HasSubstr("first run")));
    EXPECT_THAT(all, StartsWith("\r\n" + kRule));

    settings.options.overwrite = false;
    settings.options.limit = false;
    {
        CLogFile run(platform, settings);
        run.ApplyStartupLogOptions();
        // With overwrite off, the third run is appended to what the second run left.
        run.WriteText("third run\n");
    }
    EXPECT_THAT(platform.files[kLogPath], HasSubstr("second run\r\n"));
    EXPECT_THAT(platform.files[kLogPath], HasSubstr("third run\r\n"));
}

TEST_F(LogFileTest, NameResolution)
{
    struct Case {
        const char* setting;
        const char* documents;
        const char* expectedPath;
    };
    // An undefined variable falls back to the documents folder or else the program folder, under
    // the fixed default name; an empty setting uses the program folder even when a documents
    // folder exists; %LOGS% is expanded; relative names join the program folder; UNC paths stay as
    // written.
    const Case cases[] = {
        // an undefined variable sends the log to the documents folder
        {"%ZORVA_NOT_SET%\\x.log", "C:\\Users\\anna\\Documents", "C:\\Users\\anna\\Documents\\Zorvalab\\Zorva32W.log"},
        // ... or to the program folder when there is no documents folder
        {"%ZORVA_NOT_SET%\\x.log", "", "C:\\prog\\Zorva32W.log"},
        {"", "C:\\docs", "C:\\prog\\Zorva32W.log"},
        {"%LOGS%\\run.log", "", "C:\\logs\\run.log"},
        {"sub\\run.log", "", "C:\\prog\\sub\\run.log"},
        {"\\\\srv\\share\\run.log", "", "\\\\srv\\share\\run.log"},
    };
    for (const Case& c : cases) {
        test::FakeLogPlatform p;
        p.environment["LOGS"] = "C:\\logs";
        p.documents = c.documents;
        // Existing parents: the documents chain can be created from C:\Users down, and the UNC
        // share is already present.
        p.folders.insert("C:\\Users");
        p.folders.insert("\\\\srv\\share");
        test::FakeLogSettings s;
        s.options.fileName = c.setting;
        CLogFile file(p, s);
        file.SetProgramFolder("C:\\prog\\");
        file.WriteText("x\n");
        file.Flush();
        EXPECT_EQ(file.FilePath(), c.expectedPath) << c.setting;
        EXPECT_THAT(p.files[c.expectedPath], ::testing::EndsWith("x\r\n")) << c.setting;
    }
}

TEST_F(LogFileTest, MissingFoldersAreCreatedOutermostFirst)
{
    settings.options.fileName = "C:\\logs\\a\\b\\run.log";
    log.WriteText("x\n");
    EXPECT_EQ(log.FilePath(), "C:\\logs\\a\\b\\run.log");
    // Only the missing folders are created, outermost first, because the fake refuses a folder
    // whose parent is missing.
    EXPECT_THAT(platform.createdFolders, ElementsAre("C:\\logs\\a", "C:\\logs\\a\\b"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LogFileTest, PathToAFolderFallsBackToTheDefaultLog)
{
    platform.environment["USERPROFILE"] = "C:\\Users\\anna";
    platform.folders.insert("C:\\Users");
    platform.folders.insert("C:\\logs\\dir");
    settings.options.fileName = "C:\\logs\\dir";
    log.WriteText("x\n");
    log.Flush();

    // A setting that names a folder gives one error box, and the log opens at the expanded default
    // path instead.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\r\nPath to log-file points to folder.\r\nPlease, change log-file name setting.");
    EXPECT_EQ(boxes[0].kind, BoxKind::kError);
    EXPECT_EQ(log.FilePath(), "C:\\Users\\anna\\Zorvalab\\zorva32w.log");
    EXPECT_THAT(platform.files["C:\\Users\\anna\\Zorvalab\\zorva32w.log"], ::testing::EndsWith("x\r\n"));
    // The default takes the setting's place, as written.
    EXPECT_EQ(settings.options.fileName, "%USERPROFILE%\\Zorvalab\\zorva32w.log");
}

TEST_F(LogFileTest, NeitherPathOpensThenLoggingStopsUntilTheSettingsChange)
{
    platform.environment["USERPROFILE"] = "C:\\Users\\anna";
    // Both paths fail: the configured one cannot be opened and the default one is a folder.
    platform.folders.insert("C:\\Users\\anna\\Zorvalab\\zorva32w.log");  // the default is a folder too
    platform.unopenable.insert(kLogPath);
    log.WriteText("x\n");

    ASSERT_EQ(boxes.size(), 2u);
    // The first box carries code 3 from the unopenable path, the second code 5 from the folder.
    EXPECT_EQ(boxes[0].text, "Cannot create log file (system error 3)");
    EXPECT_EQ(boxes[1].text,
              "system error 5\r\nDefault path to log-file points to folder.\r\nPlease, check folder: "
              "C:\\Users\\anna\\Zorvalab\\zorva32w.log");
    EXPECT_TRUE(log.OpenFailed());

    // After a failed open, later writes and statistics neither retry the open nor show more boxes.
    const int opens = platform.openCalls;
    log.WriteText("y\n");
    log.WriteSessionStatistics(zorva::Statistics());
    EXPECT_EQ(platform.openCalls, opens);
    EXPECT_EQ(boxes.size(), 2u);

    platform.unopenable.clear();
    // ApplyLogSettings clears the failed state, so the next write tries to open again and writes
    // the header then.
    log.ApplyLogSettings();
    EXPECT_FALSE(log.OpenFailed());
    log.WriteText("z\n");
    log.Flush();
    EXPECT_EQ(log.FilePath(), kLogPath);
    // The header was never written, so it comes first now.
    EXPECT_THAT(platform.files[kLogPath], HasSubstr("Log generated on:"));
    EXPECT_THAT(platform.files[kLogPath], ::testing::EndsWith(kRule + "z\r\n"));
}

TEST_F(LogFileTest, FailedWritesAreCountedAndTheNextOnesTried)
{
    log.WriteText("kept\n");
    log.Flush();
    // TakeFailedWrites returns the count and resets it to zero.
    EXPECT_EQ(log.TakeFailedWrites(), 0u);
    platform.failWrites = true;
    // Two lost lines, each flushed on its own, count as 2; the line written afterwards still gets
    // through.
    log.WriteText("lost\n");
    log.Flush();
    log.WriteText("lost too\n");
    log.Flush();
    platform.failWrites = false;
    log.WriteText("written\n");
    log.Flush();
    EXPECT_EQ(Body(), "kept\r\nwritten\r\n");
    EXPECT_EQ(log.TakeFailedWrites(), 2u) << "the loss is known, so the run can say so";
    EXPECT_EQ(log.TakeFailedWrites(), 0u) << "and is reported once";
}

zorva::Statistics SampleStatistics()
{
    zorva::Statistics s;
    s.Scanned = 1;
    s.Infected = 2;
    s.Modifications = 3;
    s.Suspicious = 4;
    s.Adware = 5;
    s.Dialers = 6;
    s.Jokes = 7;
    s.Riskware = 8;
    s.Hacktools = 9;
    s.Cured = 10;
    s.Deleted = 11;
    s.Renamed = 12;
    s.Moved = 13;
    s.Ignored = 14;
    s.bytesScanned = 10240;
    s.scanTime = 0;
    return s;
}

const char kSampleLines[] =
    "Scanned: 1\r\nInfected: 2\r\nModifications: 3\r\nSuspicious: 4\r\nAdware: 5\r\nDialers: 6\r\n"
    "Jokes: 7\r\nRiskware: 8\r\nHacktools: 9\r\nCured: 10\r\nDeleted: 11\r\nRenamed: 12\r\nMoved: 13\r\n"
    "Ignored: 14\r\nScan speed: 10 Kb/s\r\nScan time: 00:00:00\r\n";

TEST_F(LogFileTest, ScanStatisticsBlock)
{
    std::vector<uint32_t> handedToAlerts;
    std::vector<uint32_t> handedToAgent;
    // The first routine feeds alerts, the second the agent; each gets the statistics once per
    // block.
    log.SetStatisticsHandOffs([&](const zorva::Statistics& s) { handedToAlerts.push_back(s.Infected); },
                              [&](const zorva::Statistics& s) { handedToAgent.push_back(s.Infected); });
    log.WriteText("C:\\x\\a.exe - OK\n");
    log.WriteScanStatistics(SampleStatistics());
    // The block is a blank line, a dashed title box, the counters and a closing dashed line
    // followed by a blank line.
    EXPECT_EQ(Body(), "C:\\x\\a.exe - OK\r\n\r\n" + kDashes + "Scan statistics\r\n" + kDashes + kSampleLines +
                          kDashes + "\r\n");
    EXPECT_THAT(handedToAlerts, ElementsAre(2u));
    EXPECT_THAT(handedToAgent, ElementsAre(2u));
}

TEST_F(LogFileTest, SessionStatisticsBlock)
{
    log.WriteText("x\n");
    // The blank line asked for here merges with the block's own leading blank line, so only one
    // appears.
    log.WriteBlankLine();
    log.WriteSessionStatistics(SampleStatistics());
    EXPECT_EQ(Body(), "x\r\n\r\n" + kRule + "Total session statistics\r\n" + kRule + kSampleLines + kRule + "\r\n");
}

TEST_F(LogFileTest, StatisticsAreHandedOnEvenWhenNotLogged)
{
    for (int variant = 0; variant < 2; ++variant) {
        test::FakeLogPlatform p;
        test::FakeLogSettings s;
        // Checked with the log both off and on; with statistics off, the hand-offs still run once
        // each.
        s.options.toFile = variant != 0;
        s.options.statistics = false;
        CLogFile file(p, s);
        int alerts = 0;
        int agent = 0;
        file.SetStatisticsHandOffs([&](const zorva::Statistics&) { ++alerts; }, [&](const zorva::Statistics&) { ++agent; });
        file.WriteScanStatistics(SampleStatistics());
        file.WriteSessionStatistics(SampleStatistics());
        file.Flush();
        EXPECT_EQ(alerts, 1);
        EXPECT_EQ(agent, 1);
        // With toFile off, operator[] yields an empty string here, which passes too.
        EXPECT_THAT(p.files[kLogPath], ::testing::Not(HasSubstr("statistics")));
    }
}

TEST_F(LogFileTest, TwoThreadsWriteWholeLines)
{
    constexpr int kLines = 10000;
    auto writer = [this](char tag) {
        for (int i = 0; i < kLines; ++i)
            log.WriteFormat("%c thread line %05d of the scan\n", tag, i);
    };
    std::thread a(writer, 'A');
    std::thread b(writer, 'B');
    a.join();
    b.join();

    std::istringstream lines(Body());
    std::string line;
    // Tracks the next expected number for A and B, so each thread's lines must appear whole and in
    // order.
    int next[2] = {0, 0};
    int count = 0;
    while (std::getline(lines, line)) {
        // getline splits at LF and leaves the CR, so each whole line is the sample's length
        // including that CR.
        ASSERT_EQ(line.size(), sizeof("A thread line 00000 of the scan\r") - 1) << line;
        ASSERT_TRUE(line[0] == 'A' || line[0] == 'B') << line;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%c thread line %05d of the scan\r", line[0], next[line[0] - 'A']++);
        ASSERT_EQ(line, expected);
        ++count;
    }
    EXPECT_EQ(count, 2 * kLines);
}

TEST_F(LogFileTest, ReportSinkSendsTextToTheLogAndBoxesToThePromptRoutine)
{
    std::vector<std::string> prompted;
    LogReportSink sink(log, [&](const PromptBox& box) {
        prompted.push_back(box.text);
        return 7;
    });
    // Installs the sink globally and keeps the previous one to restore it.
    ReportSink* previous = SetReportSink(&sink);
    Reports().LogText("Engine version: 5.00\n");
    LogFormat("%s %u\n", "Total virus records:", 42u);
    const int answer = Reports().ShowBox("Cannot load engine", BoxKind::kError);
    // Restored right away so no later code reaches a sink that lives on this test's stack.
    SetReportSink(previous);

    EXPECT_EQ(Body(), "Engine version: 5.00\r\nTotal virus records: 42\r\n");
    // 7 comes from the sink's routine, not the fixture's routine, which answers 1.
    EXPECT_EQ(answer, 7);
    EXPECT_THAT(prompted, ElementsAre("Cannot load engine"));
}

}  // namespace
}  // namespace zorva::report
