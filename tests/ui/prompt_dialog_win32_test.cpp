// tests/ui/prompt_dialog_win32_test.cpp
// The prompt window that asks about an action, on a real window: what it
// shows, which buttons it offers in which order, when its areas scroll, and
// what each way of ending it answers.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "box_driver_win32.h"
#include "config/main_settings.h"
#include "core/actions/action_environment.h"
#include "resources/PromptDialogRes.h"
#include "ui/prompt_dialog_win32.h"

namespace zorva::ui {
namespace {

using test::FocusOf;
using test::RunDriven;
using test::TextOf;

// The order only drives the lookup; Look sorts the buttons by their place.
constexpr int kButtonIds[] = {IDB_PROMPT_BUTTON1, IDB_PROMPT_BUTTON2, IDB_PROMPT_BUTTON3, IDB_PROMPT_BUTTON4};

// A path of twelve lines or more in the object's area.
std::string LongPath()
{
    // Twelve long segments without blanks cannot wrap at words, so the path needs many lines in
    // the object's area.
    std::string path = "C:\\Documents and Settings\\All Users\\Application Data";
    for (int i = 0; i < 12; ++i)
        path += "\\a-rather-long-folder-name-without-blanks-to-break-at-" + std::to_string(i);
    return path + "\\setup.exe";
}
// Built once, so each test shows and compares the very same text.
const std::string kLongPath = LongPath();

struct Seen {
    std::string title, object, detail, question;
    std::vector<std::string> buttons;  // the visible buttons from left to right
    // Read from the edit's style: true means a vertical scroll bar was given, not that the text
    // has been scrolled.
    bool objectScrolls = false;
    bool detailScrolls = false;
    int focusId = 0;
};

Seen Look(HWND dialog, DWORD ui)
{
    Seen seen;
    seen.title = TextOf(dialog);
    seen.object = TextOf(GetDlgItem(dialog, IDE_PROMPT_OBJECT));
    seen.detail = TextOf(GetDlgItem(dialog, IDE_PROMPT_DETAIL));
    seen.question = TextOf(GetDlgItem(dialog, IDT_PROMPT_QUESTION));
    seen.objectScrolls = (GetWindowLongA(GetDlgItem(dialog, IDE_PROMPT_OBJECT), GWL_STYLE) & WS_VSCROLL) != 0;
    seen.detailScrolls = (GetWindowLongA(GetDlgItem(dialog, IDE_PROMPT_DETAIL), GWL_STYLE) & WS_VSCROLL) != 0;
    std::vector<std::pair<LONG, std::string>> shown;
    for (const int id : kButtonIds) {
        const HWND button = GetDlgItem(dialog, id);
        if (!IsWindowVisible(button))
            continue;
        RECT r{};
        GetWindowRect(button, &r);
        shown.emplace_back(r.left, TextOf(button));
    }
    // Pairs sort by left edge first, so the buttons come out left to right.
    std::sort(shown.begin(), shown.end());
    for (const auto& button : shown)
        seen.buttons.push_back(button.second);
    seen.focusId = GetDlgCtrlID(FocusOf(ui));
    return seen;
}

// Shows `box` in its prompt window, looks at it, then presses the button
// whose text is `press` (the close box when empty); the window's answer.
int ShowAndPress(const PromptBox& box, const std::string& press, Seen* seen)
{
    const DWORD ui = GetCurrentThreadId();
    bool found = false;
    const int answer = RunDriven([&] { return ShowPromptDialog(box, nullptr); },
                                 [&](HWND dialog) {
                                     *seen = Look(dialog, ui);
                                     // An empty `press` stands for the close box, whose SC_CLOSE
                                     // is posted so the dialog's loop handles it.
                                     if (press.empty()) {
                                         PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                                         return;
                                     }
                                     // Texts carry their "&" mnemonics, so `press` must match them
                                     // exactly, e.g. "Yes to &All"; every visible or hidden button
                                     // whose text matches gets a click, which is posted so it is
                                     // handled after this callback returns.
                                     for (const int id : kButtonIds) {
                                         if (TextOf(GetDlgItem(dialog, id)) == press)
                                             PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
                                     }
                                 },
                                 &found);
    // An EXPECT, not an ASSERT, because this helper returns a value.
    EXPECT_TRUE(found);
    return answer;
}

TEST(PromptDialog, ShowsTheObjectWhatWasFoundAndTheQuestionWithFourAnswersYesFirst)
{
    Seen seen;
    const int pressed =
        ShowAndPress(actions::ActionQuestionBox({kLongPath, "infected with EICAR-Test-File", config::kActionMove}),
                     "Yes to &All", &seen);
    // The raw answer is turned into a prompt answer before being compared.
    EXPECT_EQ(actions::ActionAnswerOf(pressed), actions::kPromptYesToAll);
    EXPECT_EQ(seen.title, "Zorva Scanner for Windows");
    EXPECT_EQ(seen.object, kLongPath);
    EXPECT_EQ(seen.detail, "infected with EICAR-Test-File");
    EXPECT_EQ(seen.question, "Move?");
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Yes", "&No", "Yes to &All", "N&o to All"}));
    // The focus is checked by control id, whichever place that button holds.
    EXPECT_EQ(seen.focusId, IDB_PROMPT_BUTTON4);
    // Only the area whose text does not fit scrolls.
    EXPECT_TRUE(seen.objectScrolls);
    EXPECT_FALSE(seen.detailScrolls);
}

TEST(PromptDialog, TheWriteProtectedFormOffersNoYesToAllAndNeverScrolls)
{
    Seen seen;
    const int pressed =
        ShowAndPress(actions::WriteProtectedQuestionBox(
                         {"Cannot delete " + kLongPath + ".", "Device is write-protected", config::kActionDelete}),
                     "N&o to All", &seen);
    EXPECT_EQ(actions::ActionAnswerOf(pressed), actions::kPromptNoToAll);
    EXPECT_EQ(seen.question, "Delete?");
    // The write-protected form leaves out "Yes to &All" and keeps the other three in order.
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Yes", "&No", "N&o to All"}));
    // Even with the long path inside the object text, neither area gets a scroll bar.
    EXPECT_FALSE(seen.objectScrolls);
    EXPECT_FALSE(seen.detailScrolls);
}

TEST(PromptDialog, ClosingTheWindowAnswersNo)
{
    Seen seen;
    const int pressed = ShowAndPress(
        actions::ActionQuestionBox({"C:\\a.exe", "infected with EICAR-Test-File", config::kActionCure}), "", &seen);
    // Closing the window returns a raw 0, which maps to the No answer.
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(actions::ActionAnswerOf(pressed), actions::kPromptNo);
    EXPECT_EQ(seen.question, "Cure?");
    EXPECT_FALSE(seen.objectScrolls);
}

}  // namespace
}  // namespace zorva::ui
