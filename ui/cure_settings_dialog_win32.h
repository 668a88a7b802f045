// ui/cure_settings_dialog_win32.h
// CCureSettingsDlg: the cure settings window of the Actions page. Its radios
// and check box stand for the restart mode (RebootMode); the rules and the
// two warnings are ui/cure_settings_rules, the warnings go through the
// program's prompt routine.
#pragma once

#include <windows.h>

#include "ui/cure_settings_rules.h"
#include "ui/platform/dialog_win32.h"
#include "ui/settings_sheet_host.h"

namespace zorva::ui {

class CCureSettingsDlg final : public CDialog {
public:
    CCureSettingsDlg(SettingsSheetHost& host, int rebootMode);
    ~CCureSettingsDlg() override;

    // IDOK or IDCANCEL.
    INT_PTR Run(HWND owner);
    // The mode the controls stand for (on OK, the new setting).
    int RebootMode() const { return rules_.Value(); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void OnChange();
    void Show(const CureSettingsView& view);

    SettingsSheetHost& host_;
    CureSettingsRules rules_;
    bool showing_ = false;
};

}  // namespace zorva::ui
