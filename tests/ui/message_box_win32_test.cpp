// tests/ui/message_box_win32_test.cpp
// The program's message box on a real window: what each button set shows,
// which button has the focus, what pressing a button, Enter, Escape and the
// close box answer, and that the texts fit.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "box_driver_win32.h"
#include "resources/MessageBoxDialogRes.h"
#include "resources/ProgramRes.h"
#include "ui/message_box_win32.h"

namespace zorva::ui {
namespace {

using test::FocusOf;
using test::PressKey;
using test::RunDriven;
using test::TextOf;

// The tests pair index i here with the i-th button from the right, so IDB_BOX_BUTTON1 is expected
// to sit right-most and IDB_BOX_BUTTON4 left-most.
constexpr int kButtonIds[] = {IDB_BOX_BUTTON1, IDB_BOX_BUTTON2, IDB_BOX_BUTTON3, IDB_BOX_BUTTON4};

// What a shown box looked like.
struct Seen {
    std::string title;
    std::vector<std::string> buttons;  // the visible buttons, right-most first by their place
    int focusId = 0;
    // Stays 0 when the dialog reports no default push button, because DM_GETDEFID puts DC_HASDEFID
    // in its high word only when one is set.
    int defaultId = 0;
    // Stays true with no visible buttons, since the check below runs once per visible button.
    bool buttonsInOneRow = true;
};

// `ui` is the id of the thread that runs the box; FocusOf is given it to find the focused control,
// which is then read back as a dialog control id.
Seen Look(HWND dialog, DWORD ui)
{
    Seen seen;
    seen.title = TextOf(dialog);
    struct Shown {
        int left, top;
        std::string text;
    };
    std::vector<Shown> shown;
    for (const int id : kButtonIds) {
        const HWND button = GetDlgItem(dialog, id);
        // Hidden buttons are left out, so a set of two yields two entries whatever the four ids
        // are.
        if (!IsWindowVisible(button))
            continue;
        RECT r{};
        GetWindowRect(button, &r);
        shown.push_back({r.left, r.top, TextOf(button)});
    }
    // Sorting by the screen left edge, largest first, orders the buttons right to left regardless
    // of their control ids; lefts 300 and 220 put the 300 one first.
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.left > b.left; });
    for (const Shown& s : shown) {
        seen.buttons.push_back(s.text);
        // After the sort the front entry is the right-most button, so every other button must
        // share its top.
        seen.buttonsInOneRow = seen.buttonsInOneRow && s.top == shown.front().top;
    }
    seen.focusId = GetDlgCtrlID(FocusOf(ui));
    const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // The low word holds the default button's id only when the high word says one exists.
    seen.defaultId = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
    return seen;
}

// Fills heading, text and note so that every field of the layout is in use; the set and default
// answer pass through unchanged.
PromptBox Box(int set, int defaultAnswer)
{
    PromptBox box;
    box.heading = "Are you sure?";
    box.text = "Closing the application will lead to termination of the scanning process.";
    box.note = "NOTE: a note.";
    box.icon = BoxKind::kQuestion;
    box.buttonSet = set;
    box.defaultAnswer = defaultAnswer;
    return box;
}

TEST(ProgramMessageBox, EachSetShowsItsButtonsAndAnswersWhatIsPressed)
{
    const struct {
        int set;
        std::vector<std::string> buttons;  // right to left
        std::vector<int> answers;          // of the buttons, right to left
        int closeAnswer;
        BoxKind kind;
        const char* icon;
    } cases[] = {
        {kButtonSetClose, {"Close"}, {kAnswerOk}, kAnswerOk, BoxKind::kError, IDI_ERROR},
        {kButtonSetOk, {"OK"}, {kAnswerOk}, kAnswerOk, BoxKind::kInformation, IDI_INFORMATION},
        {kButtonSetCancelOk,
         {"Cancel", "OK"},
         {kAnswerCancel, kAnswerOk},
         kAnswerCancel,
         BoxKind::kWarning,
         IDI_WARNING},
        {kButtonSetOkCancel,
         {"OK", "Cancel"},
         {kAnswerOk, kAnswerCancel},
         kAnswerCancel,
         BoxKind::kQuestion,
         IDI_QUESTION},
        {kButtonSetNoYes, {"No", "Yes"}, {kAnswerNo, kAnswerYes}, kAnswerNo, BoxKind::kQuestion, IDI_QUESTION},
        {kButtonSetYesNo, {"Yes", "No"}, {kAnswerYes, kAnswerNo}, kAnswerNo, BoxKind::kInformation, IDI_INFORMATION},
    };
    // The box runs on this same thread, so its focus is looked up through this id.
    const DWORD ui = GetCurrentThreadId();
    for (const auto& c : cases) {
        SCOPED_TRACE("set " + std::to_string(c.set));
        // The default answer of the box is never what it answers when shown.
        PromptBox box = Box(c.set, -5);
        box.icon = c.kind;
        // One run per button: run i clicks the i-th button from the right and expects the i-th
        // answer and text of the case.
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            Seen seen;
            HICON kindIcon = nullptr;
            bool found = false;
            const int answer = RunDriven(
                [&] { return ShowMessageBox(box, nullptr); },
                [&](HWND dialog) {
                    seen = Look(dialog, ui);
                    // STM_GETICON reads the icon the static control shows, which is compared below
                    // with the stock icon for the case's kind.
                    kindIcon = reinterpret_cast<HICON>(SendDlgItemMessageA(dialog, IDC_BOX_ICON, STM_GETICON, 0, 0));
                    // BM_CLICK is sent synchronously, so the box is ended from inside the callback
                    // only after everything above has been read.
                    SendMessageA(GetDlgItem(dialog, kButtonIds[i]), BM_CLICK, 0, 0);
                },
                &found);
            ASSERT_TRUE(found);
            EXPECT_EQ(seen.title, "Zorva\xAE Scanner");
            EXPECT_EQ(seen.buttons, c.buttons);
            EXPECT_TRUE(seen.buttonsInOneRow);
            EXPECT_EQ(seen.focusId, IDB_BOX_BUTTON1) << "the right-most button has the focus";
            EXPECT_EQ(seen.defaultId, IDB_BOX_BUTTON1) << "the right-most button is the default";
            // LoadIconA with a null instance returns the shared stock icon, so equal handles mean
            // the box shows that very icon.
            EXPECT_EQ(kindIcon, LoadIconA(nullptr, c.icon));
            EXPECT_EQ(answer, c.answers[i]) << c.buttons[i];
        }
        // After the buttons, each set is also ended through the close box; SC_CLOSE is posted, so
        // the box's own message loop handles it.
        bool found = false;
        EXPECT_EQ(RunDriven([&] { return ShowMessageBox(box, nullptr); },
                            [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, &found),
                  c.closeAnswer)
            << "the close box";
        EXPECT_TRUE(found);
    }
}

// Enter presses the default, which is always the right-most button, so OkCancel answers OK and
// NoYes answers No; Escape gives the same answer as the close box.
TEST(ProgramMessageBox, EnterPressesTheDefaultButtonAndEscapeClosesTheBox)
{
    const DWORD ui = GetCurrentThreadId();
    const struct {
        int set;
        WPARAM key;
        int answer;
    } cases[] = {
        {kButtonSetOkCancel, VK_RETURN, kAnswerOk},
        {kButtonSetNoYes, VK_RETURN, kAnswerNo},
        {kButtonSetCancelOk, VK_ESCAPE, kAnswerCancel},
        {kButtonSetYesNo, VK_ESCAPE, kAnswerNo},
    };
    for (const auto& c : cases) {
        bool found = false;
        EXPECT_EQ(RunDriven([&] { return ShowMessageBox(Box(c.set, -5), nullptr); },
                            [&](HWND) { PressKey(FocusOf(ui), c.key); }, &found),
                  c.answer)
            << "set " << c.set << " key " << c.key;
        EXPECT_TRUE(found);
    }
}

TEST(ProgramMessageBox, TheCustomSetShowsTheCallersButtonsWithTheNamedDefaultAndAnswersPressedFlags)
{
    const DWORD ui = GetCurrentThreadId();
    // Two pressed flags are combined as the default answer; no case answers that value, and the
    // close box answers 0.
    PromptBox box = Box(kButtonSetCustom, PressedFlag(1) | PressedFlag(4));
    // Text i belongs to button i+1, so "Delete all" is button 3 and the empty text leaves button 2
    // hidden.
    box.buttonTexts = {"Skip", "", "Delete all", "Cure"};
    // Button 3 becomes both the focused and the default button, so Enter answers PressedFlag(3).
    box.defaultButton = 3;
    const struct {
        const char* how;
        std::function<void(HWND)> act;
        int answer;
    } cases[] = {
        {"Cure", [](HWND dialog) { SendMessageA(GetDlgItem(dialog, IDB_BOX_BUTTON4), BM_CLICK, 0, 0); },
         PressedFlag(4)},
        {"Skip", [](HWND dialog) { SendMessageA(GetDlgItem(dialog, IDB_BOX_BUTTON1), BM_CLICK, 0, 0); },
         PressedFlag(1)},
        {"Enter", [&](HWND) { PressKey(FocusOf(ui), VK_RETURN); }, PressedFlag(3)},
        {"close box", [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
    };
    for (const auto& c : cases) {
        Seen seen;
        const int answer = RunDriven([&] { return ShowMessageBox(box, nullptr); },
                                     [&](HWND dialog) {
                                         seen = Look(dialog, ui);
                                         c.act(dialog);
                                     });
        EXPECT_EQ(answer, c.answer) << c.how;
        // The list runs right-most first: "Skip" on IDB_BOX_BUTTON1 sits right-most and the hidden
        // second button leaves a gap in neither place nor count.
        EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Skip", "Delete all", "Cure"})) << c.how;
        EXPECT_EQ(seen.focusId, IDB_BOX_BUTTON3) << c.how;
        EXPECT_EQ(seen.defaultId, IDB_BOX_BUTTON3) << c.how;
    }
}

// The rectangle of a control in its dialog's client coordinates.
RECT ClientRectOf(HWND dialog, int id)
{
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // A RECT is laid out as two POINTs, so mapping two points from the screen (null) into the
    // dialog converts both corners.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The height `id`'s text needs in its control's width and font.
int NeededHeight(HWND dialog, int id)
{
    const HWND control = GetDlgItem(dialog, id);
    RECT r{};
    GetClientRect(control, &r);
    const HDC dc = GetDC(control);
    // Measuring with the control's own font keeps the needed height comparable to the control's
    // real height; the old font is put back before the DC is released.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    const std::string text = TextOf(control);
    // DT_CALCRECT keeps the control's width and only moves the bottom to the height the wrapped
    // text needs; nothing is drawn.
    DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return r.bottom - r.top;
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT both{};
    // IntersectRect reports nonzero only for a non-empty intersection, and rectangles that merely
    // share an edge give an empty one, so neighbours that touch are not counted as overlapping.
    return IntersectRect(&both, &a, &b) != FALSE;
}

TEST(ProgramMessageBox, TheBoxShowsItsTextsWholeInItsParts)
{
    const struct {
        const char* name;
        PromptBox box;
    } cases[] = {
        {"all three", Box(kButtonSetNoYes, kAnswerNo)},
        {"a long path",
         [] {
             PromptBox box = Box(kButtonSetClose, kAnswerOk);
             box.heading = "";
             // The 300-character folder name has no blanks to wrap at, which strains the width of
             // the text part.
             box.text = "Path C:\\" + std::string(300, 'x') + "\\file.exe does not exist.";
             box.note = "";
             return box;
         }()},
        {"the internal error report",
         [] {
             PromptBox box = Box(kButtonSetOk, kAnswerOk);
             box.heading = "";
             // Newlines and tabs check that lines and tab stops are measured; NeededHeight expands
             // tabs the same way.
             box.text =
                 "App: zorva32w v5.0.9\nError:\tInternal error (5)\nFile:\tcore/startup/app.cpp\nTime:\tNov 16 "
                 "2026 10:00:00\nLine:\t123";
             box.note = "";
             box.icon = BoxKind::kError;
             return box;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        // Filled inside the callback while the box is up and checked only after it has ended.
        std::string heading, text, note;
        HICON bigIcon = nullptr, kindIcon = nullptr;
        LOGFONTA headingFont{}, bodyFont{};
        RunDriven(
            [&] { return ShowMessageBox(c.box, nullptr); },
            [&](HWND dialog) {
                heading = TextOf(GetDlgItem(dialog, IDT_BOX_HEADING));
                text = TextOf(GetDlgItem(dialog, IDT_BOX_TEXT));
                note = TextOf(GetDlgItem(dialog, IDT_BOX_NOTE));
                bigIcon = reinterpret_cast<HICON>(SendMessageA(dialog, WM_GETICON, ICON_BIG, 0));
                kindIcon = reinterpret_cast<HICON>(SendDlgItemMessageA(dialog, IDC_BOX_ICON, STM_GETICON, 0, 0));
                GetObjectA(reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, IDT_BOX_HEADING, WM_GETFONT, 0, 0)),
                           sizeof headingFont, &headingFont);
                GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof bodyFont, &bodyFont);
                RECT client{};
                GetClientRect(dialog, &client);
                std::vector<std::pair<int, RECT>> parts;
                for (const int id : {IDT_BOX_HEADING, IDT_BOX_TEXT, IDT_BOX_NOTE}) {
                    // A part with no text is neither measured nor checked for overlap.
                    if (TextOf(GetDlgItem(dialog, id)).empty())
                        continue;
                    const RECT r = ClientRectOf(dialog, id);
                    // Cut means the control is shorter than the height DrawText needs for its text
                    // in its width.
                    if (r.bottom - r.top < NeededHeight(dialog, id))
                        problems.push_back("the text of " + std::to_string(id) + " is cut");
                    parts.push_back({id, r});
                }
                for (const int id : kButtonIds) {
                    if (IsWindowVisible(GetDlgItem(dialog, id)))
                        parts.push_back({id, ClientRectOf(dialog, id)});
                }
                // The icon and the separator are checked in every case, whatever texts are shown.
                parts.push_back({IDC_BOX_ICON, ClientRectOf(dialog, IDC_BOX_ICON)});
                parts.push_back({IDC_BOX_SEPARATOR, ClientRectOf(dialog, IDC_BOX_SEPARATOR)});
                // Each pair is compared once (j > i), so 8 parts give 28 checks and each overlap
                // is reported once.
                for (size_t i = 0; i < parts.size(); ++i) {
                    const RECT& r = parts[i].second;
                    // GetClientRect puts the client's left and top at 0, so only the right and
                    // bottom need the client's size.
                    if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
                        problems.push_back(std::to_string(parts[i].first) + " lies outside the box");
                    for (size_t j = i + 1; j < parts.size(); ++j) {
                        if (Overlap(r, parts[j].second))
                            problems.push_back(std::to_string(parts[i].first) + " overlaps " +
                                               std::to_string(parts[j].first));
                    }
                }
                // The box is ended only after every read above; its answer is not checked here.
                SendMessageA(GetDlgItem(dialog, IDB_BOX_BUTTON1), BM_CLICK, 0, 0);
            });
        // Comparing against an empty list prints every problem found when the test fails.
        EXPECT_EQ(problems, std::vector<std::string>{});
        EXPECT_EQ(heading, c.box.heading);
        EXPECT_EQ(text, c.box.text);
        EXPECT_EQ(note, c.box.note);
        // The program's icon in the title bar, the kind's icon beside the texts.
        EXPECT_NE(bigIcon, nullptr);
        // The cases use only the error and question kinds: the first two keep Box's question icon.
        EXPECT_EQ(kindIcon, LoadIconA(nullptr, c.box.icon == BoxKind::kError ? IDI_ERROR : IDI_QUESTION));
        if (!c.box.heading.empty()) {
            EXPECT_EQ(headingFont.lfWeight, FW_BOLD);
            // lfHeight is usually negative and integer division truncates toward zero, so a body
            // height of -12 expects a heading height of -16.
            EXPECT_EQ(headingFont.lfHeight, bodyFont.lfHeight * 4 / 3);
        }
    }
}

}  // namespace
}  // namespace zorva::ui
