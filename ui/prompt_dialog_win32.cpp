// ui/prompt_dialog_win32.cpp
#include "ui/prompt_dialog_win32.h"

#include <vector>

#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/PromptDialogRes.h"
#include "ui/program_icon_win32.h"

namespace zorva::ui {
namespace {

// Indexed by position minus one, the same way box_.buttonTexts is indexed.
constexpr int kButtonIds[kCustomButtonCount] = {IDB_PROMPT_BUTTON1, IDB_PROMPT_BUTTON2, IDB_PROMPT_BUTTON3,
                                                IDB_PROMPT_BUTTON4};

int LineHeightOf(HWND control)
{
    const HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    // The fallback of 1 keeps the division in ShowText from dividing by zero.
    return metrics.tmHeight > 0 ? metrics.tmHeight : 1;
}

}  // namespace

CPromptDialog::CPromptDialog(const PromptBox& box) : box_(box) {}

CPromptDialog::~CPromptDialog()
{
    Destroy();
}

int CPromptDialog::Show(HWND owner)
{
    const INT_PTR result = RunModal(owner, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROMPT)});
    // A result of -1 from RunModal, meaning the dialog was not shown, gives the box's default
    // answer.
    return result == -1 ? box_.defaultAnswer : static_cast<int>(result);
}

LRESULT CPromptDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return FALSE;  // the focus is set
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return TRUE;
    default:
        return CDialog::HandleMessage(message, wParam, lParam);
    }
}

void CPromptDialog::OnInitDialog()
{
    const HWND dialog = Handle();
    SetWindowTextA(dialog, i18n::Message(i18n::kMsgPromptTitle));
    SetProgramIcons(dialog);
    // The picture shows the program's own large icon, not an icon chosen by the box's kind.
    SendDlgItemMessageA(dialog, IDC_PROMPT_PICTURE, STM_SETICON, reinterpret_cast<WPARAM>(ProgramIcon(false)), 0);

    ShowText(IDE_PROMPT_OBJECT, box_.text);
    ShowText(IDE_PROMPT_DETAIL, box_.note);
    SetDlgItemTextA(dialog, IDT_PROMPT_QUESTION, box_.heading.c_str());
    ArrangeButtons();

    // defaultButton must be 1 to kCustomButtonCount here, since it indexes both arrays directly. A
    // default button with empty text sets no default and no focus.
    const int defaultId = kButtonIds[box_.defaultButton - 1];
    if (!box_.buttonTexts[static_cast<size_t>(box_.defaultButton - 1)].empty()) {
        SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
        SetFocus(GetDlgItem(dialog, defaultId));
    }
    SetForegroundWindow(dialog);
}

// An edit control shows the text wrapped to its width; when the lines are
// more than the area holds, the area is made again with a scroll bar (an
// edit control takes its scroll bar only when it is created).
void CPromptDialog::ShowText(int areaId, const std::string& text)
{
    const HWND dialog = Handle();
    HWND area = GetDlgItem(dialog, areaId);
    SetWindowTextA(area, text.c_str());
    // When ScrollsLongTexts() is false, the area keeps the text without any line check.
    if (!ScrollsLongTexts())
        return;
    RECT format{};
    SendMessageA(area, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    // Only whole lines count: a 50 px format rectangle with 16 px lines shows 3.
    const int visibleLines = (format.bottom - format.top) / LineHeightOf(area);
    // EM_GETLINECOUNT counts the wrapped lines, so one long paragraph can exceed the visible
    // lines.
    const auto lines = static_cast<int>(SendMessageA(area, EM_GETLINECOUNT, 0, 0));
    if (lines <= visibleLines)
        return;
    RECT place{};
    GetWindowRect(area, &place);
    // The two corners are mapped from screen to dialog coordinates, which is where the new control
    // must be placed.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(area, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(area, GWL_EXSTYLE));
    const auto font = reinterpret_cast<HFONT>(SendMessageA(area, WM_GETFONT, 0, 0));
    HWND scrolling =
        CreateWindowExA(exStyle, "EDIT", text.c_str(), style | WS_VSCROLL, place.left, place.top,
                        place.right - place.left, place.bottom - place.top, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(areaId)), GetModuleHandleA(nullptr), nullptr);
    // If the new area cannot be made, the old one stays, with its text and no scroll bar.
    if (scrolling == nullptr)
        return;
    SendMessageA(scrolling, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Inserting it right after the old area in the z order keeps its place in the tab order. The
    // font is read before the old area is destroyed.
    SetWindowPos(scrolling, area, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DestroyWindow(area);
}

// The offered buttons keep their order and close up to the right edge.
void CPromptDialog::ArrangeButtons()
{
    const HWND dialog = Handle();
    std::vector<RECT> places;
    // Collected from the highest position down, so places begins with the slot of position
    // kCustomButtonCount and ends with the slot of position 1.
    for (int position = kCustomButtonCount; position >= 1; --position) {
        RECT place{};
        GetWindowRect(GetDlgItem(dialog, kButtonIds[position - 1]), &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        places.push_back(place);
    }
    // From the right-most place leftward, one per offered button.
    size_t next = places.size();
    for (int position = 1; position <= kCustomButtonCount; ++position) {
        const HWND button = GetDlgItem(dialog, kButtonIds[position - 1]);
        const std::string& text = box_.buttonTexts[static_cast<size_t>(position - 1)];
        if (text.empty()) {
            ShowWindow(button, SW_HIDE);
            continue;
        }
        SetWindowTextA(button, text.c_str());
        // Taking from the end gives the first offered button position 1's slot and the next one
        // position 2's. For example, texts {"Yes", "", "No", ""} put Yes in slot 1 and No in slot
        // 2, and leave slots 3 and 4 empty. Buttons are moved, never resized.
        const RECT& place = places[--next];
        SetWindowPos(button, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CPromptDialog::OnCommand(int id)
{
    if (id == IDCANCEL) {
        End(0);  // closed without an answer
        return;
    }
    for (int position = 1; position <= kCustomButtonCount; ++position) {
        // Only an offered button answers, with PressedFlag of its position; the id of a hidden
        // button ends nothing.
        if (kButtonIds[position - 1] == id && !box_.buttonTexts[static_cast<size_t>(position - 1)].empty())
            End(PressedFlag(position));
    }
}

int ShowPromptDialog(const PromptBox& box, HWND owner)
{
    // A write-protected prompt shows in CPromptWPDialog instead. Either object is a temporary that
    // lives until Show returns.
    if (box.window == PromptWindow::kWriteProtectedPrompt)
        return CPromptWPDialog(box).Show(owner);
    return CPromptDialog(box).Show(owner);
}

}  // namespace zorva::ui
