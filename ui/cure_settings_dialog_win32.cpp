// ui/cure_settings_dialog_win32.cpp
#include "ui/cure_settings_dialog_win32.h"

#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/CureSettingsDialogRes.h"

namespace zorva::ui {

// rules_ receives the stored mode unchecked; the CureSettingsRules constructor replaces a mode
// outside the known range with kRebootPrompt.
CCureSettingsDlg::CCureSettingsDlg(SettingsSheetHost& host, int rebootMode) : host_(host), rules_(rebootMode) {}

CCureSettingsDlg::~CCureSettingsDlg()
{
    Destroy();
}

INT_PTR CCureSettingsDlg::Run(HWND owner)
{
    const INT_PTR result =
        RunModal(owner, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CURE_SETTINGS)});
    // Any result of RunModal other than IDOK is reported as IDCANCEL, so a caller only has to test
    // for IDOK before reading RebootMode.
    return result == IDOK ? IDOK : IDCANCEL;
}

LRESULT CCureSettingsDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        // Returning TRUE from WM_INITDIALOG lets the dialog manager give the focus to the first
        // tab-stop control.
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            End(LOWORD(wParam));
            return TRUE;
        case IDC_CURE_NO_RESTART:
        case IDC_CURE_AUTO_RESTART:
        case IDC_CURE_PROMPT:
            // Only clicks are read; every other notification from the three controls is still
            // reported as handled.
            if (HIWORD(wParam) == BN_CLICKED)
                OnChange();
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return CDialog::HandleMessage(message, wParam, lParam);
    }
}

void CCureSettingsDlg::OnInitDialog()
{
    const HWND dialog = Handle();
    SetWindowTextA(dialog, i18n::Message(i18n::kMsgCureSettingsTitle));
    SetDlgItemTextA(dialog, IDT_CURE_NOTE, i18n::Message(i18n::kMsgCureNeedsRestartNote));
    SetDlgItemTextA(dialog, IDG_CURE_MODE, i18n::Message(i18n::kMsgSelectCureMode));
    SetDlgItemTextA(dialog, IDC_CURE_NO_RESTART, i18n::Message(i18n::kMsgDoNotRestart));
    SetDlgItemTextA(dialog, IDC_CURE_PROMPT, i18n::Message(i18n::kMsgPromptRestart));
    SetDlgItemTextA(dialog, IDC_CURE_AUTO_RESTART, i18n::Message(i18n::kMsgRestartAutomatically));
    SetDlgItemTextA(dialog, IDOK, i18n::Message(i18n::kMsgButtonOk));
    SetDlgItemTextA(dialog, IDCANCEL, i18n::Message(i18n::kMsgButtonCancel));
    // The controls are set only after their texts, from the rules' current value, so the window
    // opens showing the stored mode.
    Show(rules_.View());
}

void CCureSettingsDlg::OnChange()
{
    // Show sets the controls itself; a notification arriving while it runs is not read back as a
    // user choice.
    if (showing_)
        return;
    const bool automatic = IsDlgButtonChecked(Handle(), IDC_CURE_AUTO_RESTART) == BST_CHECKED;
    const bool prompt = IsDlgButtonChecked(Handle(), IDC_CURE_PROMPT) == BST_CHECKED;
    // Both controls are read after the click, so one call serves either radio and the check box;
    // when a warning is answered No, Change returns the view of the value it kept and Show puts
    // the controls back to match it.
    Show(rules_.Change(automatic, prompt, [this](const PromptBox& box) { return host_.Prompt(box); }));
}

void CCureSettingsDlg::Show(const CureSettingsView& view)
{
    showing_ = true;
    const HWND dialog = Handle();
    // The two radios are always set opposite each other: kRebootPrompt, for example, checks Do not
    // restart, checks the prompt box and leaves that box enabled.
    CheckDlgButton(dialog, IDC_CURE_NO_RESTART, view.restartAutomatically ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(dialog, IDC_CURE_AUTO_RESTART, view.restartAutomatically ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_CURE_PROMPT, view.prompt ? BST_CHECKED : BST_UNCHECKED);
    // The prompt box is greyed exactly while the value is kRebootNoPrompt.
    EnableWindow(GetDlgItem(dialog, IDC_CURE_PROMPT), view.promptEnabled ? TRUE : FALSE);
    showing_ = false;
}

}  // namespace zorva::ui
