// ui/message_box_buttons.h
// The button row of the program's message box for each button set: which
// buttons show, from the right-most leftward, what each answers, which one is
// the default, and what closing the box otherwise answers.
// Platform-independent.
#pragma once

#include <string>
#include <vector>

#include "common/prompt.h"

namespace zorva::ui {

struct BoxButton {
    std::string text;
    int answer = 0;
    int position = 0;  // its place counted from the right, 1 to 4
};

struct BoxButtonRow {
    std::vector<BoxButton> buttons;  // the shown buttons, right-most first
    int defaultIndex = -1;           // into buttons; -1: no default button
    int closeAnswer = 0;             // the close box and Escape
};

// Texts come from the message table. A set the box does not know shows as
// the OK set.
BoxButtonRow ButtonRowOf(const PromptBox& box);

}  // namespace zorva::ui
