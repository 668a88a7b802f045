// config/init_settings.h
// The start of the settings: InitSettings with the early command-line pass.
// Platform-independent.
#pragma once

#include <functional>
#include <string>

#include "config/settings_platform.h"

namespace zorva::config {

struct SettingsStartup {
    SettingsPlatform* platform = nullptr;  // installed as Platform(); not owned
    // Receives every argument that is not an option (an object to scan), in order.
    std::function<void(const std::string& path)> addScanObject;
};

// Installs the platform, empties the option and invalid-line lists, calls
// ResetProcessSettings (the persisted record takes the defaults too), sets the temporary folder and the INI path to their
// computed defaults, and runs the early command-line pass: each argument after
// argv[0] that begins with `/` is stored without the slash in SlashOptions(),
// every other one goes to `addScanObject`; then, in the order given, "NI" (any
// case) switches reading of the INI file off and "INI:<path>" sets the INI
// path and switches reading on again.
void InitSettings(int argc, const char* const* argv, const SettingsStartup& startup);

// The reading order of the start-up is ReadStartupSettings (settings_lifecycle.h).

}  // namespace zorva::config
