// config/init_settings.cpp
#include "config/init_settings.h"

#include <cstring>

#include "config/ini_tokenizer.h"
#include "config/invalid_lines.h"
#include "config/persisted_settings.h"
#include "config/process_settings.h"

namespace zorva::config {
namespace {

constexpr const char kNoIniOption[] = "NI";
constexpr const char kIniPathOption[] = "INI:";

// Runs over every stored option in order, so the last of NI and INI:<path> decides; for example
// "/INI:a.ini /NI" keeps the path a.ini but leaves reading off.
void ApplyEarlyOptions()
{
    zvStringList& options = SlashOptions();
    // The cursor is saved and restored so that a caller walking SlashOptions keeps its place.
    zvCursor saved = options.SaveCursor();
    for (const char* option = options.FirstString(); option; option = options.NextString()) {
        if (EqualsIgnoreCase(option, kNoIniOption)) {
            RunState().readIniFile = false;
        } else if (StartsWithIgnoreCase(option, kIniPathOption) && option[std::strlen(kIniPathOption)] != '\0') {
            // Reached only when something follows the prefix; a bare "INI:" is ignored, leaving
            // the path and the reading switch as they were.
            RunState().iniPath = option + std::strlen(kIniPathOption);
            RunState().readIniFile = true;
        }
    }
    options.RestoreCursor(saved);
}

}  // namespace

void InitSettings(int argc, const char* const* argv, const SettingsStartup& startup)
{
    SetSettingsPlatform(startup.platform);
    SlashOptions().Clear();
    InvalidLineList().Clear();
    ResetProcessSettings();
    // Taken right after the reset, so the persisted record starts from the defaults.
    PersistRunSettings();
    RunState().temporaryFolder = BuildDefaultTemporaryFolder();
    RunState().iniPath = BuildDefaultIniPath();
    RunState().readIniFile = true;

    // Index 1 skips argv[0]; an empty argument is not an option and goes to addScanObject when one
    // is set.
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] == '/')
            SlashOptions().AppendString(argument + 1);
        else if (startup.addScanObject)
            startup.addScanObject(argument);
    }
    ApplyEarlyOptions();
}

}  // namespace zorva::config
