// common/prompt.cpp
#include "common/prompt.h"

namespace zorva {

// Leaves the window, button set and default answer at the PromptBox defaults: a message box with
// one OK button, answered OK.
PromptBox PlainBox(const std::string& text, BoxKind icon)
{
    PromptBox box;
    box.text = text;
    box.icon = icon;
    return box;
}

PromptBox YesNoQuestion(const std::string& text, int defaultAnswer)
{
    PromptBox box;
    box.text = text;
    box.icon = BoxKind::kQuestion;
    // By the header's right-to-left naming, Yes is the right-most and so the default button;
    // `defaultAnswer` is only what a box answers when it is not shown.
    box.buttonSet = kButtonSetYesNo;
    box.defaultAnswer = defaultAnswer;
    return box;
}

}  // namespace zorva
