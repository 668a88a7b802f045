// tests/core/scan/results/file_scanner_win32_test.cpp
// The per-file scan with the reference engine bin/zorva32.dll and the shipped
// databases, mapped by the program's loader with the program's service table:
// the test file alone, in a ZIP, in a ZIP in a ZIP, in a mail file, a
// password-protected ZIP, a damaged ZIP, and a sample of every detection
// kind, each checked by its exact log lines.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "components/containers/archive_builders.h"
#include "config/command_line/run_flags.h"
#include "config/job_settings.h"
#include "config/process_settings.h"
#include "core/engine/engine_file_services_win32.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_service_logic.h"
#include "core/engine/engine_services.h"
#include "core/engine/pe_allocator_win32.h"
#include "core/engine/pe_lib.h"
#include "core/engine/engine_calls_win32.h"
#include "core/scan/file_scanner.h"
#include "core/scan/outcome_sinks.h"
#include "i18n/message_table.h"
#include "tests/components/engine/engine_samples.h"
#include "tests/support/built_engine_win32.h"
#include "core/scan/results/report_settings.h"

namespace zorva::scan {
namespace {

using engine_samples::Bytes;

class ScanWithReferenceEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message table is loaded first because the scanner's log lines are built from its
        // texts.
        ASSERT_TRUE(i18n::InitMessageTable());
        // The process settings, run flags and service hooks are reset both here and in TearDown,
        // so no test sees another test's changes.
        config::ResetProcessSettings();
        config::ResetRunFlags();
        engine::ResetServiceHooks();
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // The folder name carries the process id, so a process with id 1234 writes under
        // "<temp>zorva_results_1234".
        folder_ = std::string(temp) + "zorva_results_" + std::to_string(GetCurrentProcessId());
        // The result is not checked, so a folder left behind by an earlier run is reused.
        CreateDirectoryA(folder_.c_str(), nullptr);

        // The built engine is mapped into images_ through allocator_; the databases and engine are
        // unloaded again in TearDown.
        ASSERT_TRUE(test::LoadBuiltEngine(&images_));

        // Report settings are turned on for every kind, so each detection below produces a log
        // line.
        scan_test::ReportEverything(settings_);
        // With doNotAsk set, the scan never stops to prompt.
        config::RunFlags().doNotAsk = true;
        // The scanner's log hook and logSink_ both append to log_, so log_ holds every line a scan
        // wrote.
        scanner_.Hooks().log = [this](const std::string& text) { log_ += text; };
        // Every run result word is ORed into runMask_, so it gathers bits across all scans in one
        // test.
        scanner_.Hooks().addRunResult = [this](int32_t word) { runMask_ |= word; };
    }
    void TearDown() override
    {
        // The databases are unloaded before the engine that uses them.
        engine::UnloadDatabases(&engine::TheEngine());
        engine::UnloadEngine(&engine::TheEngine());
        for (const std::string& path : files_) {
            // Attributes are cleared first because DeleteFileA fails on a read-only file.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
        // RemoveDirectoryA only removes an empty folder, so it comes after the files are deleted.
        RemoveDirectoryA(folder_.c_str());
        engine::ResetServiceHooks();
        config::ResetProcessSettings();
        config::ResetRunFlags();
    }

    // The file is written into the test folder and recorded in files_, so TearDown deletes it.
    std::string Write(const std::string& name, const Bytes& content)
    {
        const std::string path = folder_ + "\\" + name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
        files_.push_back(path);
        return path;
    }

    int32_t Scan(const std::string& path)
    {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // Only the low 32 bits of the size are passed, and a failed attribute lookup passes a size
        // of 0.
        const uint64_t size = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
        return scanner_.ScanFile(path, size);
    }

    // Members are initialised in declaration order, so allocator_ must come before images_, which
    // takes a reference to it.
    engine::VirtualSectionAllocator allocator_{true};
    engine::PE_Lib images_{allocator_};
    std::string folder_;
    std::vector<std::string> files_;
    config::JobSettings job_;
    // This is a reference into job_, so a change made through settings_ reaches the scanner, which
    // holds job_.
    config::ZorvaMainSettings& settings_ = job_.scan;
    engine::Win32EngineCalls calls_;
    ScanCounters counters_;
    // actions_ takes counters_, so counters_ is declared above it; the same holds for log_ before
    // logSink_ and for every part before scanner_.
    actions::ScanActions actions_{counters_};
    std::string log_;
    LogOutcomeSink logSink_{[this](const std::string& text) { log_ += text; }};
    FileScanner scanner_{calls_, actions_, counters_, job_, nullptr, {&logSink_}};
    int32_t runMask_ = 0;
};

containers_test::Bytes Eicar()
{
    return containers_test::ToBytes(containers_test::EicarText());
}

// Maps a sample's kind number to the phrase between path and detection name; kind 3 and any other
// unlisted kind give "?".
const char* WordsOfKind(int32_t kind)
{
    switch (kind) {
    case 1:
        return "infected with";
    case 2:
        return "infected with modification of";
    case 4:
        return "probably infected with";
    case 5:
        return "is an adware";
    case 6:
        return "is a dialer";
    case 7:
        return "is a joke program";
    case 8:
        return "is a riskware";
    case 9:
        return "is a hacktool";
    default:
        return "?";
    }
}

TEST_F(ScanWithReferenceEngine, EveryDetectionKindIsReportedWithItsWords)
{
    for (const engine_samples::KindSample& sample : engine_samples::KindSamples()) {
        SCOPED_TRACE(sample.label);
        log_.clear();
        const std::string path = Write(std::string(sample.label) + ".bin", sample.content);
        const int32_t result = Scan(path);
        ASSERT_NE(result, -1);
        // The low three bits of the result must equal the sample's own detection bit.
        EXPECT_EQ(result & 0x7, sample.detectionBit);
        // For a kind 5 sample named Test.Adware.B, this gives " is an adware Test.Adware.B".
        const std::string expectedTexts = std::string(" ") + WordsOfKind(sample.kind) + " " + sample.name;
        // Bit 0x10 in the result adds " - incurable" to the expected line.
        const bool incurable = (result & 0x10) != 0;
        EXPECT_EQ(log_, path + expectedTexts + (incurable ? " - incurable" : "") + "\n");
    }
    const Statistics& total = counters_.RunTotal();
    // The eight kind counters add up to 9, the same as Scanned, so each sample is counted under
    // exactly one kind.
    EXPECT_EQ(total.Infected, 2u);
    EXPECT_EQ(total.Modifications, 1u);
    EXPECT_EQ(total.Suspicious, 1u);
    EXPECT_EQ(total.Adware, 1u);
    EXPECT_EQ(total.Dialers, 1u);
    EXPECT_EQ(total.Jokes, 1u);
    EXPECT_EQ(total.Riskware, 1u);
    EXPECT_EQ(total.Hacktools, 1u);
    EXPECT_EQ(total.Scanned, 9u);
}

TEST_F(ScanWithReferenceEngine, ContainersAndTheirMembers)
{
    using containers_test::BuildZip;
    using containers_test::ZipEntrySpec;
    const std::string file = Write("eicar.com", Eicar());
    const std::string zip = Write("eicar.zip", BuildZip({ZipEntrySpec("readme.txt", containers_test::ToBytes("hello")),
                                                         ZipEntrySpec("eicar.com", Eicar())}));
    const Bytes inner = BuildZip({ZipEntrySpec("eicar.com", Eicar())});
    const std::string nested = Write("nested.zip", BuildZip({ZipEntrySpec("inner.zip", inner, 0)}));
    const std::string mail = Write("mail.eml", containers_test::BuildMailWithAttachment("eicar.com", Eicar()));
    ZipEntrySpec secret("secret.exe", containers_test::ToBytes("locked away"), 0);
    // Flag bit 0 is the ZIP encryption bit, so the entry looks password protected.
    secret.flags = 1;
    const std::string locked = Write("locked.zip", BuildZip({secret}));
    ZipEntrySpec damaged("damaged.exe", containers_test::ToBytes("some bytes of a member"), 0);
    // A stored CRC that does not match the member's bytes makes the scan report a CRC error.
    damaged.crc = 0x12345678u;
    const std::string corrupt = Write("corrupt.zip", BuildZip({damaged}));

    const struct {
        std::string path;
        int32_t result;
        std::string log;
    } cases[] = {
        {file, 0x1, file + " infected with EICAR-Test-File\n"},
        {zip, 0x1001,
         zip + "/eicar.com infected with EICAR-Test-File\n" + zip + " - archive contains infected objects\n"},
        {nested, 0x1001,
         nested + "/inner.zip/eicar.com infected with EICAR-Test-File\n" + nested +
             "/inner.zip - archive contains infected objects\n" + nested + " - archive contains infected objects\n"},
        {mail, 0x1001,
         mail + "/eicar.com infected with EICAR-Test-File\n" + mail + " - archive contains infected objects\n"},
        {locked, 0x1100, locked + " - password protected - skipped\n"},
        {corrupt, 0x3000, corrupt + " - CRC error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        log_.clear();
        EXPECT_EQ(Scan(c.path), c.result);
        EXPECT_EQ(log_, c.log);
    }
    // The four infected objects are the plain file and the EICAR member of the zip, the nested zip
    // and the mail file.
    EXPECT_EQ(counters_.RunTotal().Infected, 4u) << "the password-protected and damaged archives infect nothing";
    // Scanned counts the six files passed to Scan, not the archive members inside them.
    EXPECT_EQ(counters_.RunTotal().Scanned, 6u);
    // Inside the mask, the 0x100 and 0x1000 bits of the archive results drop out, leaving the
    // detection bit and the 0x2000 from the corrupt archive's 0x3000.
    EXPECT_EQ(runMask_ & 0x160E7, 0x1 | 0x2000);
}

TEST_F(ScanWithReferenceEngine, LogArchivedNamesEveryContainerAndMemberErrors)
{
    using containers_test::BuildZip;
    using containers_test::ZipEntrySpec;
    // With logArchived set, the container gets its own " - archive" line, and the member's error
    // is logged before the container's.
    job_.logArchived = true;
    ZipEntrySpec secret("secret.exe", containers_test::ToBytes("locked away"), 0);
    secret.flags = 1;
    const std::string locked = Write("locked.zip", BuildZip({secret}));
    EXPECT_EQ(Scan(locked), 0x1100);
    EXPECT_EQ(log_, locked + " - archive\n" + locked + "/secret.exe - password protected - skipped\n" + locked +
                        " - password protected - skipped\n");
}

TEST_F(ScanWithReferenceEngine, IgnoredAdwareIsLoggedButNotCounted)
{
    settings_.ActionAdware = config::kActionIgnore;
    for (const engine_samples::KindSample& sample : engine_samples::KindSamples()) {
        if (sample.kind != 5)
            continue;
        const std::string path = Write("adware.bin", sample.content);
        // Ignored adware still returns the detection bit, with 0x4000000 added.
        EXPECT_EQ(Scan(path), 0x1 | 0x4000000);
        EXPECT_EQ(log_, path + " is an adware Test.Adware.B - ignored\n");
    }
    // The ignored sample counts under Ignored, not under Adware.
    EXPECT_EQ(counters_.RunTotal().Adware, 0u);
    EXPECT_EQ(counters_.RunTotal().Ignored, 1u);
}

TEST_F(ScanWithReferenceEngine, InfectedAndUnreadableFilesMakeTheExitCode)
{
    const std::string infected = Write("eicar.com", Eicar());
    const std::string locked = Write("locked.bin", containers_test::ToBytes("held open without sharing"));
    // Share mode 0 opens the file exclusively, so the scanner's own open of it fails.
    HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Scan(infected);
    const int32_t lockedResult = Scan(locked);
    // The handle is closed before the checks, so TearDown can delete the file.
    CloseHandle(holder);
    // The locked file may fail outright with -1, or return a word carrying 0x20.
    EXPECT_TRUE(lockedResult == -1 || (lockedResult & 0x20) != 0) << std::hex << lockedResult;
    // Either way, the run mask must hold 0x20 for the locked file beside the infected file's 0x1.
    EXPECT_EQ(runMask_ & 0x160E7, 0x21);
    EXPECT_EQ(counters_.RunTotal().Scanned, 2u);
}

TEST_F(ScanWithReferenceEngine, CuredFileIsScannedAgainAndKeepsItsFirstResult)
{
    settings_.InfectedFiles = config::kActionCure;
    // The engine's cure question answers from the process's scan settings.
    config::CurrentScanSettings().InfectedFiles = config::kActionCure;
    const std::string path = Write("infected.exe", engine_samples::InfectedFileA());
    // 0x9 is the detection bit with 0x8 for a cure made during this scan.
    EXPECT_EQ(Scan(path), 0x9);
    // Scanned is 2 because the cured file is scanned once more after the cure.
    EXPECT_EQ(counters_.RunTotal().Scanned, 2u);
    EXPECT_EQ(counters_.RunTotal().Infected, 1u);
    // rfind at position 0 checks that the log starts with the path and the detection text.
    EXPECT_EQ(log_.rfind(path + " infected with ", 0), 0u) << "the cured file is reported: " << log_;
    log_.clear();
    EXPECT_EQ(Scan(path), 0) << "the file is clean now";
    EXPECT_EQ(log_, "");
}

}  // namespace
}  // namespace zorva::scan
