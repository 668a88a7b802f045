// common/prompt.h
// The prompt routine: every message box of the program is one PromptBox
// handed to one routine, which shows it, or answers the box's default
// without showing anything when prompts are off (GO, ST). The start-up
// installs the routine that shows boxes; until then, and in tests, nothing is
// shown and the default is the answer.
// Platform-independent.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace zorva {

// The icon of a box.
enum class BoxKind { kInformation, kQuestion, kWarning, kError };

// Answers, as the platform numbers them.
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// The button sets of the program's message box, named by their buttons from
// right to left; the right-most button is the default button.
constexpr int kButtonSetClose = 0;
constexpr int kButtonSetOk = 1;
constexpr int kButtonSetCancelOk = 2;
constexpr int kButtonSetOkCancel = 3;
constexpr int kButtonSetNoYes = 4;
constexpr int kButtonSetYesNo = 5;
// Up to four buttons with the caller's texts; a button without a text is not
// shown. The answer is a set of pressed flags: PressedFlag(position) for the
// button pressed, none when the box was closed otherwise.
constexpr int kButtonSetCustom = 6;
constexpr int kCustomButtonCount = 4;

// The flag of the custom button at `position` counted from the right (1 to 4).
constexpr int PressedFlag(int position)
{
    return 1 << (position - 1);
}

// The window that shows a box: the message box, or the prompt window that
// asks about an action on one object. The prompt window shows `text` (the
// object) in a large read-only area and `note` (what was found) in a small
// one, each with a scroll bar only when its text needs one, and `heading`
// (the question) on the line under them, with the custom buttons. Its
// write-protected form never gives the areas scroll bars.
enum class PromptWindow { kMessageBox, kActionPrompt, kWriteProtectedPrompt };

struct PromptBox {
    PromptWindow window = PromptWindow::kMessageBox;
    std::string heading;  // drawn bold above the text; may be empty
    std::string text;
    std::string note;  // below the text; may be empty
    BoxKind icon = BoxKind::kInformation;
    int buttonSet = kButtonSetOk;
    int defaultAnswer = kAnswerOk;  // the answer when nothing is shown
    // The custom set: the texts from the right-most button leftward, and the
    // default button by its position from the right (1 to 4).
    std::array<std::string, kCustomButtonCount> buttonTexts;
    int defaultButton = 1;
};

using PromptRoutine = std::function<int(const PromptBox& box)>;

// A box with one OK button, answered OK when nothing is shown.
PromptBox PlainBox(const std::string& text, BoxKind icon);
// A question with Yes (the default button) and No.
PromptBox YesNoQuestion(const std::string& text, int defaultAnswer);

}  // namespace zorva
