// ui/scan_path_dialog_win32.cpp
#include "ui/scan_path_dialog_win32.h"

#include <shlobj.h>

#include "common/path_rules.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/ScanPathDialogRes.h"
#include "ui/scan_path_input.h"

namespace zorva::ui {

// The window is destroyed here if it is still open.
CScanPathDialog::~CScanPathDialog()
{
    Destroy();
}

bool CScanPathDialog::Run(HWND parent, std::string* path)
{
    // Blocks until End is called; only IDOK, which OnScan sends after setting path_, writes to
    // `path`.
    const INT_PTR result = RunModal(parent, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SCAN_PATH)});
    if (result != IDOK)
        return false;
    *path = path_;
    return true;
}

LRESULT CScanPathDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // OK goes through OnScan rather than End, so blank input keeps the dialog open.
        case IDOK:
            OnScan();
            return TRUE;
        case IDCANCEL:
            End(IDCANCEL);
            return TRUE;
        case IDB_SCAN_PATH_BROWSE:
            OnBrowse();
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return CDialog::HandleMessage(message, wParam, lParam);
    }
}

void CScanPathDialog::OnInitDialog()
{
    const HWND dialog = Handle();
    SetWindowTextA(dialog, i18n::Message(i18n::kMsgScanPathDialogTitle));
    SetDlgItemTextA(dialog, IDOK, i18n::Message(i18n::kMsgButtonScan));
    SetDlgItemTextA(dialog, IDCANCEL, i18n::Message(i18n::kMsgButtonCancel));
    // The field takes at most kMaxPathLength characters, which with the terminator is the size of
    // OnScan's buffer.
    SendDlgItemMessageA(dialog, IDC_SCAN_PATH_TEXT, EM_LIMITTEXT, kMaxPathLength, 0);
}

void CScanPathDialog::OnScan()
{
    char text[kMaxPathLength + 1] = {};
    GetDlgItemTextA(Handle(), IDC_SCAN_PATH_TEXT, text, sizeof text);
    // With nothing typed the dialog stays open.
    if (ScanPathFromInput(text, &path_))
        End(IDOK);
}

// Cancelling the chooser returns null and changes nothing; otherwise the field is replaced only
// when the item converts to a file-system path, and the item list is freed either way.
void CScanPathDialog::OnBrowse()
{
    BROWSEINFOA browse{};
    browse.hwndOwner = Handle();
    browse.lpszTitle = i18n::Message(i18n::kMsgSelectFolderToScan);
    // BIF_RETURNONLYFSDIRS lets only file-system folders be chosen.
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&browse);
    if (chosen == nullptr)
        return;
    char folder[MAX_PATH] = {};
    if (SHGetPathFromIDListA(chosen, folder))
        SetDlgItemTextA(Handle(), IDC_SCAN_PATH_TEXT, ScanPathFromFolder(folder).c_str());
    CoTaskMemFree(chosen);
}

bool RunScanPathDialog(HWND parent, std::string* path)
{
    // A fresh dialog for each call, destroyed when it returns.
    CScanPathDialog dialog;
    return dialog.Run(parent, path);
}

}  // namespace zorva::ui
