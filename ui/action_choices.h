// ui/action_choices.h
// The Actions page's drop-down lists: which actions each kind of object
// offers, in the fixed order Report, Cure, Delete, Rename, Move, Ignore,
// each item carrying its action code.
// Platform-independent.
#pragma once

#include <vector>

#include "i18n/message_ids.h"

namespace zorva::ui {

// The eleven lists, in the page's order.
enum class ActionKind {
    kInfected,
    kIncurable,
    kSuspicious,
    kAdware,
    kDialers,
    kJokes,
    kRiskware,
    kHacktools,
    kArchives,
    kMails,
    kContainers,
};
constexpr int kActionKindCount = 11;

struct ActionChoice {
    int code;              // config::ActionCode
    i18n::MessageId text;  // "Report" ... "Ignore"
};

// The items a kind offers; archives and mails offer Delete only when
// EnableDeleteArchiveAction is on.
std::vector<ActionChoice> AllowedActions(ActionKind kind, bool enableDeleteArchiveAction);

// The item to select for a stored code: its index, or 0 when it is not offered.
int ChoiceIndexOf(const std::vector<ActionChoice>& choices, int code);

// Choosing Delete for archives or mails asks first.
bool AsksBeforeDelete(ActionKind kind, int code);

}  // namespace zorva::ui
