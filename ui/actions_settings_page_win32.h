// ui/actions_settings_page_win32.h
// CActionsPropertyPage: page "Actions" of the settings sheet: the action
// for each kind of object (ui/action_choices), the prompt on action, the
// rename extension, the move folder and the cure settings ("Advanced").
// While the agent link is active the move folder cannot be changed and
// "Advanced" is hidden.
#pragma once

#include <array>

#include "ui/action_choices.h"
#include "ui/settings_page_win32.h"

namespace zorva::ui {

class CActionsPropertyPage final : public CSettingsPage {
public:
    explicit CActionsPropertyPage(SettingsPageContext& context);
    bool Store() override;

protected:
    void Load() override;
    bool OnCommand(int control, int code) override;

private:
    void OnActionChosen(int kind);
    void OnRenameTyped();
    void OnBrowseMove();
    void OnAdvanced();

    std::array<int, kActionKindCount> chosen_{};  // the selection before the last change
    int rebootMode_ = 1;
    bool filtering_ = false;
};

}  // namespace zorva::ui
