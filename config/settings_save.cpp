// config/settings_save.cpp
#include "config/settings_save.h"

#include <cstring>
#include <string>

#include "config/ini_file.h"
#include "config/persisted_settings.h"
#include "config/process_settings.h"
#include "config/update_settings.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "common/report_sink.h"

namespace zorva::config {
namespace {

// An empty changesAllowed hook (no agent) counts as permission; otherwise the hook decides.
bool ChangesAllowed(const SettingsSaveHooks& hooks)
{
    return !hooks.changesAllowed || hooks.changesAllowed();
}

// The registry is written before the INI file. When WriteUpdateSettings succeeds it puts
// kObsoleteParameter into the INI buffers of the values the registry now holds, and WriteIniFile
// then writes those buffers.
int WriteEverything(const SettingsSaveHooks& hooks)
{
    SettingsRecord& saved = PersistedSettings();
    WriteUpdateSettings(&saved.settings);
    int result = WriteIniFile(&saved.scan, &saved.settings);
    if (result != 0) {
        // The file still holds what it held; the user has to know that the
        // settings were not kept.
        const std::string text = RunState().iniPath + " - " + i18n::Message(i18n::kMsgWriteError);
        Reports().LogText(text + "\n");
        Reports().ShowBox(text, BoxKind::kError);
    }
    // The agent hook runs even when WriteIniFile failed, so the agent receives the file as it
    // stands on disk.
    if (hooks.sendToAgent)
        hooks.sendToAgent();
    return result;
}

}  // namespace

int SaveAllSettings(const SettingsSaveHooks& hooks)
{
    if (!ChangesAllowed(hooks))
        return -1;
    return WriteEverything(hooks);
}

void SaveSettingsAtExit(const SettingsSaveHooks& hooks)
{
    if (!ChangesAllowed(hooks))
        return;
    const SettingsRunState& run = RunState();
    SettingsRecord& saved = PersistedSettings();
    // Any one of these four flags is enough to save everything; noSaveAtExit overrides all of
    // them.
    bool saveAll = saved.settings.AutoSaveSettings || run.autoSaveAtStartup || run.saveAtExit ||
                   run.scanIntervalAdvanced;
    if (saveAll && !run.noSaveAtExit) {
        WriteEverything(hooks);
        return;
    }
    // The language chosen during this run is copied before ReadIniFile replaces the record with
    // the file's contents.
    std::string chosenLanguage = saved.settings.LngFileName;
    // A result of -1 means the file could not be read, so the record falls back to its defaults.
    if (ReadIniFile(&saved.scan, &saved.settings) == -1) {
        ResetSettingsRecord(saved.settings, saved.scan);
        ResetVirusBaseLists();
    }
    // When the file already names the chosen language, nothing is written.
    if (chosenLanguage == saved.settings.LngFileName)
        return;
    SetText(saved.settings.LngFileName, chosenLanguage);
    // Reading the registry again puts the marker back into the buffers whose values the registry
    // holds. Without that, any buffer the re-read left unmarked would overwrite the registry's
    // value in WriteEverything.
    ReadUpdateSettings(&saved.settings);
    WriteEverything(hooks);
}

}  // namespace zorva::config
