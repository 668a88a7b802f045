// config/settings_lifecycle.h
// The calls the start-up and exit sequences make into the settings, in the
// order they make them:
//
//   step 9   BeginSettingsRegistry(platform)     profile root Software\Tarkelab\Zorva Scanner
//   step 11  CreateSettings(argc, argv, startup) defaults, early pass (NI, INI:<path>)
//            UseAgentIniPath(path)               only when the agent link is active
//   step 13  ReadStartupSettings()               INI file, then the updater's registry values
//            (the command line applies its options here)
//   step 16  ReportInvalidIniLines(writeLine)    after the command line
//   step 17  ResolveStartupPaths()               engine, move folder, sounds, databases, log
//   close    SaveSettingsOnClose(hooks)          the save rules at exit
//
// The platform comes in through BeginSettingsRegistry and SettingsStartup, so
// all of it runs natively against a test platform.
// Platform-independent.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/init_settings.h"
#include "config/settings_save.h"

namespace zorva::config {

// Step 9: installs the platform (the window's registry values are read
// before the settings exist) and sets the application's registry root below
// HKEY_CURRENT_USER to Software\Tarkelab\Zorva Scanner; the window reads its
// layout values from its section "Settings" afterwards
// (ReadWindowLayoutValues, window_layout_values.h).
void BeginSettingsRegistry(SettingsPlatform* platform);

// Step 11: installs the platform, sets every setting to its default and runs
// the early pass over the arguments (see InitSettings): "/NI" switches the
// INI file off, "/INI:<path>" names another one; every argument without a
// slash goes to startup.addScanObject. The other slash options wait in
// SlashOptions() for the command-line parser.
void CreateSettings(int argc, const char* const* argv, const SettingsStartup& startup);

// Step 11, agent mode: the agent supplies the INI path. Also marks the run as
// agent mode (RebootMode is then written back only when the file held it).
void UseAgentIniPath(const std::string& path);

struct StartupSettingsRead {
    int iniResult = 0;             // ReadIniFile: -1 no file, else the number of invalid lines
    bool updaterKeyFound = false;  // ReadUpdateSettings: the updater's registry key exists
};

// Step 13: ReadIniFile(null) (the defaults stay when the file cannot be
// read), then ReadUpdateSettings; remembers AutoSaveSettings as read for the
// save rules at exit, and what was read as the persisted record that the
// saves write (persisted_settings.h). The command line is applied after this
// call and changes only the run's settings.
StartupSettingsRead ReadStartupSettings();

// Step 16: one call of `writeLine` per entry of the invalid line list, with
// "Invalid line in INI file <n>: '<line>'. Will restore the default value."
// (the caller adds the empty lines around it). Password lines arrive with
// their value hidden. Returns the number of lines written.
int ReportInvalidIniLines(const std::function<void(const std::string& line)>& writeLine);

// The seven sound settings in the order the sound player numbers them.
enum SoundFile : int { kSoundAlert, kSoundCured, kSoundDeleted, kSoundRenamed, kSoundMoved, kSoundFinish, kSoundError,
                       kSoundFileCount };

// Step 17: what the start-up needs from the settings once they are complete.
// Every path is made absolute by the path rule of the start-up: a path that
// begins with two backslashes or has a drive colon stays; one leading
// backslash puts it on the program's drive or share; anything else is taken
// from the program folder.
struct StartupSettingsPaths {
    std::string enginePath;                     // EnginePath expanded; a folder gets "\zorva32.dll"
    std::string moveFolder;                     // MoveFilesTo expanded
    std::string soundFiles[kSoundFileCount];    // AlertWav ... ErrorWav
    std::vector<std::string> virusBaseMasks;    // VirusBase expanded, each value made absolute
    std::string logFileName;                    // LogFileName as set (may hold %USERPROFILE%; the log expands it)
    std::string defaultLogFileName;             // the built default, the log's fallback
    std::string temporaryFolder;                // TEMP, TMP, the program folder, or TempPath
};
StartupSettingsPaths ResolveStartupPaths();

// Closing the main window: the save rules at exit (settings_save.h), which
// write the persisted record. The command line sets RunState().saveAtExit
// (SS), RunState().noSaveAtExit (SS-) and the check interval sets
// RunState().scanIntervalAdvanced (DA) before this.
void SaveSettingsOnClose(const SettingsSaveHooks& hooks);

}  // namespace zorva::config
