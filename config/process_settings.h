// config/process_settings.h
// The process-wide settings: one instance for the whole program, set at
// start-up from the defaults, the INI file, the updater's registry values and
// the command line, and changed later by the settings pages. Every field is
// named by its INI key. Text values live in fixed buffers (SetText cuts them).
// Platform-independent.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "config/main_settings.h"
#include "config/settings_limits.h"
#include "util/lists/zv_list.h"
#include "util/lists/zv_string_list.h"
#include "util/lists/zv_wild_string_list.h"

namespace zorva::config {

// RebootMode: what to do when actions need a restart.
enum RebootModeValue : int { kRebootNever = 0, kRebootPrompt = 1, kRebootNoPrompt = 2 };
// ProxyMode of the updater.
enum ProxyModeValue : int { kProxyDirect = 0, kProxyIE = 1, kProxyUser = 2 };
// LogFormat: the code page of the log text.
enum LogFormatValue : int { kLogOem = 0, kLogAnsi = 1 };
// UpdateRebootMode of the updater.
enum UpdateRebootModeValue : int {
    kUpdateRebootPrompt = 0,
    kUpdateRebootNoPrompt = 1,
    kUpdateRebootForce = 2,
    kUpdateRebootDisable = 3,
};

// The text an INI buffer of the update settings holds while the updater's
// registry values hold the setting; its key then disappears from the INI file.
constexpr const char kObsoleteParameter[] = "<obsolete parameter>";

// Copies at most N-1 characters and always terminates.
template <size_t N>
void SetText(char (&buffer)[N], const char* text)
{
    size_t length = std::strlen(text);
    if (length > N - 1)
        length = N - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}
template <size_t N>
void SetText(char (&buffer)[N], const std::string& text)
{
    SetText(buffer, text.c_str());
}

// NextCheck: month-day-year; all zero when not set.
struct CheckDate {
    int month = 0;
    int day = 0;
    int year = 0;
    bool IsSet() const { return year != 0; }
};

struct ProcessSettings {
    int RebootMode;
    int CheckHOSTSFile;
    char RenameFilesTo[kMaxRenameMask + 1];
    char MoveFilesTo[kTextBufferSize];          // as written
    char MoveFilesToExpanded[kTextBufferSize];  // %NAME% references expanded
    int LogToFile;
    int OverwriteLog;
    int LogScanned;
    int LogPacked;
    int LogArchived;
    char LogFileName[kTextBufferSize];
    int LogFormat;
    char LngFileName[kTextBufferSize];
    char TempPath[kTextBufferSize];          // as written; see TemporaryFolder
    uint32_t MaxFileSizeToExtract;           // bytes; 0 = not set
    int ShowProgressBar;
    char ProgressBar[kProgressBarLength + 1];
    int ProgressBarColor;
    char EnginePath[kTextBufferSize];          // as written
    char EnginePathExpanded[kTextBufferSize];  // %NAME% references expanded
    int TestMemory;
    int TestStartup;
    int AutoSaveSettings;
    int PromptFloppy;
    int PlaySounds;
    int UseDiskForSwap;
    uint32_t UseMaxMemory;  // bytes; 0 = not set
    char AlertWav[kTextBufferSize];
    char CuredWav[kTextBufferSize];
    char DeletedWav[kTextBufferSize];
    char RenamedWav[kTextBufferSize];
    char MovedWav[kTextBufferSize];
    char FinishWav[kTextBufferSize];
    char ErrorWav[kTextBufferSize];
    char UpdateURL[kTextBufferSize];
    int UpdateAllFiles;
    int UpdateVirusBasesOnly;
    char UserName[kTextBufferSize];
    char Password[kTextBufferSize];
    int ProxyMode;
    bool ProxyModeObsolete;  // ProxyMode's kObsoleteParameter: the updater's registry holds it
    char ProxyUserName[kMaxProxyText + 1];
    char ProxyPassword[kMaxProxyText + 1];
    char OnUpdateRun[kTextBufferSize];
    int UpdateRebootMode;
    int ScanFDD;
    int ScanHDD;
    int ScanCD;
    int ScanNet;
    int LimitLog;
    int MaxLogSize;
    int RestoreAccessDate;
    CheckDate NextCheck;
    int WaitAfterScan;
    int LogStatistics;
    int MaxCompressionRatio;        // 0 = not set
    int CompressionCheckThreshold;  // 0 = not set
    char AlertPath[kTextBufferSize];
    int EnableDeleteArchiveAction;
    int DisableHotReconfigure;
    int ShowTrayIcon;

    // Keys written back only when the INI file held them.
    struct HeldInFile {
        bool RebootMode = false;  // matters in agent mode only
        bool TempPath = false;
        bool EnginePath = false;
        bool AlertPath = false;
        bool ShowTrayIcon = false;
    } held;

    // The built default of LogFileName (unexpanded), also the log's fallback.
    char DefaultLogFileName[kTextBufferSize];
};

// Run state that decides how the settings are read and saved. InitSettings
// sets the INI path and the reading switch; the command line and the agent
// link set the rest.
struct SettingsRunState {
    std::string iniPath;              // program folder + "zorva32.ini", or INI:<path>
    bool readIniFile = true;          // false under NI
    std::string temporaryFolder;      // see InitSettings; TempPath replaces it
    bool agentMode = false;           // the agent link is active
    bool nextCheckInForce = false;    // DA: NextCheck is used and written
    bool scanIntervalAdvanced = false;  // DA advanced NextCheck: save at exit
    bool saveAtExit = false;          // SS
    bool noSaveAtExit = false;        // SS-
    bool autoSaveAtStartup = false;   // AutoSaveSettings as read at start-up
    // Where the updater keeps its machine-wide values (HKEY_LOCAL_MACHINE).
    std::string updaterKeyPath = "Software\\Tarkelab\\ZorvaUpdate\\Settings";
};

// The process-wide objects. They exist from program load; InitSettings gives
// them their start-up values.
ProcessSettings& Settings();
SettingsRunState& RunState();
ZorvaMainSettings& CurrentScanSettings();
zvWildStringList& VirusBaseList();          // VirusBase as written (synchronised)
zvWildStringList& VirusBaseExpandedList();  // VirusBase expanded (synchronised)
zvStringList& SlashOptions();               // command-line options without their slash, in order

// Sets every process-wide setting, and the current scan settings, to its
// default, and builds the default log file name. Leaves the run state alone.
void ResetProcessSettings();
// The parts of it: one record of settings to the defaults (the process's own
// or another), and the VirusBase lists.
void ResetSettingsRecord(ProcessSettings& settings, ZorvaMainSettings& scan);
void ResetVirusBaseLists();

// The computed defaults.
std::string BuildDefaultLogFileName();
std::string BuildDefaultIniPath();
std::string BuildDefaultTemporaryFolder();

}  // namespace zorva::config
