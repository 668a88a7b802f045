// tests/core/startup/log_full_disk_run_test.cpp
// Runs of the built program whose log lies on a full disk: the file opens,
// every write fails with "disk full". The log is the only record of a
// headless run, so the loss shows in the exit code (the write-error bit), and
// it is reported through the internal error report: at the end of the job and
// again at exit for what was lost since.
// The full disk is the host's /dev/full, which Wine reaches through drive Z:
// (as the tests reach the build tree): it opens like a file and refuses every
// write with ENOSPC, which Wine reports as ERROR_DISK_FULL.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "components/engine/engine_samples.h"
#include "program_box_answerer.h"
#include "scan_run_fixture.h"

namespace {

using zorva::test::ScanRun;

constexpr char kFullDisk[] = "Z:\\dev\\full";
constexpr char kHeadless[] = "/GO /QU /ST /TM- /TS- ";

// True when `path` opens for appending and refuses a write as a full disk does.
bool IsAFullDisk(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, "x\r\n", 3, &written, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(file);
    return !wrote && error == ERROR_DISK_FULL;
}

class FullDiskRun : public ScanRun {
protected:
    void SetUp() override
    {
        ScanRun::SetUp();
        if (!IsAFullDisk(kFullDisk))
            GTEST_SKIP() << kFullDisk << " is no full disk here";
        zorva::test::WriteAll(program + "\\zorva32.ini", std::string("[Windows]\r\nInfectedFiles = Report\r\n") +
                                                             "LogFileName = " + kFullDisk + "\r\n");
        Put("clean.txt", engine_samples::FromText("nothing to see here"));
    }
};

TEST_F(FullDiskRun, AHeadlessRunEndsWithTheWriteErrorBitBesideItsFindings)
{
    // A clean tree: the lost lines alone decide the exit code.
    EXPECT_EQ(Run(kHeadless + ("\"" + tree + "\"")), 0x40u);

    Put("eicar.com", engine_samples::EicarFile());
    EXPECT_EQ(Run(kHeadless + ("\"" + tree + "\"")), 0x41u);
}

TEST_F(FullDiskRun, TheLossIsReportedAtTheEndOfTheJobAndAtExitOnceEach)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the report's box needs a display";
    // Without GO and ST the internal error report shows its box.
    zorva::test::ProgramBoxAnswerer boxes;
    const DWORD exitCode =
        Start("\"" + program + "\\zorva32w.exe\" /QU /TM- /TS- \"" + tree + "\"", nullptr, std::ref(boxes));

    EXPECT_EQ(exitCode, 0x40u);
    std::string all;
    for (const zorva::test::ShownBox& box : boxes.boxes)
        all += "[" + box.text + "]\n";
    // One report at the end of the job for its lines, one at exit for what was
    // lost since (the session statistics): a report that is itself lost does
    // not start another.
    ASSERT_EQ(boxes.boxes.size(), 2u) << all;
    const std::string report = "Error:\tWrite error: " + std::string(kFullDisk) + " (";
    for (const zorva::test::ShownBox& box : boxes.boxes) {
        const std::string& text = box.text;
        const size_t at = text.find(report);
        ASSERT_NE(at, std::string::npos) << all;
        EXPECT_GE(std::atoi(text.c_str() + at + report.size()), 1) << "the count of lost writes: " << all;
    }
}

// The control: the same scan with a log that takes its lines.
TEST_F(ScanRun, AHeadlessRunWithAWorkingLogEndsWithItsFindingsAlone)
{
    Put("eicar.com", engine_samples::EicarFile());
    EXPECT_EQ(Run(kHeadless + ("\"" + tree + "\"")), 0x1u);
    EXPECT_TRUE(LogHas(tree + "\\eicar.com infected with EICAR-Test-File\r\n")) << log;
}

}  // namespace
