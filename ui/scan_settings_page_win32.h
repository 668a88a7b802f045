// ui/scan_settings_page_win32.h
// CScanPropertyPage: page "Scanning" of the settings sheet: heuristic
// analysis, the excluded paths and the excluded files (each a field with a
// chooser, a sorted list, Add and Remove). The hidden check boxes keep
// their settings as they were.
#pragma once

#include <string>
#include <vector>

#include "ui/settings_page_win32.h"

namespace zorva::ui {

class CScanPropertyPage final : public CSettingsPage {
public:
    explicit CScanPropertyPage(SettingsPageContext& context);
    bool Store() override;

protected:
    void Load() override;
    bool OnCommand(int control, int code) override;

private:
    void OnAdd(int field, int list);
    void OnRemove(int list);
    void OnBrowseFolder();
    void OnBrowseFile();
    std::vector<std::string> Entries(int list) const;
};

}  // namespace zorva::ui
