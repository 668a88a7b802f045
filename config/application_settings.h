// config/application_settings.h
// ZorvaApplicationSettings: the snapshot of settings that the settings pages
// edit and then apply: the scan settings record plus the log, move and
// rename options.
// Platform-independent.
#pragma once

#include "config/main_settings.h"

namespace zorva::config {

class ZorvaApplicationSettings {
public:
    ZorvaApplicationSettings();  // LoadFromGlobals
    ZorvaApplicationSettings(const ZorvaApplicationSettings& other);
    // LoadFromGlobals, then a copy of `main` in the embedded record.
    explicit ZorvaApplicationSettings(const ZorvaMainSettings& main);
    ZorvaApplicationSettings& operator=(const ZorvaApplicationSettings& other);
    virtual ~ZorvaApplicationSettings();

    // Copy the embedded record (as ZorvaMainSettings::AssignFrom does), the
    // three strings, the three ints and the nine ints.
    virtual void AssignFrom(const ZorvaApplicationSettings& other);
    virtual void AssignTo(ZorvaApplicationSettings& other) const;
    // Resets the embedded record to its defaults and takes every other field
    // from the process-wide settings.
    virtual void LoadFromGlobals();

    ZorvaMainSettings Main;
    int TestMemory;
    int TestStartup;
    int PromptFloppy;
    char LogFileName[262];
    char MoveFilesTo[262];
    char RenameFilesTo[4];
    int LogScanned;
    int LogPacked;
    int LogArchived;
    int LogToFile;
    int OverwriteLog;
    int MaxLogSize;
    int LimitLog;
    int LogFormat;  // 1 ANSI, 0 OEM
    int AutoSaveSettings;
};

}  // namespace zorva::config
