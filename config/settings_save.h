// config/settings_save.h
// When and how the settings are saved: the save-settings command and the
// rules at exit.
// Platform-independent.
#pragma once

#include <functional>

namespace zorva::config {

// What the agent link decides about saving. Both may be empty (no agent).
struct SettingsSaveHooks {
    std::function<bool()> changesAllowed;  // the agent permits configuration changes
    std::function<void()> sendToAgent;     // agent mode: hand the saved INI file to the agent
};

// Both write the persisted record (persisted_settings.h), never the
// command line's options for this run. When the INI file cannot be written,
// it keeps what it held and "<INI path> - Write error" goes to the log and
// into an error box.
//
// The save-settings command: when changes are allowed, writes the update
// settings to the registry, then the INI file, then hands the file to the
// agent. Returns WriteIniFile's result, or -1 when saving is not allowed.
int SaveAllSettings(const SettingsSaveHooks& hooks);

// The save rules at exit. When AutoSaveSettings is on (as read at start-up
// or as set since), or SS asked for saving, or DA advanced the next check,
// and SS- did not forbid it: everything is saved. Otherwise only a changed
// language choice is kept: the INI file is read again into the persisted
// record (the defaults when it cannot be read), and when the file's
// LngFileName differs from the chosen one, the chosen one is put back, the
// update settings are read and written again and the INI file is saved.
void SaveSettingsAtExit(const SettingsSaveHooks& hooks);

}  // namespace zorva::config
