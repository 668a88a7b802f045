// tests/config/settings_lifecycle_test.cpp
// The settings as the start-up and exit sequences use them: the registry
// root, creation with the early pass, the reading order, the report of
// invalid lines, the paths the start-up resolves, and saving at close.
#include <string>
#include <vector>

#include "config/app_profile.h"
#include "config/persisted_settings.h"
#include "config/settings_fixture.h"
#include "config/settings_lifecycle.h"
#include "config/update_settings.h"
#include "config/window_layout_values.h"

namespace zorva::config::testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(SettingsTest, RegistryRootIsTheCompanyKeyWithTheProfileNameAndReadableBeforeTheSettings)
{
    // Step 9 comes before the settings exist: the window's values must
    // already come from the installed platform's registry.
    SetSettingsPlatform(nullptr);
    // A different path is set first, so the check below shows that BeginSettingsRegistry replaces
    // it.
    SetApplicationRegistryPath("Software\\Elsewhere");
    // The value is put where the profile will look, before anything has read it.
    platform.PutDword(RegistryRoot::kCurrentUser, "Software\\Tarkelab\\Zorva Scanner\\Settings", "CheckBattery", 0);
    // This call installs the platform as well, since it was uninstalled above and the read below
    // still reaches the fake registry.
    BeginSettingsRegistry(&platform);
    EXPECT_EQ(ApplicationRegistryPath(), "Software\\Tarkelab\\Zorva Scanner");
    WindowLayoutValues values;
    ReadWindowLayoutValues(800, 600, &values);
    EXPECT_EQ(values.CheckBattery, 0);
}

TEST_F(SettingsTest, TheSpineSequenceReadsFileThenRegistryAndReportsWithHiddenPasswords)
{
    platform.PutFile("D:\\conf\\alt.ini",
                     "[Windows]\r\nScanPriority = 9\r\nProxyPassword = a b c\r\nUpdateURL = http://ini\r\n"
                     "AutoSaveSettings = No\r\n");
    // An UpdateUrl in the updater's machine key makes the registry the source of the update
    // values.
    platform.PutString(RegistryRoot::kLocalMachine, RunState().updaterKeyPath, "UpdateUrl", "http://reg");

    BeginSettingsRegistry(&platform);
    std::vector<const char*> argv{"C:\\Zorva\\zorva32w.exe", "/INI:D:\\conf\\alt.ini", "C:\\scan me", "/GO"};
    Strings objects;
    SettingsStartup startup;
    startup.platform = &platform;
    startup.addScanObject = [&objects](const std::string& path) { objects.push_back(path); };
    // Plain arguments go to addScanObject, and slash options are kept in order without their
    // slash.
    CreateSettings(static_cast<int>(argv.size()), argv.data(), startup);
    EXPECT_EQ(objects, Strings{"C:\\scan me"});
    EXPECT_EQ(Elements(SlashOptions()), (Strings{"INI:D:\\conf\\alt.ini", "GO"}));

    StartupSettingsRead read = ReadStartupSettings();
    // An iniResult of 1 means the file was read but held an invalid line; other tests show 0 for a
    // clean file and -1 for no file.
    EXPECT_EQ(read.iniResult, 1);
    EXPECT_TRUE(read.updaterKeyFound);
    EXPECT_EQ(CurrentScanSettings().ScanPriority, 9);
    // UpdateURL keeps the marker value because the registry holds the update settings, even though
    // the file named one.
    EXPECT_STREQ(Settings().UpdateURL, kObsoleteParameter);  // the registry holds it
    // AutoSaveSettings = No in the file clears the start-up auto-save flag.
    EXPECT_FALSE(RunState().autoSaveAtStartup);

    Strings logged;
    // The callback gets one text per invalid line, with the password value masked, and the count
    // of lines is returned.
    EXPECT_EQ(ReportInvalidIniLines([&logged](const std::string& line) { logged.push_back(line); }), 1);
    EXPECT_EQ(logged, Strings{"Invalid line in INI file 3: 'ProxyPassword = <hidden>'. Will restore the default value."});
}

TEST_F(SettingsTest, AgentIniPathReplacesTheEarlyPassPath)
{
    Init({"/INI:D:\\mine.ini"});
    platform.PutFile("E:\\agent\\zorva32.ini", "[Windows]\r\nMaxLogSize = 42\r\n");
    // Called after Init, this switches to agent mode and replaces the /INI path, so the read below
    // uses the file on E:.
    UseAgentIniPath("E:\\agent\\zorva32.ini");
    EXPECT_TRUE(RunState().agentMode);
    EXPECT_EQ(ReadStartupSettings().iniResult, 0);
    EXPECT_EQ(Settings().MaxLogSize, 42);
}

TEST_F(SettingsTest, WithoutAFileTheDefaultsStay)
{
    StartupSettingsRead read = ReadStartupSettings();
    EXPECT_EQ(read.iniResult, -1);
    EXPECT_FALSE(read.updaterKeyFound);
    // With no file every default stays: a ScanPriority of 25 and auto-save on.
    EXPECT_EQ(CurrentScanSettings().ScanPriority, 25);
    EXPECT_TRUE(RunState().autoSaveAtStartup);
    // No invalid line exists, so the callback must never run.
    EXPECT_EQ(ReportInvalidIniLines([](const std::string&) { ADD_FAILURE(); }), 0);
}

// EnginePath and MoveFilesTo as written in the file, the folders that exist,
// and what the start-up gets.
struct PathCase {
    std::string programFolder;
    std::string iniLine;
    std::vector<std::string> existingFolders;
    std::string expectedEngine;
    std::string expectedMoveFolder;
};

class StartupPathTest : public SettingsTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(StartupPathTest, ResolvesAgainstTheProgramFolder)
{
    const PathCase& c = GetParam();
    platform.paths.programFolder = c.programFolder;
    platform.SetEnv("ZV", "D:\\env");
    for (const std::string& folder : c.existingFolders)
        platform.AddFolder(folder);
    // /INI points at the fixture's INI path, which ReadIni fills next.
    Init({"/INI:" + std::string(kIniPath)});
    ReadIni("[Windows]\r\n" + c.iniLine + "\r\n");
    StartupSettingsPaths paths = ResolveStartupPaths();
    EXPECT_EQ(paths.enginePath, c.expectedEngine);
    EXPECT_EQ(paths.moveFolder, c.expectedMoveFolder);
}

// With no lines the engine is zorva32.dll and the move folder is infected.!!!, both in the program
// folder. A folder, whether written with a trailing backslash or met as an existing folder, gains
// the engine's file name; %ZV% is expanded and slashes are turned; a leading backslash takes the
// UNC share of the program folder or the drive C:; and an unknown reference stays verbatim and
// resolves as a relative path.
INSTANTIATE_TEST_SUITE_P(
    Table, StartupPathTest,
    ::testing::Values(
        PathCase{"C:\\Zorva\\", "", {}, "C:\\Zorva\\zorva32.dll", "C:\\Zorva\\infected.!!!"},
        PathCase{"C:\\Zorva\\", "EnginePath = engine\\", {"C:\\Zorva\\engine"}, "C:\\Zorva\\engine\\zorva32.dll",
                 "C:\\Zorva\\infected.!!!"},
        PathCase{"C:\\Zorva\\", "EnginePath = %ZV%/zv.dll\r\nMoveFilesTo = %ZV%\\moved", {},
                 "D:\\env\\zv.dll", "D:\\env\\moved"},
        PathCase{"C:\\Zorva\\", "EnginePath = %ZV%", {"D:\\env"}, "D:\\env\\zorva32.dll", "C:\\Zorva\\infected.!!!"},
        PathCase{"\\\\srv\\share\\dir\\", "EnginePath = \\x\\zorva32.dll\r\nMoveFilesTo = q", {},
                 "\\\\srv\\share\\x\\zorva32.dll", "\\\\srv\\share\\dir\\q"},
        PathCase{"C:\\Zorva\\", "MoveFilesTo = \\\\nas\\quarantine\r\nEnginePath = \\bin\\e.dll", {},
                 "C:\\bin\\e.dll", "\\\\nas\\quarantine"},
        PathCase{"C:\\Zorva\\", "EnginePath = %NOPE%\\e.dll", {}, "C:\\Zorva\\%NOPE%\\e.dll",
                 "C:\\Zorva\\infected.!!!"}));

TEST_F(SettingsTest, SoundsDatabasesAndLogNameComeOutInOrder)
{
    platform.SetEnv("USERPROFILE", "C:\\Users\\me");
    // BASES serves the second VirusBase mask.
    platform.SetEnv("BASES", "E:\\bases");
    Init({});
    ReadIni("[Windows]\r\nAlertWav = a.wav\r\nErrorWav = \"D:\\snd\\err.wav\"\r\n"
            "VirusBase = *.vdb, %BASES%\\*.vdb, \\\\srv\\b\\x.vdb\r\nLogFileName = \"\"\r\n");
    StartupSettingsPaths paths = ResolveStartupPaths();
    // A relative sound name resolves to the program folder, unset sounds fall back to their
    // default names there, and a quoted absolute path is kept.
    EXPECT_EQ(paths.soundFiles[kSoundAlert], "C:\\Zorva\\a.wav");
    EXPECT_EQ(paths.soundFiles[kSoundCured], "C:\\Zorva\\cured.wav");
    EXPECT_EQ(paths.soundFiles[kSoundFinish], "C:\\Zorva\\finish.wav");
    EXPECT_EQ(paths.soundFiles[kSoundError], "D:\\snd\\err.wav");
    // Each mask is resolved on its own, relative, expanded or UNC as the case may be, and the
    // order is kept.
    EXPECT_EQ(paths.virusBaseMasks, (Strings{"C:\\Zorva\\*.vdb", "E:\\bases\\*.vdb", "\\\\srv\\b\\x.vdb"}));
    // An empty LogFileName keeps the built default, unexpanded for the log to expand.
    EXPECT_EQ(paths.logFileName, "%USERPROFILE%\\Zorvalab\\zorva32w.log");
    EXPECT_EQ(paths.defaultLogFileName, paths.logFileName);
}

TEST_F(SettingsTest, SaveOnCloseFollowsTheExitRules)
{
    // The file turns auto-save off and sets ScanPriority to 5.
    platform.PutFile(kIniPath, "[Windows]\r\nAutoSaveSettings = No\r\nScanPriority = 5\r\n");
    ReadStartupSettings();
    // ChangeSettings applies the change to the live settings that a save would write.
    ChangeSettings([](ProcessSettings&, ZorvaMainSettings& scan) { scan.ScanPriority = 30; });
    SettingsSaveHooks hooks;

    SaveSettingsOnClose(hooks);  // AutoSaveSettings is off and nothing asked for saving
    // With no save requested, the file still holds the 5.
    EXPECT_NE(IniText().find("ScanPriority = 5\r\n"), std::string::npos);

    ChangeSettings([](ProcessSettings&, ZorvaMainSettings& scan) { scan.ScanPriority = 30; });
    RunState().saveAtExit = true;  // SS
    SaveSettingsOnClose(hooks);
    EXPECT_NE(IniText().find("ScanPriority = 30\r\n"), std::string::npos);

    ChangeSettings([](ProcessSettings&, ZorvaMainSettings& scan) { scan.ScanPriority = 31; });
    RunState().noSaveAtExit = true;  // SS- wins over SS
    SaveSettingsOnClose(hooks);
    // noSaveAtExit is checked ahead of saveAtExit, so the 31 never reaches the file.
    EXPECT_EQ(IniText().find("ScanPriority = 31\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zorva::config::testing
