// tests/core/startup/registry_cure_run_test.cpp
// A headless run with InfectedFiles = Delete in a prefix seeded with four
// places that start one detected file (EICAR, assembled here) in the system
// directory: a run-key value, a service with a subkey, a hijacked .exe
// association and Winlogon's Shell naming it after Explorer. After the scan
// the file is gone and so is each place, repaired as its kind asks, while the
// other values of those keys and another program's run-key value stay; under
// DBG the log has one line per repair, before the file's own line. Every
// seed is removed or put back again.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/text_case.h"
#include "scan_run_fixture.h"
#include "support/startup_seeds_win32.h"

namespace zorva::test {
namespace {

// The value is written and removed under HKEY_CURRENT_USER only.
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kWinlogon[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
const char kServices[] = "System\\CurrentControlSet\\Services";
// The name is used both for the service and for its key under kServices, and TearDown removes
// both.
const char kServiceName[] = "ZorvaCureRunSvc";
// The class that the hijacked .exe association points to. Its open command runs the detected file.
const char kTestClass[] = "zorvacureruntestfile";
// Winlogon's Shell names this file without a folder, while the file itself lies in the system
// directory.
const char kEvilName[] = "zorvacureevil.com";

// Only infected files are deleted. Incurable and suspicious ones are just reported, so only the
// seeded detection drives the repairs.
constexpr char kDeleteInfectedIni[] =
    "[Windows]\r\n"
    "InfectedFiles = Delete\r\nIncurableFiles = Report\r\nSuspiciousFiles = Report\r\n";

// Every value of a key but `except`, as name and raw bytes.
std::map<std::string, std::string> ValuesOf(HKEY root, const std::string& key, const std::string& except)
{
    // A key that cannot be opened gives an empty map, so two missing keys compare equal.
    std::map<std::string, std::string> values;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index) {
        char name[1024];
        // The lengths must be reset on every pass, because RegEnumValueA overwrites them with what
        // it wrote.
        DWORD nameLength = sizeof name;
        BYTE data[8192];
        DWORD dataLength = sizeof data;
        DWORD type = 0;
        // The walk ends at the first failure, normally at the end of the values. A name or data
        // larger than the buffers ends it as well.
        if (RegEnumValueA(opened, index, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        // The type is prefixed to the bytes, so a value that changes type but keeps its bytes
        // compares unequal. `except` is matched without regard to case.
        if (!EqualsIgnoreCase(name, except))
            values[name] = std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), dataLength);
    }
    RegCloseKey(opened);
    return values;
}

class RegistryCureRun : public ScanRun {
protected:
    // The .exe association and Winlogon's Shell are read before the test changes them, so TearDown
    // can put them back.
    void SetUp() override
    {
        ScanRun::SetUp();
        WriteAll(program + "\\zorva32.ini", kDeleteInfectedIni);
        char system[MAX_PATH];
        GetSystemDirectoryA(system, MAX_PATH);
        evil = std::string(system) + "\\" + kEvilName;
        savedExeClass_ = RegistryDefaultText(HKEY_CLASSES_ROOT, ".exe");
        savedShell_ = RegistryValueText(HKEY_LOCAL_MACHINE, kWinlogon, "Shell");
    }
    void TearDown() override
    {
        // Each cleanup step tolerates a seed the program already removed, so TearDown works
        // whether or not the repair happened.
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, "ZorvaCureRunTest");
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, "ZorvaCureRunOther");
        DeleteTestService(kServiceName);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kServices) + "\\" + kServiceName).c_str());
        // When no class was saved, "exefile" is written instead of an empty default.
        SetRegistryText(HKEY_CLASSES_ROOT, ".exe", nullptr, savedExeClass_.empty() ? "exefile" : savedExeClass_);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kTestClass);
        // "(none)" is how RegistryValueText reports a missing value. In that case the value is
        // deleted rather than written back.
        if (savedShell_ == "(none)")
            RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kWinlogon, "Shell");
        else
            SetRegistryText(HKEY_LOCAL_MACHINE, kWinlogon, "Shell", savedShell_);
        // Removes the file in case the scan left it behind.
        DeleteFileA(evil.c_str());
        ScanRun::TearDown();
    }

    std::string evil;
    std::string savedExeClass_;
    std::string savedShell_;
};

TEST_F(RegistryCureRun, DeletingAStartupFileRepairsEveryPlaceThatStartsIt)
{
    const engine_samples::Bytes eicar = engine_samples::EicarFile();
    ASSERT_TRUE(WriteFileBytes(evil, std::string(eicar.begin(), eicar.end())));
    // Starts a clean file under another folder; the run-key value for it must survive the repair
    // of the neighbouring value.
    const std::string other = Put("other program\\other.exe", {'M', 'Z'});
    // Every seed names the file quoted and followed by arguments, so each place has to be matched
    // inside a command line.
    const std::string quoted = "\"" + evil + "\"";
    const std::string service = std::string(kServices) + "\\" + kServiceName;

    ASSERT_TRUE(SetRegistryText(HKEY_CURRENT_USER, kRunKey, "ZorvaCureRunTest", quoted + " /background"));
    ASSERT_TRUE(SetRegistryText(HKEY_CURRENT_USER, kRunKey, "ZorvaCureRunOther", "\"" + other + "\" /min"));
    ASSERT_TRUE(CreateTestService(kServiceName, quoted + " -service"));
    ASSERT_TRUE(SetRegistryText(HKEY_LOCAL_MACHINE, service + "\\Parameters", "Level", "3"));
    ASSERT_TRUE(SetRegistryText(HKEY_CLASSES_ROOT, std::string(kTestClass) + "\\Shell\\Open\\Command", nullptr,
                                quoted + " \"%1\" %*"));
    ASSERT_TRUE(SetRegistryText(HKEY_CLASSES_ROOT, ".exe", nullptr, kTestClass));
    // The seeded Shell is "Explorer.exe" followed by the detected file. The expected repair leaves
    // just "explorer.exe", in lower case.
    ASSERT_TRUE(SetRegistryText(HKEY_LOCAL_MACHINE, kWinlogon, "Shell", std::string("Explorer.exe ") + kEvilName));
    // Each snapshot leaves out the value expected to change, so the later comparison checks that
    // nothing else moved.
    const auto runBefore = ValuesOf(HKEY_CURRENT_USER, kRunKey, "ZorvaCureRunTest");
    const auto exeBefore = ValuesOf(HKEY_CLASSES_ROOT, ".exe", "");
    const auto winlogonBefore = ValuesOf(HKEY_LOCAL_MACHINE, kWinlogon, "Shell");

    Run("/GO /QU /ST /TM- /DBG:1 \"" + evil + "\"");
    // The association is restored at once, before any assertion can end the test. This also means
    // the later .exe comparison, which leaves out the default value, cannot see this restore.
    SetRegistryText(HKEY_CLASSES_ROOT, ".exe", nullptr, savedExeClass_.empty() ? "exefile" : savedExeClass_);

    EXPECT_EQ(GetFileAttributesA(evil.c_str()), INVALID_FILE_ATTRIBUTES) << log;
    EXPECT_EQ(RegistryValueText(HKEY_CURRENT_USER, kRunKey, "ZorvaCureRunTest"), "(none)");
    EXPECT_EQ(ValuesOf(HKEY_CURRENT_USER, kRunKey, "ZorvaCureRunTest"), runBefore)
        << "another program's run-key value stays";
    EXPECT_EQ(RegistryValueText(HKEY_CURRENT_USER, kRunKey, "ZorvaCureRunOther"), "\"" + other + "\" /min");
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, service));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kTestClass));
    EXPECT_EQ(ValuesOf(HKEY_CLASSES_ROOT, ".exe", ""), exeBefore);
    EXPECT_EQ(RegistryValueText(HKEY_LOCAL_MACHINE, kWinlogon, "Shell"), "explorer.exe");
    EXPECT_EQ(ValuesOf(HKEY_LOCAL_MACHINE, kWinlogon, "Shell"), winlogonBefore);

    const std::vector<std::string> lines = LogLines(log);
    // Checks that the line occurs exactly once and returns its index. A missing line gives
    // lines.size(), which then fails the EXPECT_LT below.
    const auto lineOf = [&](const std::string& text) {
        const auto found = std::find(lines.begin(), lines.end(), text);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), text), 1) << text << "\n" << log;
        return found - lines.begin();
    };
    // The file's own line starts with its path and carries " - deleted".
    const auto deleted = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.compare(0, evil.size(), evil) == 0 && line.find(" - deleted") != std::string::npos;
    });
    ASSERT_NE(deleted, lines.end()) << log;
    const std::string cure = "{DBG: registry cure} ";
    // Each expected repair line must come before the deletion line.
    for (const std::string& repair :
         {cure + "WAK_delete_value HKEY_CURRENT_USER\\" + kRunKey + " [ZorvaCureRunTest]",
          cure + "WAK_delete_key HKEY_LOCAL_MACHINE\\" + service,
          cure + "WAK_replace_value HKEY_CLASSES_ROOT\\.exe [(default)] = \"exefile\"",
          cure + "WAK_delete_key HKEY_CLASSES_ROOT\\" + kTestClass,
          cure + "WAK_clear_part_or_replace HKEY_LOCAL_MACHINE\\" + kWinlogon + " [Shell] = \"explorer.exe\""})
        EXPECT_LT(lineOf(repair), deleted - lines.begin()) << repair;
    // A line starting with the cure prefix followed by "failed" would mean a repair went wrong;
    // there must be none.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(cure + "failed") == 0; }),
              0)
        << log;
}

}  // namespace
}  // namespace zorva::test
