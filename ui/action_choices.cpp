// ui/action_choices.cpp
#include "ui/action_choices.h"

#include "config/main_settings.h"

namespace zorva::ui {
namespace {

// Each choice pairs the action code that is stored in the settings with the text shown in the
// list.
constexpr ActionChoice kReport{config::kActionReport, i18n::kMsgActionReport};
constexpr ActionChoice kCure{config::kActionCure, i18n::kMsgActionCure};
constexpr ActionChoice kDelete{config::kActionDelete, i18n::kMsgActionDelete};
constexpr ActionChoice kRename{config::kActionRename, i18n::kMsgActionRename};
constexpr ActionChoice kMove{config::kActionMove, i18n::kMsgActionMove};
constexpr ActionChoice kIgnore{config::kActionIgnore, i18n::kMsgActionIgnore};

}  // namespace

std::vector<ActionChoice> AllowedActions(ActionKind kind, bool enableDeleteArchiveAction)
{
    switch (kind) {
    case ActionKind::kInfected:
        // Cure is offered only for infected objects.
        return {kReport, kCure, kDelete, kRename, kMove};
    case ActionKind::kIncurable:
    case ActionKind::kSuspicious:
    case ActionKind::kContainers:
        return {kReport, kDelete, kRename, kMove};
    case ActionKind::kArchives:
    case ActionKind::kMails:
        if (enableDeleteArchiveAction)
            return {kReport, kDelete, kRename, kMove};
        // Without the setting, archives and mails cannot be deleted from this list at all.
        return {kReport, kRename, kMove};
    default:
        // The malware kinds (adware, dialers, jokes, riskware, hacktools) are the only kinds that
        // offer Ignore.
        return {kReport, kDelete, kRename, kMove, kIgnore};
    }
}

int ChoiceIndexOf(const std::vector<ActionChoice>& choices, int code)
{
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].code == code)
            return static_cast<int>(i);
    }
    // Every list starts with Report, so a stored code that the list does not offer shows as
    // Report.
    return 0;
}

bool AsksBeforeDelete(ActionKind kind, int code)
{
    // Delete can reach this check for archives and mails only when AllowedActions offered it,
    // which requires EnableDeleteArchiveAction.
    return code == config::kActionDelete && (kind == ActionKind::kArchives || kind == ActionKind::kMails);
}

}  // namespace zorva::ui
