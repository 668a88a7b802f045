// config/application_settings.cpp
#include "config/application_settings.h"

#include <cstring>

#include "config/process_settings.h"

namespace zorva::config {

// The snapshot starts from the process-wide settings. The embedded Main record is reset to its
// defaults; it is not copied from the current scan record.
ZorvaApplicationSettings::ZorvaApplicationSettings()
{
    LoadFromGlobals();
}

// Main and the other members are first built by default, and then AssignFrom overwrites every
// field it lists with the values from `other`.
ZorvaApplicationSettings::ZorvaApplicationSettings(const ZorvaApplicationSettings& other)
{
    AssignFrom(other);
}

ZorvaApplicationSettings::ZorvaApplicationSettings(const ZorvaMainSettings& main)
{
    // The order matters here. LoadFromGlobals resets Main to its defaults, so the copy of `main`
    // has to come after it, or the defaults would overwrite it.
    LoadFromGlobals();
    Main.AssignFrom(main);
}

ZorvaApplicationSettings& ZorvaApplicationSettings::operator=(const ZorvaApplicationSettings& other)
{
    if (&other != this)
        AssignFrom(other);
    return *this;
}

ZorvaApplicationSettings::~ZorvaApplicationSettings() = default;

void ZorvaApplicationSettings::AssignFrom(const ZorvaApplicationSettings& other)
{
    if (&other == this)
        return;
    Main.AssignFrom(other.Main);
    // Each memcpy copies the whole array, including any bytes after the terminator. Both objects
    // have the same array sizes: 262 bytes for the two paths and 4 bytes for RenameFilesTo.
    std::memcpy(LogFileName, other.LogFileName, sizeof LogFileName);
    std::memcpy(MoveFilesTo, other.MoveFilesTo, sizeof MoveFilesTo);
    std::memcpy(RenameFilesTo, other.RenameFilesTo, sizeof RenameFilesTo);
    TestMemory = other.TestMemory;
    TestStartup = other.TestStartup;
    PromptFloppy = other.PromptFloppy;
    LogScanned = other.LogScanned;
    LogPacked = other.LogPacked;
    LogArchived = other.LogArchived;
    LogToFile = other.LogToFile;
    OverwriteLog = other.OverwriteLog;
    MaxLogSize = other.MaxLogSize;
    LimitLog = other.LimitLog;
    LogFormat = other.LogFormat;
    AutoSaveSettings = other.AutoSaveSettings;
}

void ZorvaApplicationSettings::AssignTo(ZorvaApplicationSettings& other) const
{
    // AssignTo calls the target's virtual AssignFrom, so when the target is a derived class, its
    // override decides what gets copied.
    other.AssignFrom(*this);
}

void ZorvaApplicationSettings::LoadFromGlobals()
{
    const ProcessSettings& s = Settings();
    // Only the fields other than Main are read from `s`. Main always comes back at its defaults,
    // whatever the current scan settings hold.
    Main.ResetDefaults();
    TestMemory = s.TestMemory;
    TestStartup = s.TestStartup;
    PromptFloppy = s.PromptFloppy;
    SetText(LogFileName, s.LogFileName);
    SetText(MoveFilesTo, s.MoveFilesTo);
    SetText(RenameFilesTo, s.RenameFilesTo);
    LogScanned = s.LogScanned;
    LogPacked = s.LogPacked;
    LogArchived = s.LogArchived;
    LogToFile = s.LogToFile;
    OverwriteLog = s.OverwriteLog;
    MaxLogSize = s.MaxLogSize;
    LimitLog = s.LimitLog;
    LogFormat = s.LogFormat;
    AutoSaveSettings = s.AutoSaveSettings;
}

}  // namespace zorva::config
