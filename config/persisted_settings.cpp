// config/persisted_settings.cpp
#include "config/persisted_settings.h"

namespace zorva::config {

SettingsRecord& PersistedSettings()
{
    static SettingsRecord record;
    return record;
}

void PersistRunSettings()
{
    SettingsRecord& record = PersistedSettings();
    record.settings = Settings();
    record.scan = CurrentScanSettings();
}

// The callback runs twice, first on the run's settings and then on the persisted record, so
// anything it does outside its two arguments happens twice.
void ChangeSettings(const std::function<void(ProcessSettings& settings, ZorvaMainSettings& scan)>& change)
{
    change(Settings(), CurrentScanSettings());
    SettingsRecord& record = PersistedSettings();
    change(record.settings, record.scan);
}

}  // namespace zorva::config
