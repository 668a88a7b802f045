// ui/message_box_buttons.cpp
#include "ui/message_box_buttons.h"

#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::ui {
namespace {

// One row of a fixed button set, matched by `set` in ButtonRowOf; answers[i] belongs to texts[i],
// and closeAnswer is what IDCANCEL gives for this set.
struct FixedSet {
    int set;
    i18n::MessageId texts[2];  // right to left; 0 ends the row early
    int answers[2];
    int closeAnswer;
};

// clang-format off
constexpr FixedSet kFixedSets[] = {
    {kButtonSetClose,    {i18n::kMsgButtonClose,  i18n::MessageId{}},     {kAnswerOk, 0},              kAnswerOk},
    {kButtonSetOk,       {i18n::kMsgButtonOk,     i18n::MessageId{}},     {kAnswerOk, 0},              kAnswerOk},
    {kButtonSetCancelOk, {i18n::kMsgButtonCancel, i18n::kMsgButtonOk},     {kAnswerCancel, kAnswerOk},  kAnswerCancel},
    {kButtonSetOkCancel, {i18n::kMsgButtonOk,     i18n::kMsgButtonCancel}, {kAnswerOk, kAnswerCancel},  kAnswerCancel},
    {kButtonSetNoYes,    {i18n::kMsgButtonNo,     i18n::kMsgButtonYes},    {kAnswerNo, kAnswerYes},     kAnswerNo},
    {kButtonSetYesNo,    {i18n::kMsgButtonYes,    i18n::kMsgButtonNo},     {kAnswerYes, kAnswerNo},     kAnswerNo},
};
// clang-format on

BoxButtonRow CustomRow(const PromptBox& box)
{
    // Buttons with empty text are skipped, so positions can have holes: texts {"", "Retry", "",
    // "Skip"} with defaultButton 4 give Retry (position 2) and Skip (position 4), and defaultIndex
    // 1. A defaultButton whose text is empty leaves defaultIndex at -1.
    BoxButtonRow row;
    for (int position = 1; position <= kCustomButtonCount; ++position) {
        const std::string& text = box.buttonTexts[static_cast<size_t>(position - 1)];
        if (text.empty())
            continue;
        if (position == box.defaultButton)
            row.defaultIndex = static_cast<int>(row.buttons.size());
        row.buttons.push_back({text, PressedFlag(position), position});
    }
    row.closeAnswer = 0;  // nothing pressed
    return row;
}

}  // namespace

BoxButtonRow ButtonRowOf(const PromptBox& box)
{
    if (box.buttonSet == kButtonSetCustom)
        return CustomRow(box);
    // The fallback is the entry at index kButtonSetOk. The loop does not stop at a match, so if
    // sets repeat, the last matching entry wins.
    const FixedSet* fixed = &kFixedSets[kButtonSetOk];
    for (const FixedSet& candidate : kFixedSets) {
        if (candidate.set == box.buttonSet)
            fixed = &candidate;
    }
    BoxButtonRow row;
    // A one-button set stops at its empty second text, which gives a single button at position 1.
    for (int i = 0; i < 2 && fixed->texts[i] != i18n::MessageId{}; ++i)
        row.buttons.push_back({i18n::Message(fixed->texts[i]), fixed->answers[i], i + 1});
    row.defaultIndex = 0;  // the right-most button
    row.closeAnswer = fixed->closeAnswer;
    return row;
}

}  // namespace zorva::ui
