// config/update_settings.h
// The separate updater keeps its settings in machine-wide registry values
// (HKEY_LOCAL_MACHINE\<RunState().updaterKeyPath>). Where the registry holds
// a setting, its INI buffer holds kObsoleteParameter and the key is left out
// of the INI file; where the registry cannot take them, the INI file keeps them.
// Passwords are stored scrambled; nothing here logs them.
// Platform-independent (the registry is reached through Platform()).
#pragma once

#include <string>

#include "config/process_settings.h"

namespace zorva::config {

// The updater's values as last read from or written to the registry.
struct UpdaterValues {
    std::string UpdateUrl;
    std::string UrlUser;
    std::string UrlPassword;  // plain text here; scrambled in the registry
    std::string UpdateProxy;
    int ProxyMode = 1;  // ProxyModeValue
    std::string ProxyUser;
    std::string ProxyPassword;  // plain text here; scrambled in the registry
};
const UpdaterValues& UpdaterRegistryValues();
// Forgets what was read (ResetProcessSettings calls it).
void ResetUpdaterRegistryValues();

// Opens the key read-only and takes every value it holds (see the header
// comment) into `settings` (the process-wide settings when null); true when
// the key exists.
bool ReadUpdateSettings(ProcessSettings* settings = nullptr);
// Creates the key and writes all eight values from `settings` (the
// process-wide settings when null); true when every value was written. Then
// the six INI buffers hold the marker; when a write failed and the key did
// not exist before, the buffers that held the marker get their values back so
// that the INI file keeps them.
bool WriteUpdateSettings(ProcessSettings* settings = nullptr);

// Storing: the text padded with zero bytes to at least 64 bytes, byte i
// increased by byte (i mod length) of the value's name. An empty text stays
// empty. Reading subtracts the same and cuts at the first zero byte.
std::string ScramblePassword(const std::string& text, const std::string& valueName);
std::string UnscramblePassword(const std::string& stored, const std::string& valueName);

}  // namespace zorva::config
