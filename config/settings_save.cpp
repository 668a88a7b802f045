// config/settings_save.cpp
#include "config/settings_save.h"

#include <cstring>
#include <string>

#include "config/ini_file.h"
#include "config/process_settings.h"
#include "config/update_settings.h"

namespace zorva::config {
namespace {

bool ChangesAllowed(const SettingsSaveHooks& hooks)
{
    return !hooks.changesAllowed || hooks.changesAllowed();
}

int WriteEverything(const SettingsSaveHooks& hooks)
{
    WriteUpdateSettings();
    int result = WriteIniFile(nullptr);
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
    bool saveAll = Settings().AutoSaveSettings || run.autoSaveAtStartup || run.saveAtExit || run.scanIntervalAdvanced;
    if (saveAll && !run.noSaveAtExit) {
        WriteEverything(hooks);
        return;
    }
    std::string chosenLanguage = Settings().LngFileName;
    if (ReadIniFile(nullptr) == -1)
        ResetProcessSettings();
    if (chosenLanguage == Settings().LngFileName)
        return;
    SetText(Settings().LngFileName, chosenLanguage);
    ReadUpdateSettings();
    WriteEverything(hooks);
}

}  // namespace zorva::config
