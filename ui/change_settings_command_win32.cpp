// ui/change_settings_command_win32.cpp
#include "ui/change_settings_command_win32.h"

#include "common/internal_error.h"
#include "common/path_rules.h"
#include "config/process_settings.h"
#include "config/settings_paths.h"
#include "ui/settings_sheet_win32.h"
#include "ui/shell_choosers_win32.h"

namespace zorva::ui {
namespace {

// The sheet's host on the main window's.
class MainWindowSheetHost final : public SettingsSheetHost {
public:
    // Forwards most requests to the main window's host. The battery flag and the "use settings"
    // flag are kept in the shared window layout values.
    MainWindowSheetHost(MainWindowHost& host, config::WindowLayoutValues& layout) : host_(host), layout_(layout) {}

    bool AgentActive() const override { return host_.AgentActive(); }
    int Prompt(const PromptBox& box) override { return host_.Prompt(box); }
    void OpenHelp() override { host_.OpenHelp(); }
    bool BatteryStateReadable() const override
    {
        SYSTEM_POWER_STATUS power{};
        constexpr BYTE kNoSystemBattery = 128;
        constexpr BYTE kUnknownState = 255;
        // A BatteryFlag of 255 (unknown) or one with bit 128 set (no system battery) makes the
        // battery state count as unreadable, as does a failed call.
        return GetSystemPowerStatus(&power) != FALSE && power.BatteryFlag != kUnknownState &&
               (power.BatteryFlag & kNoSystemBattery) == 0;
    }
    bool CheckBattery() const override { return layout_.CheckBattery != 0; }
    void SetCheckBattery(bool check) override { layout_.CheckBattery = check ? 1 : 0; }
    void ResolveSoundFiles() override { host_.ResolveSoundFiles(); }
    void UseWindowSettings() override { layout_.UseSettings = 1; }
    bool ReopenLog() override { return host_.ApplyLogSettings(); }
    void ReportInternalError(const std::string& message) override { ZORVA_INTERNAL_ERROR(message, 0); }
    std::string DefaultLogFileName() const override
    {
        // Returns only the file name of the default log path, without expanding it.
        return std::string(FileNameOf(config::Settings().DefaultLogFileName));
    }
    // Returns the full default path with its environment references expanded.
    std::string DefaultLogPath() const override { return config::ExpandEnvRefs(config::Settings().DefaultLogFileName); }

private:
    MainWindowHost& host_;
    config::WindowLayoutValues& layout_;
};

}  // namespace

void RunChangeSettingsCommand(HWND owner, MainWindowHost& host, config::WindowLayoutValues& layout)
{
    // If another job holds the lock, the command does nothing and no sheet opens.
    if (!host.TryLockJob())
        return;
    // The host and the choosers are declared before the sheet, so they outlive it.
    MainWindowSheetHost sheetHost(host, layout);
    ShellChoosers choosers;
    CZorvaPropertySheet sheet(sheetHost, choosers);
    sheet.Run(owner);
    // The lock is released only after the sheet's Run returns.
    host.UnlockJob();
}

}  // namespace zorva::ui
