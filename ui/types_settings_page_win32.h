// ui/types_settings_page_win32.h
// CTypesPropertyPage: page "File types" of the settings sheet: the scan
// mode, the list of the mode (types or masks) with Add, Delete and Default,
// and the archive and mail checks. The rules are ui/settings_list_rules.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/settings_list_rules.h"
#include "ui/settings_page_win32.h"

namespace zorva::ui {

class CTypesPropertyPage final : public CSettingsPage {
public:
    explicit CTypesPropertyPage(SettingsPageContext& context);
    bool Store() override;

protected:
    void Load() override;
    bool OnCommand(int control, int code) override;
    bool OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) override;

private:
    void ShowMode();
    void OnAdd();
    void OnDelete();
    std::unique_ptr<FileTypesModel> model_;
};

}  // namespace zorva::ui
