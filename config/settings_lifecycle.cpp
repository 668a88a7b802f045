// config/settings_lifecycle.cpp
#include "config/settings_lifecycle.h"

#include "config/app_profile.h"
#include "config/ini_file.h"
#include "config/invalid_lines.h"
#include "config/persisted_settings.h"
#include "config/process_settings.h"
#include "config/settings_paths.h"
#include "config/settings_platform.h"
#include "config/update_settings.h"

namespace zorva::config {
namespace {

// Appended to EnginePath when it names a folder.
constexpr const char kEngineFileName[] = "zorva32.dll";

std::string ResolveFromProgram(const char* setting)
{
    // References are expanded before the path is made absolute, so a reference whose value begins
    // with a drive, such as "C:\...", keeps that path as it is rather than putting it under the
    // program folder. An unknown reference stays in the text as written.
    return MakeAbsoluteToProgram(ExpandEnvRefs(setting));
}

}  // namespace

void BeginSettingsRegistry(SettingsPlatform* platform)
{
    SetSettingsPlatform(platform);
    SetApplicationRegistryRoot(kRegistryCompany);
}

void CreateSettings(int argc, const char* const* argv, const SettingsStartup& startup)
{
    InitSettings(argc, argv, startup);
}

void UseAgentIniPath(const std::string& path)
{
    // Agent mode is set even for an empty path; iniPath then keeps the value the early pass left
    // in it.
    RunState().agentMode = true;
    if (!path.empty())
        RunState().iniPath = path;
}

StartupSettingsRead ReadStartupSettings()
{
    StartupSettingsRead result;
    result.iniResult = ReadIniFile(nullptr);
    result.updaterKeyFound = ReadUpdateSettings();
    // This is taken from the INI value before the command line runs, so the save rules at exit see
    // the file's setting and not an override.
    RunState().autoSaveAtStartup = Settings().AutoSaveSettings != 0;
    // What the saves write; the command line changes only the run's copy.
    PersistRunSettings();
    return result;
}

int ReportInvalidIniLines(const std::function<void(const std::string& line)>& writeLine)
{
    int written = 0;
    // The callback counts as it writes, so the result equals the number of entries visited.
    ForEachInvalidLine([&](const InvalidLine& line) {
        writeLine(FormatInvalidLineReport(line));
        ++written;
    });
    return written;
}

StartupSettingsPaths ResolveStartupPaths()
{
    const ProcessSettings& s = Settings();
    StartupSettingsPaths paths;

    paths.enginePath = ResolveFromProgram(s.EnginePathExpanded);
    // For a folder such as C:\Zorva the path becomes C:\Zorva\zorva32.dll. A name that already
    // ends in a backslash gets no second one, and the empty check keeps back() away from an empty
    // string.
    if (Platform().IsFolder(paths.enginePath)) {
        if (paths.enginePath.empty() || paths.enginePath.back() != '\\')
            paths.enginePath += '\\';
        paths.enginePath += kEngineFileName;
    }
    paths.moveFolder = ResolveFromProgram(s.MoveFilesToExpanded);

    const char* const sounds[kSoundFileCount] = {s.AlertWav, s.CuredWav, s.DeletedWav, s.RenamedWav,
                                                 s.MovedWav, s.FinishWav, s.ErrorWav};
    for (int i = 0; i < kSoundFileCount; ++i)
        paths.soundFiles[i] = ResolveFromProgram(sounds[i]);

    zvWildStringList& masks = VirusBaseExpandedList();
    // The list's cursor is saved and restored, so this walk leaves the shared list at the position
    // any other reader left it.
    zvCursor saved = masks.SaveCursor();
    for (const char* mask = masks.FirstString(); mask; mask = masks.NextString())
        paths.virusBaseMasks.push_back(MakeAbsoluteToProgram(mask));
    masks.RestoreCursor(saved);

    // These are copied unresolved; only the log expands references in LogFileName.
    paths.logFileName = s.LogFileName;
    paths.defaultLogFileName = s.DefaultLogFileName;
    paths.temporaryFolder = RunState().temporaryFolder;
    return paths;
}

void SaveSettingsOnClose(const SettingsSaveHooks& hooks)
{
    SaveSettingsAtExit(hooks);
}

}  // namespace zorva::config
