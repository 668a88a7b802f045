// config/persisted_settings.h
// What a save writes, kept apart from what the run uses.
//
// The run's settings (Settings(), CurrentScanSettings()) are the INI file's
// and the registry's values with the command-line options over them. The
// persisted record holds the same values without those options: the INI file
// and the updater's registry values as read at start-up, plus the changes the
// user makes for good (the settings pages). The saves write only the
// persisted record, so an option such as /CU or /TS- lasts one run.
// Platform-independent.
#pragma once

#include <functional>

#include "config/main_settings.h"
#include "config/process_settings.h"

namespace zorva::config {

struct SettingsRecord {
    ProcessSettings settings;
    ZorvaMainSettings scan;
};

// The record the saves write (settings_save.h).
SettingsRecord& PersistedSettings();

// Copies the run's settings into the persisted record: at start-up, once the
// INI file and the registry were read and before the command line is applied.
void PersistRunSettings();

// A change that outlives the run (a settings page, the check date that DA
// moves on): made to the run's settings and to the persisted record alike.
void ChangeSettings(const std::function<void(ProcessSettings& settings, ZorvaMainSettings& scan)>& change);

}  // namespace zorva::config
