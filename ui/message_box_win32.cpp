// ui/message_box_win32.cpp
#include "ui/message_box_win32.h"

#include <algorithm>
#include <string>

#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/MessageBoxDialogRes.h"
#include "ui/message_box_layout.h"
#include "ui/program_icon_win32.h"

namespace zorva::ui {
namespace {

// Indexed by a button's position minus one, so position 1 maps to IDB_BOX_BUTTON1.
constexpr int kButtonIds[kCustomButtonCount] = {IDB_BOX_BUTTON1, IDB_BOX_BUTTON2, IDB_BOX_BUTTON3, IDB_BOX_BUTTON4};

// The static controls draw with these flags; the lines are counted with them.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL;

// kWarning, and any value outside the listed cases, falls through to the warning icon.
const char* LargeIconName(BoxKind kind)
{
    switch (kind) {
    case BoxKind::kInformation:
        return IDI_INFORMATION;
    case BoxKind::kQuestion:
        return IDI_QUESTION;
    case BoxKind::kError:
        return IDI_ERROR;
    case BoxKind::kWarning:
        break;
    }
    return IDI_WARNING;
}

// Lines `text` takes in `width` pixels in `font`, and that font's line height.
int CountLines(HDC dc, HFONT font, const std::string& text, int width, int* lineHeight)
{
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    *lineHeight = metrics.tmHeight;
    int lines = 0;
    // Empty text, or a font with no height, counts 0 lines, while lineHeight is still set. Lines
    // round up: a calculated height of 45 px at 16 px per line gives (45+15)/16 = 3.
    if (!text.empty() && metrics.tmHeight > 0) {
        RECT bounds{0, 0, width, 0};
        DrawTextA(dc, text.c_str(), -1, &bounds, kTextFormat | DT_CALCRECT);
        lines = (bounds.bottom + metrics.tmHeight - 1) / metrics.tmHeight;
    }
    SelectObject(dc, previous);
    return lines;
}

int TextWidth(HDC dc, HFONT font, const std::string& text)
{
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    return size.cx;
}

void Place(HWND control, const Rect& rect)
{
    SetWindowPos(control, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// The row is worked out once here; OnInitDialog, ArrangeControls and OnCommand all read the same
// row_.
CMessageBox::CMessageBox(const PromptBox& box) : box_(box), row_(ButtonRowOf(box)) {}

CMessageBox::~CMessageBox()
{
    // The heading control was given headingFont_ through WM_SETFONT, so the font is deleted only
    // after the window is gone.
    Destroy();
    if (headingFont_ != nullptr)
        DeleteObject(headingFont_);
}

int CMessageBox::Show(HWND owner)
{
    const INT_PTR result =
        RunModal(owner, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MESSAGE_BOX)});
    // RunModal answers -1 when the dialog could not be shown or is already running; the caller
    // then gets the box's default answer.
    return result == -1 ? box_.defaultAnswer : static_cast<int>(result);
}

LRESULT CMessageBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return FALSE;  // the focus is set
    case WM_COMMAND:
        // Every command is reported as handled, including ids that match no button.
        OnCommand(LOWORD(wParam));
        return TRUE;
    default:
        // CDialog declares no HandleMessage, so this reaches CWindow's, which answers through
        // CDialog's DefaultAnswer.
        return CDialog::HandleMessage(message, wParam, lParam);
    }
}

void CMessageBox::OnInitDialog()
{
    const HWND dialog = Handle();
    SetWindowTextA(dialog, i18n::Message(i18n::kMsgMessageBoxTitle));
    SetProgramIcons(dialog);
    SendDlgItemMessageA(dialog, IDC_BOX_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconA(nullptr, LargeIconName(box_.icon))), 0);

    const auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    LOGFONTA heading{};
    GetObjectA(font, sizeof(heading), &heading);
    // The logical height keeps its sign, so -12 becomes -16. The heading font must exist before
    // ArrangeControls counts the heading's lines with it.
    heading.lfHeight = heading.lfHeight * 4 / 3;
    heading.lfWeight = FW_BOLD;
    headingFont_ = CreateFontIndirectA(&heading);
    SendDlgItemMessageA(dialog, IDT_BOX_HEADING, WM_SETFONT, reinterpret_cast<WPARAM>(headingFont_), FALSE);

    SetDlgItemTextA(dialog, IDT_BOX_HEADING, box_.heading.c_str());
    SetDlgItemTextA(dialog, IDT_BOX_TEXT, box_.text.c_str());
    SetDlgItemTextA(dialog, IDT_BOX_NOTE, box_.note.c_str());
    // All four buttons are hidden first. Each row button then shows on the control of its own
    // position, so the unused positions stay hidden.
    for (const int id : kButtonIds)
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    for (const BoxButton& button : row_.buttons) {
        const HWND control = GetDlgItem(dialog, kButtonIds[button.position - 1]);
        SetWindowTextA(control, button.text.c_str());
        ShowWindow(control, SW_SHOW);
    }
    ArrangeControls();

    if (row_.defaultIndex >= 0) {
        const int id = kButtonIds[row_.buttons[static_cast<size_t>(row_.defaultIndex)].position - 1];
        SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0);
        SetFocus(GetDlgItem(dialog, id));
    } else if (!row_.buttons.empty()) {
        SetFocus(GetDlgItem(dialog, kButtonIds[row_.buttons.front().position - 1]));
    }
    SetForegroundWindow(dialog);
}

void CMessageBox::ArrangeControls()
{
    const HWND dialog = Handle();
    // MapDialogRect turns these dialog units into pixels for this dialog's font. Left and top give
    // the margin base and the gap, right gives the least button width, and bottom gives the button
    // height.
    RECT units{4, 4, 50, 14};  // margin in dialog units, then a button's size
    MapDialogRect(dialog, &units);
    RECT client{};
    GetClientRect(dialog, &client);

    BoxMeasures m;
    m.margin = units.left + units.left / 2;
    m.gap = units.top;
    m.iconSize = GetSystemMetrics(SM_CXICON);
    // The template's client size is the least size, so the box only grows from it. Lines are
    // counted in the width the template leaves beside the icon, so only wide buttons can widen the
    // box.
    m.minClientWidth = client.right;
    m.minClientHeight = client.bottom;
    m.textWidth = client.right - (m.margin + m.iconSize + m.margin) - m.margin;
    m.buttonHeight = units.bottom;
    m.buttonGap = units.left;

    const HDC dc = GetDC(dialog);
    const auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    m.headingLines = CountLines(dc, headingFont_, box_.heading, m.textWidth, &m.headingLineHeight);
    m.textLines = CountLines(dc, font, box_.text, m.textWidth, &m.textLineHeight);
    m.noteLines = CountLines(dc, font, box_.note, m.textWidth, &m.noteLineHeight);
    for (const BoxButton& button : row_.buttons)
        m.buttonWidths.push_back(std::max<int>(units.right, TextWidth(dc, font, button.text) + 2 * m.margin));
    ReleaseDC(dialog, dc);

    const BoxLayout layout = LayOutMessageBox(m);
    Place(GetDlgItem(dialog, IDC_BOX_ICON), layout.icon);
    Place(GetDlgItem(dialog, IDT_BOX_HEADING), layout.heading);
    Place(GetDlgItem(dialog, IDT_BOX_TEXT), layout.text);
    Place(GetDlgItem(dialog, IDT_BOX_NOTE), layout.note);
    Place(GetDlgItem(dialog, IDC_BOX_SEPARATOR), layout.separator);
    for (size_t i = 0; i < row_.buttons.size(); ++i)
        Place(GetDlgItem(dialog, kButtonIds[row_.buttons[i].position - 1]), layout.buttons[i]);

    // The window around the new client area, centred where the box was.
    RECT frame{0, 0, layout.clientWidth, layout.clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    RECT now{};
    GetWindowRect(dialog, &now);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The new window keeps the old one's centre: the midpoint of the old left and right, less half
    // the new width (and likewise for the height).
    SetWindowPos(dialog, nullptr, (now.left + now.right - width) / 2, (now.top + now.bottom - height) / 2, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMessageBox::OnCommand(int id)
{
    if (id == IDCANCEL) {
        // IDCANCEL comes from Escape and from the close box, and gives the row's close answer.
        End(row_.closeAnswer);
        return;
    }
    // The positions in a row are distinct, so at most one button matches; an id that belongs to no
    // shown button ends nothing.
    for (const BoxButton& button : row_.buttons) {
        if (kButtonIds[button.position - 1] == id)
            End(button.answer);
    }
}

int ShowMessageBox(const PromptBox& box, HWND owner)
{
    // The box lives on the stack, so its window and heading font are gone by the time the answer
    // returns.
    CMessageBox window(box);
    return window.Show(owner);
}

}  // namespace zorva::ui
