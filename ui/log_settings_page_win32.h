// ui/log_settings_page_win32.h
// CLogPropertyPage: page "Log file" of the settings sheet: whether and where
// the log is written, append or overwrite, the code page, the details and
// the size limit. A name the log cannot open falls back to the default.
#pragma once

#include "ui/settings_page_win32.h"

namespace zorva::ui {

class CLogPropertyPage final : public CSettingsPage {
public:
    explicit CLogPropertyPage(SettingsPageContext& context);
    bool Store() override;
    void AfterApply(const std::vector<std::string>& changedKeys) override;

protected:
    void Load() override;
    bool OnCommand(int control, int code) override;

private:
    void EnableControls();
    void OnBrowse();
};

}  // namespace zorva::ui
