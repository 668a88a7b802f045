// tests/config/init_settings_test.cpp
// Start-up: the computed defaults, the early command-line pass and the
// reading order.
#include <string>
#include <vector>

#include "config/settings_fixture.h"
#include "config/settings_lifecycle.h"
#include "config/update_settings.h"

namespace zorva::config::testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(SettingsTest, SlashArgumentsAreOptionsAndTheRestAreScanObjects)
{
    // The leading slash is stripped, so a lone "/" gives an empty option. Other arguments become
    // scan objects in their order, and "D:\x y" stays one object.
    Init({"/GO", "C:\\data", "/ar-", "D:\\x y", "/"});
    EXPECT_EQ(Elements(SlashOptions()), (Strings{"GO", "ar-", ""}));
    EXPECT_EQ(scanObjects, (Strings{"C:\\data", "D:\\x y"}));
}

struct EarlyPassCase {
    std::vector<std::string> arguments;
    bool readIniFile;
    std::string iniPath;
};

class EarlyPassTest : public SettingsTest, public ::testing::WithParamInterface<EarlyPassCase> {};

TEST_P(EarlyPassTest, ActsOnNiAndIniPathInTheOrderGiven)
{
    Init(GetParam().arguments);
    EXPECT_EQ(RunState().readIniFile, GetParam().readIniFile);
    EXPECT_EQ(RunState().iniPath, GetParam().iniPath);
}

// /NI matches in any case but only as a whole argument, so /NIX is not it. /INI: sets the path and
// turns reading back on, and the later argument wins. An empty /INI: keeps the default path. NI
// without a slash is no option.
INSTANTIATE_TEST_SUITE_P(
    Table, EarlyPassTest,
    ::testing::Values(EarlyPassCase{{}, true, "C:\\Zorva\\zorva32.ini"},
                      EarlyPassCase{{"/NI"}, false, "C:\\Zorva\\zorva32.ini"},
                      EarlyPassCase{{"/ni"}, false, "C:\\Zorva\\zorva32.ini"},
                      EarlyPassCase{{"/NIX"}, true, "C:\\Zorva\\zorva32.ini"},
                      EarlyPassCase{{"/INI:D:\\my.ini"}, true, "D:\\my.ini"},
                      EarlyPassCase{{"/NI", "/ini:D:\\my.ini"}, true, "D:\\my.ini"},
                      EarlyPassCase{{"/INI:D:\\my.ini", "/NI"}, false, "D:\\my.ini"},
                      EarlyPassCase{{"/INI:"}, true, "C:\\Zorva\\zorva32.ini"},
                      EarlyPassCase{{"NI"}, true, "C:\\Zorva\\zorva32.ini"}));

TEST_F(SettingsTest, NoIniOptionKeepsTheFileUnread)
{
    platform.PutFile(kIniPath, "[Windows]\r\nScanPriority = 5\r\n");
    Init({"/NI"});
    // With /NI the file is not read: the result is 0 and ScanPriority keeps its default of 25
    // instead of the file's 5.
    EXPECT_EQ(ReadStartupSettings().iniResult, 0);
    EXPECT_EQ(CurrentScanSettings().ScanPriority, 25);
}

TEST_F(SettingsTest, DefaultLogFileNameLivesInTheProfileWhenThereIsOne)
{
    // Without USERPROFILE the log lives in the program folder.
    EXPECT_STREQ(Settings().LogFileName, "C:\\Zorva\\zorva32w.log");
    platform.SetEnv("USERPROFILE", "C:\\Users\\me");
    Init({});
    // With USERPROFILE set, the name keeps the unexpanded %USERPROFILE% form and a Zorvalab
    // folder.
    EXPECT_STREQ(Settings().LogFileName, "%USERPROFILE%\\Zorvalab\\zorva32w.log");
    EXPECT_STREQ(Settings().DefaultLogFileName, "%USERPROFILE%\\Zorvalab\\zorva32w.log");
    platform.paths.programFileName = "scanner";
    Init({});
    // The log file's base name follows the program file name.
    EXPECT_STREQ(Settings().LogFileName, "%USERPROFILE%\\Zorvalab\\scanner.log");
}

struct TempCase {
    const char* temp;  // null: not set
    const char* tmp;
    std::string expected;
};

class TemporaryFolderTest : public SettingsTest, public ::testing::WithParamInterface<TempCase> {};

// TEMP is taken before TMP, and each only if it names a folder on the fake platform. Otherwise the
// program folder is used.
TEST_P(TemporaryFolderTest, TakesTheFirstVariableThatNamesAFolder)
{
    platform.AddFolder("D:\\");
    platform.AddFolder("D:\\temp");
    platform.AddFolder("D:\\tmp");
    if (GetParam().temp)
        platform.SetEnv("TEMP", GetParam().temp);
    if (GetParam().tmp)
        platform.SetEnv("TMP", GetParam().tmp);
    Init({});
    EXPECT_EQ(RunState().temporaryFolder, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TemporaryFolderTest,
                         ::testing::Values(TempCase{"D:\\temp", "D:\\tmp", "D:\\temp"},
                                           TempCase{"D:\\gone", "D:\\tmp", "D:\\tmp"},
                                           TempCase{nullptr, "D:\\tmp", "D:\\tmp"},
                                           TempCase{"D:\\gone", "D:\\also-gone", "C:\\Zorva"},
                                           TempCase{nullptr, nullptr, "C:\\Zorva"}));

TEST_F(SettingsTest, TemporaryFolderIsEmptyWithoutAProgramFolder)
{
    platform.paths.programFolder = "";
    Init({});
    // With no program folder there is no fallback, so the result is empty.
    EXPECT_EQ(RunState().temporaryFolder, "");
}

TEST_F(SettingsTest, ProcessDefaults)
{
    const ProcessSettings& s = Settings();
    EXPECT_EQ(s.RebootMode, kRebootPrompt);
    EXPECT_STREQ(s.RenameFilesTo, "#??");
    EXPECT_STREQ(s.MoveFilesTo, "infected.!!!");
    EXPECT_EQ(Elements(VirusBaseList()), Strings{"*.vdb"});
    EXPECT_EQ(s.LogFormat, kLogAnsi);
    EXPECT_STREQ(s.EnginePath, "zorva32.dll");
    EXPECT_EQ(s.ProgressBarColor, 3);
    // The two progress bar characters are compared as unsigned bytes.
    EXPECT_EQ(static_cast<unsigned char>(s.ProgressBar[0]), 176);
    EXPECT_EQ(static_cast<unsigned char>(s.ProgressBar[1]), 178);
    EXPECT_EQ(s.ProxyMode, kProxyIE);
    EXPECT_EQ(s.ScanHDD, 1);
    EXPECT_EQ(s.ScanFDD + s.ScanCD + s.ScanNet, 0);
    EXPECT_EQ(s.MaxLogSize, 512);
    EXPECT_EQ(s.UseMaxMemory, 0u);
    EXPECT_FALSE(s.NextCheck.IsSet());
    EXPECT_STREQ(s.ErrorWav, "error.wav");
    EXPECT_EQ(s.TestMemory + s.TestStartup + s.AutoSaveSettings + s.LimitLog + s.LogStatistics + s.ShowTrayIcon, 6);
    EXPECT_EQ(s.PromptFloppy + s.PlaySounds + s.OverwriteLog + s.LogScanned, 0);
}

TEST_F(SettingsTest, ResetProcessSettingsUndoesEveryChangeButKeepsTheRunState)
{
    ReadIni("[Windows]\r\nMaxLogSize = 3\r\nFilesTypes = ONE\r\nVirusBase = x.vdb\r\nEnginePath = e.dll\r\n");
    RunState().iniPath = "D:\\other.ini";
    ResetProcessSettings();
    EXPECT_EQ(Settings().MaxLogSize, 512);
    EXPECT_EQ(CurrentScanSettings().FilesTypes.Count(), kDefaultFileTypeCount);
    EXPECT_EQ(Elements(VirusBaseList()), Strings{"*.vdb"});
    // The held flag is cleared too, so a following save leaves EnginePath out again.
    EXPECT_FALSE(Settings().held.EnginePath);
    // The run state, such as the INI path, survives the reset.
    EXPECT_EQ(RunState().iniPath, "D:\\other.ini");
}

TEST_F(SettingsTest, StartupReadsTheIniFileThenTheUpdaterValues)
{
    platform.PutFile(kIniPath, "[Windows]\r\nUpdateURL = http://ini\r\nAutoSaveSettings = No\r\nBad\r\n");
    platform.PutString(RegistryRoot::kLocalMachine, RunState().updaterKeyPath, "UpdateUrl", "http://reg");
    StartupSettingsRead read = ReadStartupSettings();
    EXPECT_EQ(read.iniResult, 1);
    EXPECT_TRUE(read.updaterKeyFound);
    // The INI's UpdateURL gives way to kObsoleteParameter, while the updater's registry value is
    // kept separately.
    EXPECT_STREQ(Settings().UpdateURL, kObsoleteParameter);
    EXPECT_EQ(UpdaterRegistryValues().UpdateUrl, "http://reg");
    // AutoSaveSettings = No from the file clears the start-up auto-save flag.
    EXPECT_FALSE(RunState().autoSaveAtStartup);
}

}  // namespace
}  // namespace zorva::config::testing
