// config/process_settings.cpp
#include "config/process_settings.h"

#include "config/settings_paths.h"
#include "common/path_rules.h"
#include "config/settings_platform.h"
#include "config/update_settings.h"

namespace zorva::config {
namespace {

// BuildDefaultIniPath appends this to the program folder.
constexpr const char kIniFileName[] = "zorva32.ini";
// The %USERPROFILE% reference stays unexpanded in the built default log name.
constexpr const char kLogFolderInProfile[] = "%USERPROFILE%\\Zorvalab\\";
constexpr const char kDefaultMoveFolder[] = "infected.!!!";
constexpr const char kDefaultVirusBase[] = "*.vdb";
constexpr const char kDefaultEnginePath[] = "zorva32.dll";
constexpr const char kDefaultRenameMask[] = "#??";

// The file name with its extension replaced by "log" (".log" appended when it has none).
std::string LogNameFor(const std::string& fileName)
{
    // Uses the last dot, so "app.v2.exe" gives "app.v2.log" and "app" gives "app.log".
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return fileName + ".log";
    return fileName.substr(0, dot + 1) + "log";
}

}  // namespace

// Each accessor returns one function-local static, built on its first call and shared by every
// caller.
ProcessSettings& Settings()
{
    static ProcessSettings settings;
    return settings;
}

SettingsRunState& RunState()
{
    static SettingsRunState state;
    return state;
}

ZorvaMainSettings& CurrentScanSettings()
{
    static ZorvaMainSettings current;
    return current;
}

zvWildStringList& VirusBaseList()
{
    static zvWildStringList list(true);
    return list;
}

zvWildStringList& VirusBaseExpandedList()
{
    static zvWildStringList list(true);
    return list;
}

zvStringList& SlashOptions()
{
    static zvStringList list(false);
    return list;
}

std::string BuildDefaultLogFileName()
{
    const SettingsPaths& paths = Platform().Paths();
    std::string value;
    // Only whether USERPROFILE exists matters; its value is unused because the name keeps the
    // reference. With USERPROFILE set and program "app.exe", the result is
    // "%USERPROFILE%\Zorvalab\app.log".
    if (Platform().GetEnvironment("USERPROFILE", &value))
        return kLogFolderInProfile + LogNameFor(paths.programFileName);
    return paths.programFolder + LogNameFor(paths.programFileName);
}

std::string BuildDefaultIniPath()
{
    return Platform().Paths().programFolder + kIniFileName;
}

std::string BuildDefaultTemporaryFolder()
{
    SettingsPlatform& platform = Platform();
    // TEMP is tried before TMP. A value counts only when it is non-empty and an existing folder;
    // otherwise the folder of the program's own path is used.
    for (const char* name : {"TEMP", "TMP"}) {
        std::string value;
        if (platform.GetEnvironment(name, &value) && !value.empty() && platform.IsFolder(value))
            return value;
    }
    const SettingsPaths& paths = platform.Paths();
    return FolderOfPath(paths.programFolder + paths.programFileName);
}

void ResetSettingsRecord(ProcessSettings& s, ZorvaMainSettings& scan)
{
    // Value-initialisation zeroes every field first, so any field not set below is 0, false or an
    // empty string.
    s = ProcessSettings();
    s.RebootMode = kRebootPrompt;
    s.CheckHOSTSFile = 1;
    SetText(s.RenameFilesTo, kDefaultRenameMask);
    SetText(s.MoveFilesTo, kDefaultMoveFolder);
    SetText(s.MoveFilesToExpanded, kDefaultMoveFolder);
    s.LogToFile = 1;
    s.OverwriteLog = 0;
    s.LogScanned = 0;
    s.LogPacked = 0;
    s.LogArchived = 0;
    // The log name is built once and then copied, so LogFileName starts equal to its default.
    SetText(s.DefaultLogFileName, BuildDefaultLogFileName());
    SetText(s.LogFileName, s.DefaultLogFileName);
    s.LogFormat = kLogAnsi;
    SetText(s.LngFileName, "");
    SetText(s.TempPath, "");
    s.MaxFileSizeToExtract = 0;
    s.ShowProgressBar = 1;
    // ProgressBar is filled byte by byte and terminated after two characters.
    s.ProgressBar[0] = static_cast<char>(176);
    s.ProgressBar[1] = static_cast<char>(178);
    s.ProgressBar[2] = '\0';
    s.ProgressBarColor = 3;
    SetText(s.EnginePath, kDefaultEnginePath);
    SetText(s.EnginePathExpanded, kDefaultEnginePath);
    s.TestMemory = 1;
    s.TestStartup = 1;
    s.AutoSaveSettings = 1;
    s.PromptFloppy = 0;
    s.PlaySounds = 0;
    s.UseDiskForSwap = 1;
    s.UseMaxMemory = 0;
    SetText(s.AlertWav, "alert.wav");
    SetText(s.CuredWav, "cured.wav");
    SetText(s.DeletedWav, "deleted.wav");
    SetText(s.RenamedWav, "renamed.wav");
    SetText(s.MovedWav, "moved.wav");
    SetText(s.FinishWav, "finish.wav");
    SetText(s.ErrorWav, "error.wav");
    SetText(s.UpdateURL, "");
    s.UpdateAllFiles = 0;
    s.UpdateVirusBasesOnly = 0;
    SetText(s.UserName, "");
    SetText(s.Password, "");
    s.ProxyMode = kProxyIE;
    s.ProxyModeObsolete = false;
    SetText(s.ProxyUserName, "");
    SetText(s.ProxyPassword, "");
    SetText(s.OnUpdateRun, "");
    s.UpdateRebootMode = kUpdateRebootPrompt;
    s.ScanFDD = 0;
    s.ScanHDD = 1;
    s.ScanCD = 0;
    s.ScanNet = 0;
    s.LimitLog = 1;
    s.MaxLogSize = 512;
    s.RestoreAccessDate = 0;
    // The all-zero date makes NextCheck.IsSet() false until a value is read.
    s.NextCheck = CheckDate();
    s.WaitAfterScan = 0;
    s.LogStatistics = 1;
    s.MaxCompressionRatio = 0;
    s.CompressionCheckThreshold = 0;
    SetText(s.AlertPath, "");
    s.EnableDeleteArchiveAction = 0;
    s.DisableHotReconfigure = 0;
    s.ShowTrayIcon = 1;
    // Clears every held flag, so none of those optional keys is written back until reading finds
    // it in the INI file.
    s.held = ProcessSettings::HeldInFile();
    // The scan record passed alongside is reset too, so a caller resetting another record gets
    // both halves at their defaults.
    scan.ResetDefaults();
}

// Both lists restart with the single mask "*.vdb". The expanded list holds the same text, because
// the mask has no reference to expand.
void ResetVirusBaseLists()
{
    VirusBaseList().Clear();
    VirusBaseList().AppendString(kDefaultVirusBase);
    VirusBaseExpandedList().Clear();
    VirusBaseExpandedList().AppendString(kDefaultVirusBase);
}

// Resets the process's own pair, then the VirusBase lists, then the updater's registry values; the
// run state is left untouched.
void ResetProcessSettings()
{
    ResetSettingsRecord(Settings(), CurrentScanSettings());
    ResetVirusBaseLists();
    ResetUpdaterRegistryValues();
}

}  // namespace zorva::config
