// ui/settings_page_win32.cpp
#include "ui/settings_page_win32.h"

#include <vector>

#include "i18n/message_table.h"

namespace zorva::ui {

// Gives every settings page its shared machinery: creation as a modeless child dialog placed in
// the sheet's area, routing of messages to the page's Load, OnCommand and OnOtherMessage, and
// small helpers over its controls. loading_ is raised around Load so that Modified, which pages
// call on edits, stays silent while the controls are being filled. Refuse and Modified reach the
// sheet through the shared context.
CSettingsPage::CSettingsPage(SettingsPageContext& context, int templateId, i18n::MessageId title)
    : context_(context), templateId_(templateId), title_(title)
{
}

CSettingsPage::~CSettingsPage()
{
    Destroy();
}

bool CSettingsPage::CreatePage(HWND sheet, const RECT& bounds)
{
    // The dialog template is looked up in the executable's own module by the page's resource id.
    if (!CreateModeless(sheet, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_)}))
        return false;
    // The bounds hold corners, so the width and height are the differences between them.
    // SWP_NOACTIVATE leaves the focus where it was.
    SetWindowPos(Handle(), HWND_TOP, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOACTIVATE);
    return true;
}

LRESULT CSettingsPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Filling the fields sends their change notifications: not an edit.
        loading_ = true;
        Load();
        loading_ = false;
        return TRUE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    default:
        // A page that handles the message sets `answer` itself. TRUE is returned if it leaves the
        // value alone.
        LRESULT answer = TRUE;
        if (OnOtherMessage(message, wParam, lParam, &answer))
            return answer;
        return CDialog::HandleMessage(message, wParam, lParam);
    }
}

void CSettingsPage::SetText(int control, i18n::MessageId text) const
{
    SetDlgItemTextA(Handle(), control, i18n::Message(text));
}

void CSettingsPage::SetCheck(int control, bool on) const
{
    CheckDlgButton(Handle(), control, on ? BST_CHECKED : BST_UNCHECKED);
}

bool CSettingsPage::Checked(int control) const
{
    return IsDlgButtonChecked(Handle(), control) == BST_CHECKED;
}

std::string CSettingsPage::TextOf(int control) const
{
    const HWND item = GetDlgItem(Handle(), control);
    const int length = GetWindowTextLengthA(item);
    // The buffer is one byte longer than the length to hold the terminator, and it starts zeroed,
    // so an empty control yields "".
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(item, text.data(), length + 1);
    return text.data();
}

void CSettingsPage::Enable(int control, bool on) const
{
    EnableWindow(GetDlgItem(Handle(), control), on ? TRUE : FALSE);
}

void CSettingsPage::Refuse(int control, i18n::MessageId text) const
{
    context_.host->Prompt(PlainBox(i18n::Message(text), BoxKind::kWarning));
    SetFocus(GetDlgItem(Handle(), control));
}

void CSettingsPage::Modified() const
{
    // `modified` may be an empty std::function, and then nothing is called.
    if (!loading_ && context_.modified)
        context_.modified();
}

}  // namespace zorva::ui
