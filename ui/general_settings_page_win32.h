// ui/general_settings_page_win32.h
// CCommonPropertyPage: page "General" of the settings sheet: the save at
// exit, the battery check, the scan priority and the sound of each event.
#pragma once

#include <array>
#include <string>

#include "config/settings_lifecycle.h"
#include "ui/settings_page_win32.h"

namespace zorva::ui {

class CCommonPropertyPage final : public CSettingsPage {
public:
    explicit CCommonPropertyPage(SettingsPageContext& context);
    bool Store() override;
    void AfterApply(const std::vector<std::string>& changedKeys) override;

protected:
    void Load() override;
    bool OnCommand(int control, int code) override;
    bool OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) override;

private:
    int SelectedEvent() const;
    void ShowEventFile();
    void KeepEventFile();
    void EnableSounds();
    void OnBrowse();

    std::array<std::string, config::kSoundFileCount> sounds_;
    bool checkBattery_ = true;
};

}  // namespace zorva::ui
