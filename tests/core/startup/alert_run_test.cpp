// tests/core/startup/alert_run_test.cpp
// The alert files of a headless scan by the built program: with AlertPath in
// its INI file, one version alert after the databases load, one detection
// alert for the infected file and one statistics alert after the scan land in
// the folder beside the program, and nothing else does.
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "components/engine/engine_samples.h"
#include "scan_run_fixture.h"
#include "support/folder_files_win32.h"

namespace {

// The value of "Key=" in an alert's text, or "(none)".
std::string ValueOf(const std::string& text, const std::string& key)
{
    const std::string start = key + "=";
    // Searches "\nKey=", so "Time" cannot match "ScanTime=" and the section header on the first
    // line is never mistaken for a key.
    size_t at = text.find("\n" + start);
    if (at == std::string::npos)
        return "(none)";
    // Skips the newline and "Key="; for "[Alert]\nTime=123\n" with key Time, `at` lands on "123"
    // and the value runs to the next newline, or to the end when none follows.
    at += 1 + start.size();
    return text.substr(at, text.find('\n', at) - at);
}

class AlertRun : public zorva::test::ScanRun {
protected:
    // The alert file of `prefix` in `folder`; fails unless there is exactly one.
    std::string OnlyAlert(const std::string& folder, const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& name : zorva::test::FileNamesIn(folder))
            if (name.compare(0, prefix.size(), prefix) == 0)
                found.push_back(name);
        // Exactly one file per prefix; on any other count an empty string is returned, so later
        // checks fail instead of reading nothing.
        EXPECT_EQ(found.size(), 1u) << prefix;
        if (found.size() != 1)
            return std::string();
        // The name must be the prefix, five lowercase hex digits and ".alr".
        EXPECT_TRUE(std::regex_match(found[0], std::regex(prefix + "[0-9a-f]{5}\\.alr"))) << found[0];
        return zorva::test::ReadAll(folder + "\\" + found[0]);
    }
};

TEST_F(AlertRun, AScanDropsAVersionADetectionAndAStatisticsAlert)
{
    zorva::test::WriteAll(program + "\\zorva32.ini", "[Windows]\r\nAlertPath = alerts\r\nInfectedFiles = Report\r\n");
    const std::string eicar = tree + "\\eicar.com";
    const engine_samples::Bytes bytes = engine_samples::EicarFile();
    zorva::test::WriteAll(eicar, std::string(bytes.begin(), bytes.end()));

    const DWORD exitCode = Run("/GO /QU /ST /TM- /TS- \"" + tree + "\"");
    // Bit 0 is set for the infected file found under Report.
    EXPECT_EQ(exitCode, 0x1u) << log;

    const std::string folder = program + "\\alerts";
    std::vector<std::string> names = zorva::test::FileNamesIn(folder);
    // Exactly three files: version, detection and statistics.
    EXPECT_EQ(names.size(), 3u) << "one file per event, no temporary file left";

    const std::string version = OnlyAlert(folder, "ver");
    EXPECT_EQ(version.rfind("[Version]\nApplication=ZorvaGUI\nVersion=5.00.9\nEngineVersion=", 0), 0u) << version;
    EXPECT_EQ(ValueOf(version, "Engine"), program + "\\zorva32.dll, loaded") << version;
    const size_t total = log.find("Total virus records: ");
    ASSERT_NE(total, std::string::npos) << log;
    // 21 is the length of "Total virus records: "; the count runs from there to the CRLF and must
    // equal the alert's TotalVirusRecords.
    const std::string records = log.substr(total + 21, log.find("\r\n", total) - total - 21);
    EXPECT_EQ(ValueOf(version, "TotalVirusRecords"), records) << version;
    EXPECT_TRUE(std::regex_match(ValueOf(version, "VirusBase1"), std::regex("zorva(-addon1)?\\.vdb, [1-9][0-9]*")))
        << version;
    EXPECT_TRUE(std::regex_match(ValueOf(version, "VirusBase2"), std::regex("zorva(-addon1)?\\.vdb, [1-9][0-9]*")))
        << version;
    // Two bases are listed and no third.
    EXPECT_EQ(ValueOf(version, "VirusBase3"), "(none)") << version;
    EXPECT_TRUE(
        std::regex_match(ValueOf(version, "LastBase"),
                         std::regex("zorva(-addon1)?\\.vdb \\([0-9]{4}-[0-9]{2}-[0-9]{2}, [0-9]{2}:[0-9]{2}\\)")))
        << version;

    const std::string detection = OnlyAlert(folder, "alr");
    EXPECT_EQ(detection.rfind("[Alert]\nApplication=ZorvaGUI\nTime=", 0), 0u) << detection;
    const std::string time = ValueOf(detection, "Time");
    // Time must be ten digits with no leading zero.
    EXPECT_TRUE(std::regex_match(time, std::regex("[1-9][0-9]{9}"))) << detection;
    EXPECT_NE(detection.find("\nObject=" + eicar +
                             "\nType=infected\nInfector=EICAR-Test-File\nAction=report\n"
                             "ActionResult=reported\n"),
              std::string::npos)
        << detection;

    const std::string statistics = OnlyAlert(folder, "sta");
    EXPECT_EQ(statistics.rfind("[Statistics]\nApplication=ZorvaGUI\nTime=", 0), 0u) << statistics;
    const size_t counters = statistics.find("\nScanned=");
    ASSERT_NE(counters, std::string::npos) << statistics;
    // regex_match over the whole tail fixes the order and the full set of counters up to the final
    // newline; only speed and time may vary.
    EXPECT_TRUE(std::regex_match(statistics.substr(counters + 1),
                                 std::regex("Scanned=1\nInfectedFound=1\nModificationsFound=0\nSuspiciousFound=0\n"
                                            "AdwareFound=0\nDialersFound=0\nJokesFound=0\nRiskwareFound=0\n"
                                            "HacktoolsFound=0\nCured=0\nDeleted=0\nRenamed=0\nMoved=0\nIgnored=0\n"
                                            "ScanSpeed=[0-9]+ Kb/s\nScanTime=[0-9]{2}:[0-9]{2}:[0-9]{2}\n")))
        << statistics;
}

TEST_F(AlertRun, TheDetectionAlertCarriesTheActionThatWasTaken)
{
    zorva::test::WriteAll(program + "\\zorva32.ini", "[Windows]\r\nAlertPath = alerts\r\nInfectedFiles = Delete\r\n");
    const std::string eicar = tree + "\\eicar.com";
    const engine_samples::Bytes bytes = engine_samples::EicarFile();
    zorva::test::WriteAll(eicar, std::string(bytes.begin(), bytes.end()));

    Run("/GO /QU /ST /TM- /TS- \"" + tree + "\"");

    const std::string folder = program + "\\alerts";
    const std::string detection = OnlyAlert(folder, "alr");
    EXPECT_EQ(ValueOf(detection, "Object"), eicar) << detection;
    // Action names the setting and ActionResult names the outcome; under Delete they are "delete"
    // and "deleted".
    EXPECT_EQ(ValueOf(detection, "Action"), "delete") << detection;
    EXPECT_EQ(ValueOf(detection, "ActionResult"), "deleted") << detection;
    EXPECT_EQ(ValueOf(OnlyAlert(folder, "sta"), "Deleted"), "1");
}

}  // namespace
