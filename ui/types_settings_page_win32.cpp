// ui/types_settings_page_win32.cpp
#include "ui/types_settings_page_win32.h"

#include "i18n/message_table.h"
#include "resources/TypesSettingsPageRes.h"

namespace zorva::ui {
namespace {

// Sizes both the edit field's limit (one less, leaving room for the terminating zero) and the
// buffer OnDelete reads list entries into, so any entry typed in fits that buffer.
constexpr size_t kListTextLength = 512;  // longer than any mask the field admits

}  // namespace

CTypesPropertyPage::CTypesPropertyPage(SettingsPageContext& context)
    : CSettingsPage(context, IDD_TYPES_SETTINGS_PAGE, i18n::kMsgPageFileTypes)
{
}

void CTypesPropertyPage::Load()
{
    // Each caption comes from the message table before any state is loaded.
    SetText(IDG_TYPES_MODE, i18n::kMsgScanMode);
    SetText(IDC_TYPES_MODE0, i18n::kMsgAllFilesRadio);
    SetText(IDC_TYPES_MODE1, i18n::kMsgSelectedTypes);
    SetText(IDC_TYPES_MODE2, i18n::kMsgByFormat);
    SetText(IDC_TYPES_MODE3, i18n::kMsgUserMasks);
    SetText(IDB_TYPES_ADD, i18n::kMsgAdd);
    SetText(IDB_TYPES_DELETE, i18n::kMsgActionDelete);
    SetText(IDB_TYPES_DEFAULT, i18n::kMsgDefault);
    SetText(IDC_TYPES_ARCHIVES, i18n::kMsgFilesInArchives);
    SetText(IDC_TYPES_MAIL, i18n::kMsgMail);
    SetText(IDC_TYPES_PACKED, i18n::kMsgPackedExecutables);
    // Sets the list's column width to 50 pixels; this only takes effect on a list box with several
    // columns.
    SendDlgItemMessageA(Handle(), IDC_TYPES_LIST, LB_SETCOLUMNWIDTH, 50, 0);
    // Limits the field to 511 characters, so text plus its terminating zero fits the 512-byte
    // buffer.
    SendDlgItemMessageA(Handle(), IDC_TYPES_TEXT, EM_LIMITTEXT, kListTextLength - 1, 0);

    const SheetRecord& record = *context_.record;
    // The model takes the record's scan mode, file types and user masks, and holds the page's
    // state from here until Store writes it back.
    model_ = std::make_unique<FileTypesModel>(record.scan.ScanFiles, ListEntries(record.scan.FilesTypes),
                                              ListEntries(record.scan.UserMasks));
    SetCheck(IDC_TYPES_ARCHIVES, record.scan.CheckArchives != 0);
    SetCheck(IDC_TYPES_MAIL, record.scan.CheckEMailFiles != 0);
    SetCheck(IDC_TYPES_PACKED, record.scan.CheckPackedFiles != 0);
    // The radio ids are treated as consecutive numbers from IDC_TYPES_MODE0: mode 2 checks
    // IDC_TYPES_MODE2, and OnCommand maps a click back by subtracting IDC_TYPES_MODE0.
    SetCheck(IDC_TYPES_MODE0 + model_->Mode(), true);
    ShowMode();
}

void CTypesPropertyPage::ShowMode()
{
    const HWND list = GetDlgItem(Handle(), IDC_TYPES_LIST);
    // Empties the list and refills it from the model's entries for the current mode, so the list
    // always mirrors model_->Shown().
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& entry : model_->Shown())
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    // The field, the list and its three buttons are enabled or disabled together, as the model
    // says for the current mode.
    const bool enabled = model_->ListEnabled();
    for (const int control : {IDC_TYPES_TEXT, IDC_TYPES_LIST, IDB_TYPES_ADD, IDB_TYPES_DELETE, IDB_TYPES_DEFAULT})
        Enable(control, enabled);
}

bool CTypesPropertyPage::OnCommand(int control, int code)
{
    switch (control) {
    case IDC_TYPES_MODE0:
    case IDC_TYPES_MODE1:
    case IDC_TYPES_MODE2:
    case IDC_TYPES_MODE3:
        // Radios report clicks; only the one that is checked afterwards changes the mode.
        if (code == BN_CLICKED && Checked(control)) {
            // When the model refuses the mode, an internal error is reported and the page is
            // neither redrawn nor marked modified.
            if (!model_->SetMode(control - IDC_TYPES_MODE0)) {
                context_.host->ReportInternalError(i18n::Message(i18n::kMsgInvalidScanMode));
                return true;
            }
            ShowMode();
            Modified();
        }
        return true;
    case IDC_TYPES_ARCHIVES:
    case IDC_TYPES_MAIL:
        if (code == BN_CLICKED)
            Modified();
        return true;
    case IDB_TYPES_ADD:
        OnAdd();
        return true;
    case IDB_TYPES_DELETE:
        OnDelete();
        return true;
    case IDB_TYPES_DEFAULT:
        // The model restores its default entries; ShowMode then rebuilds the list from them.
        model_->Default();
        ShowMode();
        Modified();
        return true;
    default:
        return false;
    }
}

bool CTypesPropertyPage::OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer)
{
    // The Delete key in the list deletes its selected entries. The list
    // takes this message's answer directly: -2 handled, -1 its own handling.
    if (message != WM_VKEYTOITEM || reinterpret_cast<HWND>(lParam) != GetDlgItem(Handle(), IDC_TYPES_LIST))
        return false;
    if (LOWORD(wParam) == VK_DELETE) {
        OnDelete();
        *answer = -2;
    } else {
        *answer = -1;
    }
    return true;
}

void CTypesPropertyPage::OnAdd()
{
    const std::string text = TextOf(IDC_TYPES_TEXT);
    // An invalid mask is refused with a message on the field; a mask already listed changes
    // nothing and does not mark the page modified.
    switch (model_->Add(text)) {
    case MaskAddResult::kInvalidMask:
        Refuse(IDC_TYPES_TEXT, i18n::kMsgInvalidFileMask);
        return;
    case MaskAddResult::kAlreadyListed:
        return;
    case MaskAddResult::kAdded:
        break;
    }
    const HWND list = GetDlgItem(Handle(), IDC_TYPES_LIST);
    // LB_ADDSTRING returns the index where the entry landed, which need not be the end in a sorted
    // list, so the selection and scrolling below use that index.
    const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Index -1 clears the selection of every item, so afterwards only the new entry is selected.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, index);
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    Modified();
}

void CTypesPropertyPage::OnDelete()
{
    const HWND list = GetDlgItem(Handle(), IDC_TYPES_LIST);
    // A list with single selection answers LB_ERR (-1), so this test covers that case as well as
    // an empty selection.
    const auto selected = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    if (selected <= 0)
        return;
    std::vector<int> indexes(static_cast<size_t>(selected));
    SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(indexes.data()));
    std::vector<std::string> names;
    for (const int index : indexes) {
        char text[kListTextLength] = {};
        // An entry whose length does not fit the buffer is not read and goes to the model as an
        // empty name.
        if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) < static_cast<LRESULT>(sizeof text))
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        names.emplace_back(text);
    }
    // Deletion goes by name, not index; ShowMode then rebuilds the list from what the model keeps.
    model_->Delete(names);
    ShowMode();
    Modified();
}

bool CTypesPropertyPage::Store()
{
    SheetRecord& record = *context_.record;
    // Checkbox states are stored as 1 or 0.
    record.scan.CheckArchives = Checked(IDC_TYPES_ARCHIVES) ? 1 : 0;
    record.scan.CheckEMailFiles = Checked(IDC_TYPES_MAIL) ? 1 : 0;
    record.scan.CheckPackedFiles = Checked(IDC_TYPES_PACKED) ? 1 : 0;
    // A stored "by format" that the page shows as "All files" stays as it was.
    const bool byFormatKept = record.scan.ScanFiles == config::kScanByFormat && model_->Mode() == config::kScanAllFiles;
    // For example, a stored kScanByFormat while the model shows kScanAllFiles leaves ScanFiles
    // untouched; every other pair takes the model's value.
    if (!byFormatKept)
        record.scan.ScanFiles = model_->ScanFiles();
    // Each list is written back only when it differs from the record, so an unchanged list is left
    // as stored.
    if (model_->FileTypes() != ListEntries(record.scan.FilesTypes))
        SetListEntries(record.scan.FilesTypes, model_->FileTypes());
    if (model_->UserMasks() != ListEntries(record.scan.UserMasks))
        SetListEntries(record.scan.UserMasks, model_->UserMasks());
    return true;
}

}  // namespace zorva::ui
