// ui/cure_settings_rules.cpp
#include "ui/cure_settings_rules.h"

#include <string>

#include "config/process_settings.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::ui {
namespace {

PromptBox Warning(const std::string& text)
{
    // Both warnings share this shape: the Yes/No question gets the cure settings title and the
    // warning icon on top of whatever YesNoQuestion sets.
    PromptBox box = YesNoQuestion(text, kAnswerYes);
    box.heading = i18n::Message(i18n::kMsgCureSettingsTitle);
    box.icon = BoxKind::kWarning;
    return box;
}

}  // namespace

PromptBox PromptOffWarning()
{
    // The prompt-off warning is two message-table texts joined with nothing between them.
    return Warning(std::string(i18n::Message(i18n::kMsgPromptOffWarning1)) +
                   i18n::Message(i18n::kMsgPromptOffWarning2));
}

PromptBox AutoRestartWarning()
{
    return Warning(i18n::Message(i18n::kMsgAutoRestartWarning));
}

// Any mode below kRebootNever or above kRebootNoPrompt becomes kRebootPrompt, so View and Change
// only ever meet the three known modes.
CureSettingsRules::CureSettingsRules(int rebootMode)
    : value_(rebootMode < config::kRebootNever || rebootMode > config::kRebootNoPrompt ? config::kRebootPrompt
                                                                                       : rebootMode)
{
}

CureSettingsView CureSettingsRules::View() const
{
    CureSettingsView view;
    view.restartAutomatically = value_ == config::kRebootNoPrompt;
    view.prompt = value_ != config::kRebootNever;
    view.promptEnabled = value_ != config::kRebootNoPrompt;
    return view;
}

CureSettingsView CureSettingsRules::Change(bool restartAutomatically, bool promptChecked, const Ask& ask)
{
    const int before = value_;
    // Automatic restart wins over the check box: with it selected the value is kRebootNoPrompt
    // whatever the box says; otherwise a checked box gives kRebootPrompt and an unchecked one
    // kRebootNever.
    int value =
        restartAutomatically ? config::kRebootNoPrompt : (promptChecked ? config::kRebootPrompt : config::kRebootNever);
    // The flag is set before asking, so a No still counts: turning the prompt off a second time in
    // the same window goes through without a warning. A No here lands on kRebootPrompt, not on the
    // value before.
    if (value == config::kRebootNever && before != value && !askedPromptOff_) {
        askedPromptOff_ = true;
        if (ask(PromptOffWarning()) == kAnswerNo)
            value = config::kRebootPrompt;
    }
    if (value == config::kRebootNoPrompt && before != value && !askedAutoRestart_) {
        askedAutoRestart_ = true;
        // A No keeps the mode from before the click; the flag is set already, so a second try at
        // automatic restart in this window is not asked again.
        if (ask(AutoRestartWarning()) == kAnswerNo)
            value = before;
    }
    value_ = value;
    return View();
}

}  // namespace zorva::ui
