// tests/core/startup/hosts_run_test.cpp
// Runs of the built program with the startup check on and a changed HOSTS
// file in the prefix: a run that may not ask (GO) or with CheckHOSTSFile off
// leaves the file alone; otherwise the question comes after the scan and its
// default answer, Yes, keeps the old file in the quarantine folder and puts
// the default file in its place. The prefix's own HOSTS file is put back.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "program_box_answerer.h"
#include "scan_run_fixture.h"
#include "system/hosts/hosts_files_win32.h"

namespace zorva::test {
namespace {

constexpr char kChangedHosts[] = "127.0.0.1 localhost\r\n10.9.8.7 www.bank.example\r\n";
constexpr char kHostsHeading[] = "The HOSTS file modified.";

class HostsRun : public ScanRun {
protected:
    void SetUp() override
    {
        ScanRun::SetUp();
        hosts = hosts::SystemHostsPath();
        ASSERT_FALSE(hosts.empty());
        const DWORD attributes = GetFileAttributesA(hosts.c_str());
        hadHosts_ = attributes != INVALID_FILE_ATTRIBUTES;
        if (hadHosts_) {
            savedAttributes_ = attributes;
            savedHosts_ = ReadAll(hosts);
            SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        WriteAll(hosts, kChangedHosts);
        quarantine = root + "\\quarantine";
    }
    void TearDown() override
    {
        if (hadHosts_) {
            WriteAll(hosts, savedHosts_);
            SetFileAttributesA(hosts.c_str(), savedAttributes_);
        } else {
            DeleteFileA(hosts.c_str());
        }
        ScanRun::TearDown();
    }

    void WriteIni(const std::string& extra)
    {
        WriteAll(program + "\\zorva32.ini",
                 std::string(kReportEverythingIni) + "MoveFilesTo = \"" + quarantine + "\"\r\n" + extra);
    }

    // A run that shows its boxes; each is answered with its default button.
    DWORD RunAnswering(const std::string& arguments, ProgramBoxAnswerer* boxes)
    {
        return Start("\"" + program + "\\zorva32w.exe\" " + arguments, nullptr, std::ref(*boxes));
    }

    static size_t HostsQuestions(const ProgramBoxAnswerer& boxes)
    {
        size_t count = 0;
        for (const ShownBox& box : boxes.boxes)
            count += box.heading == kHostsHeading ? 1 : 0;
        return count;
    }

    bool QuarantineExists() const { return GetFileAttributesA(quarantine.c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::string hosts;
    std::string quarantine;

private:
    bool hadHosts_ = false;
    DWORD savedAttributes_ = FILE_ATTRIBUTE_NORMAL;
    std::string savedHosts_;
};

TEST_F(HostsRun, ARunThatMayNotAskLeavesTheHostsFileAlone)
{
    WriteIni("");
    Run("/GO /QU /TM- /TS");
    EXPECT_TRUE(LogHas("Total session statistics")) << log;
    EXPECT_EQ(ReadAll(hosts), kChangedHosts);
    EXPECT_FALSE(QuarantineExists());
    EXPECT_FALSE(LogHas(hosts + " - moved")) << log;
}

TEST_F(HostsRun, WithCheckHostsFileOffNothingIsAsked)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the run shows its window";
    WriteIni("CheckHOSTSFile = No\r\n");
    ProgramBoxAnswerer boxes;
    RunAnswering("/QU /TM- /TS", &boxes);
    EXPECT_TRUE(LogHas("Total session statistics")) << log;
    EXPECT_EQ(HostsQuestions(boxes), 0u);
    EXPECT_EQ(ReadAll(hosts), kChangedHosts);
    EXPECT_FALSE(QuarantineExists());
}

TEST_F(HostsRun, TheQuestionAfterTheScanRestoresTheDefaultFileOnItsDefaultAnswer)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the question needs a display";
    WriteIni("");
    ProgramBoxAnswerer boxes;
    RunAnswering("/QU /TM- /TS", &boxes);

    ASSERT_EQ(HostsQuestions(boxes), 1u) << log;
    for (const ShownBox& box : boxes.boxes) {
        if (box.heading != kHostsHeading)
            continue;
        EXPECT_EQ(box.text.rfind("Windows operating systems use the HOSTS file", 0), 0u) << box.text;
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
    }
    EXPECT_TRUE(LogHas(hosts + " - moved\r\n")) << log;
    EXPECT_EQ(ReadAll(quarantine + "\\hosts"), kChangedHosts);
    EXPECT_EQ(ReadAll(quarantine + "\\descript.ion"), "hosts        " + hosts + "\n");
    const std::string restored = ReadAll(hosts);
    EXPECT_EQ(restored.rfind("# Copyright (c) 1993-1999 Microsoft Corp.\r\n", 0), 0u) << restored;
    EXPECT_NE(restored.find("\r\n# This HOSTS file created by Zorva Scanner for Windows\r\n"), std::string::npos)
        << restored;
    EXPECT_EQ(restored.find("bank.example"), std::string::npos) << restored;
}

}  // namespace
}  // namespace zorva::test
