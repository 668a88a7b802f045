// ui/settings_sheet_host.h
// What the settings sheet needs from the rest of the program, and the file
// and folder choosers it opens. The main window gives the sheet a host built
// on its own; tests implement only what they look at (every call has a plain
// default) and choose files without a shell dialog.
// Platform-independent.
#pragma once

#include <string>

#include "common/prompt.h"

namespace zorva::ui {

class SettingsSheetHost {
public:
    virtual ~SettingsSheetHost() = default;

    // The agent link is active: it forbids saving, so the sheet offers no
    // move folder and no cure settings.
    virtual bool AgentActive() const { return false; }
    virtual int Prompt(const PromptBox& box) { return box.defaultAnswer; }
    virtual void OpenHelp() {}
    // "Check battery state" (the main window's CheckBattery value): usable
    // only when the power state can be read and the machine has a battery.
    virtual bool BatteryStateReadable() const { return false; }
    virtual bool CheckBattery() const { return true; }
    virtual void SetCheckBattery(bool /*check*/) {}
    // The General page was stored: the window's values are used from now on.
    virtual void UseWindowSettings() {}
    // The sound settings changed: the files to play are looked up again.
    virtual void ResolveSoundFiles() {}
    // The log settings changed: the log opens anew with them. False when the
    // file cannot be opened (the log has said why).
    virtual bool ReopenLog() { return true; }
    // A failure the program cannot recover from ("Invalid scan mode").
    virtual void ReportInternalError(const std::string& /*message*/) {}
    // The default log file's name (without folder) and its whole path.
    virtual std::string DefaultLogFileName() const { return "zorva32w.log"; }
    virtual std::string DefaultLogPath() const { return "zorva32w.log"; }
};

struct FileChooserRequest {
    std::string title;
    std::string filter;  // "Text (*.x)|*.x|...||"
    std::string initialName;
    std::string defaultExtension;
    bool save = false;  // a name to write (else an existing file to open)
};

class SettingsChoosers {
public:
    virtual ~SettingsChoosers() = default;
    // False when nothing was chosen. `owner` is the window the chooser belongs to.
    virtual bool ChooseFolder(void* owner, const std::string& title, std::string* folder) = 0;
    virtual bool ChooseFile(void* owner, const FileChooserRequest& request, std::string* path) = 0;
};

}  // namespace zorva::ui
