// tests/core/startup/scan_run_test.cpp
// Headless scans by the built program with the reference engine and its
// shipped databases: what a user (or a script) reads in the log, the exit
// code, and what a controlling process hears over the pipe (zorvactl).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "components/containers/archive_builders.h"
#include "components/engine/engine_samples.h"
#include "scan_run_fixture.h"

namespace {

using containers_test::BuildZip;
using containers_test::ZipEntrySpec;
using engine_samples::Bytes;
using zorva::test::ScanRun;

// One tree covers a plain file, zip, nested zip, mail, encrypted and damaged archives, and one
// sample per detection kind. Each must give its own log line.
TEST_F(ScanRun, AFolderTreeWithEveryKindOfFindingIsReportedLineByLine)
{
    const Bytes eicar = engine_samples::EicarFile();
    const std::string file = Put("eicar.com", eicar);
    Put("clean.txt", engine_samples::FromText("nothing to see"));
    const std::string zip =
        Put("archives\\eicar.zip",
            BuildZip({ZipEntrySpec("readme.txt", Bytes(40, 'r')), ZipEntrySpec("eicar.com", eicar)}));
    // The detection inside inner.zip is reported on the member, then once for inner.zip and once
    // for nested.zip.
    const std::string nested = Put(
        "archives\\nested.zip", BuildZip({ZipEntrySpec("inner.zip", BuildZip({ZipEntrySpec("eicar.com", eicar)}), 0)}));
    const std::string mail = Put("archives\\letter.eml", containers_test::BuildMailWithAttachment("eicar.com", eicar));
    ZipEntrySpec secret("secret.exe", Bytes(64, 's'), 0);
    secret.flags = 1;  // encrypted
    const std::string locked = Put("archives\\locked.zip", BuildZip({secret}));
    ZipEntrySpec damaged("damaged.exe", Bytes(64, 'd'), 0);
    // A CRC that does not match the member's content is what makes the archive's line read "CRC
    // error".
    damaged.crc = 0x12345678u;
    const std::string corrupt = Put("archives\\corrupt.zip", BuildZip({damaged}));
    std::vector<std::string> kinds;
    // Each kind sample is written under its label, which the expected lines below use as the file
    // name.
    for (const engine_samples::KindSample& sample : engine_samples::KindSamples())
        kinds.push_back(Put(std::string("kinds\\") + sample.label + ".bin", sample.content));

    const DWORD exitCode = Run("/GO /QU /ST /TM- /TS- \"" + tree + "\"");

    const std::vector<std::string> lines = {
        "[Scan path] " + tree + "\r\n",
        file + " infected with EICAR-Test-File\r\n",
        zip + "/eicar.com infected with EICAR-Test-File\r\n",
        zip + " - archive contains infected objects\r\n",
        nested + "/inner.zip/eicar.com infected with EICAR-Test-File\r\n",
        nested + "/inner.zip - archive contains infected objects\r\n",
        nested + " - archive contains infected objects\r\n",
        mail + "/eicar.com infected with EICAR-Test-File\r\n",
        mail + " - archive contains infected objects\r\n",
        locked + " - password protected - skipped\r\n",
        corrupt + " - CRC error\r\n",
        tree + "\\kinds\\modification.bin infected with modification of Test.Modification.D - incurable\r\n",
        tree + "\\kinds\\suspicious.bin probably infected with Test.Suspicious.E - incurable\r\n",
        tree + "\\kinds\\dialer.bin is a dialer Test.Dialer.F\r\n",
        tree + "\\kinds\\joke.bin is a joke program Test.Joke.G\r\n",
        tree + "\\kinds\\riskware.bin is a riskware Test.Riskware.H\r\n",
        tree + "\\kinds\\hacktool.bin is a hacktool Test.Hacktool.I\r\n",
    };
    // Each expected line ends in CR LF, so a line that has only that text as its start does not
    // match.
    for (const std::string& line : lines)
        EXPECT_TRUE(LogHas(line)) << "missing: " << line << "\n" << log;
    // The ignored adware is logged, but counts only as ignored.
    EXPECT_TRUE(LogHas(tree + "\\kinds\\adware.bin is an adware Test.Adware.B - ignored\r\n")) << log;
    // The fixture's ini sets no LogScanned, so clean files leave no trace in the log.
    EXPECT_FALSE(LogHas("clean.txt")) << "clean files are not logged without LogScanned";
    // The encrypted member cannot be read, so it must not be reported as infected.
    EXPECT_FALSE(LogHas(locked + " infected")) << log;

    // Ignored adware counts under Ignored, not under Adware.
    EXPECT_EQ(CounterAfter("Scan statistics", "Adware"), "Adware: 0");
    EXPECT_EQ(CounterAfter("Scan statistics", "Ignored"), "Ignored: 1");
    // eicar.com, the three container members, and the two infected-kind samples.
    EXPECT_EQ(CounterAfter("Scan statistics", "Infected"), "Infected: 6");
    EXPECT_EQ(CounterAfter("Scan statistics", "Suspicious"), "Suspicious: 1");
    // Seven files sit outside kinds: eicar.com, clean.txt, and the five archive or mail files.
    // Each kind sample adds one more, so the count is 7 plus the number of samples.
    EXPECT_EQ(CounterAfter("Total session statistics", "Scanned"), "Scanned: " + std::to_string(7 + kinds.size()));
    // Detections (1, 2, 4) and the damaged archive's CRC error (0x2000); the
    // container, password and ignored bits are not part of the exit code.
    EXPECT_EQ(exitCode, 0x2007u);
}

// The exit code is 0x21, that is 0x1 for the detection plus 0x20 for the unreadable file.
TEST_F(ScanRun, OneInfectedAndOneUnreadableFileGiveExitCode21)
{
    Put("eicar.com", engine_samples::EicarFile());
    const std::string held = Put("held.exe", Bytes(100, 'h'));
    // Held open without sharing: the scanner cannot read it.
    HANDLE hold = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    // The handle stays open for the whole run and is closed only after it.
    const DWORD exitCode = Run("/GO /QU /ST /TM- /TS- \"" + tree + "\"");
    CloseHandle(hold);
    EXPECT_EQ(exitCode, 0x21u) << log;
    EXPECT_TRUE(LogHas(held + " - read error\r\n")) << log;
}

TEST_F(ScanRun, WithTheStartUpTestsOnTheRunStillScansAndEnds)
{
    // The program scans no memory: the memory test says so in the log, shows
    // no box (also without GO, where a box would wait for the user) and the
    // scan goes on.
    Put("eicar.com", engine_samples::EicarFile());
    // Each option set is run in turn with the same infected file.
    for (const char* options : {"/GO /QU", "/QU /TS-"}) {
        // The log is deleted first, so each pass checks only its own run's lines.
        DeleteFileA((profile + "\\Zorvalab\\zorva32w.log").c_str());
        const DWORD exitCode = Run(std::string(options) + " \"" + tree + "\"");
        EXPECT_EQ(exitCode, 0x1u) << options << ": " << log;
        EXPECT_TRUE(LogHas("Cannot scan memory\r\n")) << log;
        EXPECT_FALSE(LogHas("Error:\tCannot scan memory")) << "no internal-error report: " << log;
        EXPECT_TRUE(LogHas(tree + "\\eicar.com infected with EICAR-Test-File\r\n")) << log;
        EXPECT_TRUE(LogHas("Total session statistics")) << log;
    }
}

// zorvactl prints one JSON object per message.
std::vector<std::string> JsonLines(const std::string& output)
{
    // Splits on LF, drops a trailing CR and skips empty lines, so both LF and CR LF output work.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool Has(const std::string& line, const std::string& text)
{
    return line.find(text) != std::string::npos;
}

// The leading quote in the key keeps a field such as "percentDone" from matching a longer name
// that ends with it. A missing field gives -999; std::stoll skips leading blanks and throws when
// no number follows.
long long NumberField(const std::string& line, const std::string& field)
{
    const std::string key = "\"" + field + "\":";
    const size_t at = line.find(key);
    return at == std::string::npos ? -999 : std::stoll(line.substr(at + key.size()));
}

TEST_F(ScanRun, AControllerHearsTheWholeScan)
{
    ASSERT_TRUE(
        CopyFileA(zorva::test::BinaryPath("zorvactl.exe").c_str(), (program + "\\zorvactl.exe").c_str(), FALSE));
    const Bytes eicar = engine_samples::EicarFile();
    Put("a\\eicar.com", eicar);
    Put("a\\clean1.txt", Bytes(10, 'c'));
    Put("a\\clean2.txt", Bytes(10, 'd'));
    Put("b\\eicar.zip", BuildZip({ZipEntrySpec("eicar.com", eicar)}));

    std::string output;
    // The "--" separates zorvactl's own arguments from the ones passed on to the program. Its
    // standard output is collected through the pipe.
    const DWORD exitCode =
        Start("\"" + program + "\\zorvactl.exe\" -- /GO /QU /ST /TM- /TS- \"" + tree + "\"", &output);
    EXPECT_EQ(exitCode, 0x1u) << output;
    const std::vector<std::string> messages = JsonLines(output);

    std::vector<long long> statuses, percentages, sequences;
    std::vector<std::string> detections, folders;
    for (const std::string& message : messages) {
        // Every message is checked for a sequence number, so the numbers must run 1, 2, 3 and so
        // on with no gap.
        sequences.push_back(NumberField(message, "sequence"));
        if (Has(message, "\"type\":\"action_status\""))
            statuses.push_back(NumberField(message, "status"));
        else if (Has(message, "\"type\":\"scan_stat\""))
            percentages.push_back(NumberField(message, "percentDone"));
        else if (Has(message, "\"type\":\"virus_info\""))
            detections.push_back(message);
        else if (Has(message, "\"type\":\"scan_path\""))
            folders.push_back(message);
        else
            ADD_FAILURE() << "unexpected message " << message;
    }
    for (size_t i = 0; i < sequences.size(); ++i)
        EXPECT_EQ(sequences[i], static_cast<long long>(i + 1)) << "no message lost or reordered";
    // The action statuses must arrive in exactly this order, one of each.
    EXPECT_EQ(statuses, (std::vector<long long>{2, 3, 4, 5})) << output;
    ASSERT_FALSE(percentages.empty()) << output;
    for (size_t i = 1; i < percentages.size(); ++i)
        EXPECT_LE(percentages[i - 1], percentages[i]) << output;
    // Together with the non-decreasing check above, progress must start at 0 and end at 100.
    EXPECT_EQ(percentages.front(), 0);
    EXPECT_EQ(percentages.back(), 100);
    ASSERT_EQ(detections.size(), 2u) << output;
    std::string forFile, forMember;
    for (const std::string& detection : detections)
        (Has(detection, "eicar.zip/eicar.com") ? forMember : forFile) = detection;
    EXPECT_EQ(NumberField(forFile, "result"), 1) << forFile;
    EXPECT_EQ(NumberField(forMember, "result"), -1) << "a container member is sent with -1: " << forMember;
    EXPECT_TRUE(Has(forFile, "\"name\":\"EICAR-Test-File\"")) << forFile;
    EXPECT_TRUE(Has(forFile, "\"kind\":1")) << forFile;
    // One message per folder change, lower case: the three files of a\ share one.
    ASSERT_EQ(folders.size(), 2u) << output;
    // The folder messages carry the path in lower case and JSON-escaped. For example, C:\Tmp\t
    // becomes c:\\tmp\\t, and the expected text then adds \\a or \\b followed by the closing
    // quote.
    std::string lowerTree = tree;
    for (char& c : lowerTree)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    std::string escaped;
    for (char c : lowerTree)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // The two folders may come in either order, so the first message may name a or b.
    EXPECT_TRUE(Has(folders[0], escaped + "\\\\a\"") || Has(folders[0], escaped + "\\\\b\"")) << folders[0];
    EXPECT_NE(folders[0], folders[1]);
}

TEST_F(ScanRun, WithCureOnTheControllerHearsWhatWasCuredAndDeleted)
{
    ASSERT_TRUE(
        CopyFileA(zorva::test::BinaryPath("zorvactl.exe").c_str(), (program + "\\zorvactl.exe").c_str(), FALSE));
    // Infected files are cured. Incurable ones are only reported, so the EICAR file must stay
    // untouched.
    zorva::test::WriteAll(program + "\\zorva32.ini",
                          "[Windows]\r\nInfectedFiles = Cure\r\nIncurableFiles = Report\r\n");
    Put("curable.bin", engine_samples::InfectedFileA());
    Put("deletable.bin", engine_samples::FromText("header ZRV-TEST-DELETE-C trailer"));
    Put("eicar.com", engine_samples::EicarFile());

    std::string output;
    Start("\"" + program + "\\zorvactl.exe\" -- /GO /QU /ST /TM- /TS- \"" + tree + "\"", &output);
    long long cured = 0, deleted = 0, incurable = 0;
    for (const std::string& message : JsonLines(output)) {
        if (!Has(message, "\"type\":\"virus_info\""))
            continue;
        const long long result = NumberField(message, "result");
        // A message that mentions "incurable" is not taken as the cure of curable.bin, even though
        // it contains "curable".
        if (Has(message, "curable.bin") && !Has(message, "incurable"))
            cured = result;
        else if (Has(message, "deletable.bin"))
            deleted = result;
        else if (Has(message, "eicar.com"))
            incurable = result;
    }
    // The bits are 0x8 for cured, 0x200 for deleted and 0x10 for cannot-cure. The EICAR file must
    // carry neither the cured nor the deleted bit.
    EXPECT_EQ(cured & 0x8, 0x8) << output;
    EXPECT_EQ(deleted & 0x200, 0x200) << output;
    EXPECT_EQ(incurable & 0x10, 0x10) << output;
    EXPECT_EQ(incurable & (0x8 | 0x200), 0) << output;
}

}  // namespace
