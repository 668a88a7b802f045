// tests/core/startup/startup_catalogue_run_test.cpp
// A run of the built program with the startup check on, in a prefix the test
// seeds with every kind of place that makes Windows start a file, each
// pointing at an EICAR file: a run key with quotes and arguments, a
// startup-folder shortcut, a service, an autorun.inf on a drive of its own,
// a hijacked .exe association and a run key in a second user's hive. Every
// one is logged as detected, once; DBG 213 lists the catalogue. Every seed
// is removed again.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/text_case.h"
#include "scan_run_fixture.h"
#include "support/startup_seeds_win32.h"

namespace zorva::test {
namespace {

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kServiceName[] = "ZorvaStartupRunTestSvc";
const char kSecondSid[] = "S-1-5-21-8888-8888-8888-1002";
const char kHiveSource[] = "Software\\ZorvaStartupRunHiveSource";
const char kTestClass[] = "zorvastartupruntestfile";

// The lines reporting a finding, except those of this test program: it runs
// while the program scans the running processes, and it carries the
// engine's test samples.
std::vector<std::string> FindingsOfOthers(const std::string& log)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string own = LowerAscii(self);
    std::vector<std::string> lines;
    for (const std::string& line : LogLines(log)) {
        if (line.find(" infected with ") != std::string::npos && line.compare(0, own.size(), own) != 0)
            lines.push_back(line);
    }
    return lines;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class StartupCatalogueRun : public ScanRun {
protected:
    void SetUp() override
    {
        ScanRun::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        savedExeClass_ = RegistryDefaultText(HKEY_CLASSES_ROOT, ".exe");
    }
    void TearDown() override
    {
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, "ZorvaStartupRunTest");
        DeleteFileA(shortcut_.c_str());
        DeleteTestService(kServiceName);
        SetRegistryText(HKEY_CLASSES_ROOT, ".exe", nullptr, savedExeClass_.empty() ? "exefile" : savedExeClass_);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kTestClass);
        RemoveSecondProfile(kSecondSid, kHiveSource);
        DeleteFileA((driveFolder_ + "\\autorun.inf").c_str());
        DeleteFileA((driveFolder_ + "\\autorun.com").c_str());
        CoUninitialize();
        ScanRun::TearDown();
    }

    std::string savedExeClass_;
    std::string shortcut_;
    std::string driveFolder_ = BuildTreePath("test-drive-q");
};

TEST_F(StartupCatalogueRun, EverySeededStartupFileIsDetectedOnceAndListedAtDbg213)
{
    const engine_samples::Bytes eicar = engine_samples::EicarFile();
    std::vector<std::string> seeded;
    const std::string runFile = Put("run dir\\eicar run.com", eicar);
    ASSERT_TRUE(SetRegistryText(HKEY_CURRENT_USER, kRunKey, "ZorvaStartupRunTest",
                                "\"" + runFile + "\" /background \"quoted argument\""));
    seeded.push_back(runFile);

    const std::string linked = Put("linked.com", eicar);
    shortcut_ = UserStartupFolder() + "\\ZorvaStartupRunTest.lnk";
    ASSERT_TRUE(MakeShortcut(linked, shortcut_));
    seeded.push_back(linked);

    const std::string service = Put("service.com", eicar);
    ASSERT_TRUE(CreateTestService(kServiceName, "\"" + service + "\" -service"));
    seeded.push_back(service);

    ASSERT_TRUE(WriteFileBytes(driveFolder_ + "\\autorun.com", std::string(eicar.begin(), eicar.end())));
    ASSERT_TRUE(WriteFileBytes(driveFolder_ + "\\autorun.inf", "[autorun]\r\nopen=autorun.com\r\n"));
    ASSERT_NE(GetFileAttributesA("q:\\autorun.inf"), INVALID_FILE_ATTRIBUTES)
        << "drive Q: does not lead to " << driveFolder_ << " (the test_drive fixture links it)";
    seeded.push_back("q:\\autorun.com");

    const std::string hijack = Put("hijack.com", eicar);
    ASSERT_TRUE(SetRegistryText(HKEY_CLASSES_ROOT, std::string(kTestClass) + "\\Shell\\Open\\Command", nullptr,
                                "\"" + hijack + "\" \"%1\" %*"));
    ASSERT_TRUE(SetRegistryText(HKEY_CLASSES_ROOT, ".exe", nullptr, kTestClass));
    seeded.push_back(hijack);

    const std::string second = Put("second user\\second.com", eicar);
    ASSERT_TRUE(SetRegistryText(HKEY_CURRENT_USER, std::string(kHiveSource) + "\\" + kRunKey, "Second",
                                "%USERPROFILE%\\second.com", REG_EXPAND_SZ));
    ASSERT_TRUE(RegisterSecondProfile(kSecondSid, kHiveSource, tree + "\\second user"));
    seeded.push_back(second);

    const DWORD exitCode = Run("/GO /QU /ST /TM- /TS /DBG:213");
    SetRegistryText(HKEY_CLASSES_ROOT, ".exe", nullptr, savedExeClass_.empty() ? "exefile" : savedExeClass_);

    EXPECT_EQ(exitCode & 0x1u, 0x1u) << log;
    for (const std::string& file : seeded) {
        const std::string path = LowerAscii(file);
        EXPECT_EQ(Count(log, "{DBG: startup paths} " + path + "\r\n"), 1u) << path << "\n" << log;
        // DBG adds the detection kind after the name: " [1]".
        EXPECT_EQ(Count(log, path + " infected with EICAR-Test-File"), 1u) << path << "\n" << log;
    }
    EXPECT_EQ(FindingsOfOthers(log).size(), seeded.size()) << "nothing else is reported: " << log;
}

// An autorun.inf whose command starts nothing is handled during the check:
// moved to the quarantine folder as IncurableFiles says, and logged.
TEST_F(StartupCatalogueRun, ACorruptAutorunInfIsMovedAsIncurableFilesSays)
{
    ASSERT_TRUE(WriteFileBytes(driveFolder_ + "\\autorun.inf", "[autorun]\r\nopen=gone.exe\r\n"));
    const std::string quarantine = root + "\\quarantine";
    WriteAll(program + "\\zorva32.ini", "[Windows]\r\nIncurableFiles = Move\r\nMoveFilesTo = " + quarantine + "\r\n");

    Run("/GO /QU /ST /TM- /TS");

    EXPECT_EQ(GetFileAttributesA((driveFolder_ + "\\autorun.inf").c_str()), INVALID_FILE_ATTRIBUTES) << log;
    EXPECT_NE(GetFileAttributesA((quarantine + "\\autorun.inf").c_str()), INVALID_FILE_ATTRIBUTES) << log;
    EXPECT_EQ(
        Count(LowerAscii(log), "q:\\autorun.inf - probably infected with win32.worm.autoruninf.corrupted - moved\r\n"),
        1u)
        << log;
}

// The catalogue of the prefix as the tests leave it: listed, scanned, and
// nothing in it reported.
TEST_F(StartupCatalogueRun, ThePrefixesOwnStartupFilesAreListedAndNoneIsReported)
{
    Run("/GO /QU /ST /TM- /TS /DBG:213");
    const size_t listed = Count(log, "{DBG: startup paths} ");
    EXPECT_GT(listed, 10u) << log;
    EXPECT_TRUE(FindingsOfOthers(log).empty()) << log;
    std::printf("startup catalogue of the test prefix: %u files\n", static_cast<unsigned>(listed));
}

}  // namespace
}  // namespace zorva::test
