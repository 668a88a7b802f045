// ui/cure_settings_rules.h
// The cure settings window apart from its controls: the restart mode
// (RebootMode) its radios and check box stand for, and the two warnings,
// each asked at most once per opening of the window.
// Platform-independent.
#pragma once

#include <functional>

#include "common/prompt.h"

namespace zorva::ui {

struct CureSettingsView {
    bool restartAutomatically = false;  // else "Do not restart automatically"
    bool prompt = false;
    bool promptEnabled = true;
};

class CureSettingsRules {
public:
    using Ask = std::function<int(const PromptBox& box)>;

    explicit CureSettingsRules(int rebootMode);

    int Value() const { return value_; }
    CureSettingsView View() const;
    // A radio or the check box changed; the controls read as given. A new
    // value of 0 or 2 asks its warning the first time (through `ask`); No
    // keeps the value before. Returns what the controls show now.
    CureSettingsView Change(bool restartAutomatically, bool promptChecked, const Ask& ask);

private:
    int value_;
    bool askedPromptOff_ = false;
    bool askedAutoRestart_ = false;
};

// The two warnings: Yes/No boxes titled "Cure settings".
PromptBox PromptOffWarning();
PromptBox AutoRestartWarning();

}  // namespace zorva::ui
