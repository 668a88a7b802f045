// ui/scan_settings_page_win32.cpp
#include "ui/scan_settings_page_win32.h"

#include "common/path_rules.h"
#include "i18n/message_table.h"
#include "resources/ScanSettingsPageRes.h"
#include "ui/settings_list_rules.h"

namespace zorva::ui {
namespace {

void Fill(HWND list, const std::vector<std::string>& entries)
{
    // The box is emptied first, so the entries replace its content in the given order.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

std::string ItemText(HWND list, int index)
{
    // The length excludes the terminator and is LB_ERR (-1) for a bad index, which yields an empty
    // string; for length 5 the buffer holds 6 characters and resize drops the last.
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

CScanPropertyPage::CScanPropertyPage(SettingsPageContext& context)
    : CSettingsPage(context, IDD_SCAN_SETTINGS_PAGE, i18n::kMsgPageScanning)
{
}

// Texts first, then the record's values: the checkboxes mirror fields of both record.scan and
// record.settings, and each list shows its stored entries through ExcludedPathEntries.
void CScanPropertyPage::Load()
{
    SetText(IDC_SCANNING_HEURISTIC, i18n::kMsgHeuristicAnalysis);
    SetText(IDC_SCANNING_BOOT, i18n::kMsgScanBootSectors);
    SetText(IDC_SCANNING_SUBFOLDERS, i18n::kMsgScanSubfolders);
    SetText(IDC_SCANNING_MEMORY, i18n::kMsgScanMemory);
    SetText(IDC_SCANNING_STARTUP, i18n::kMsgScanStartupFiles);
    SetText(IDC_SCANNING_FLOPPY, i18n::kMsgPromptMultipleFloppies);
    SetText(IDG_EXCLUDE_PATHS, i18n::kMsgExcludedPaths);
    SetText(IDG_EXCLUDE_FILES, i18n::kMsgExcludedFiles);
    for (const int add : {IDB_EXCLUDE_PATH_ADD, IDB_EXCLUDE_FILE_ADD})
        SetText(add, i18n::kMsgAdd);
    for (const int remove : {IDB_EXCLUDE_PATH_REMOVE, IDB_EXCLUDE_FILE_REMOVE})
        SetText(remove, i18n::kMsgRemove);
    SendDlgItemMessageA(Handle(), IDC_EXCLUDE_PATH_TEXT, EM_LIMITTEXT, kMaxPathLength, 0);
    SendDlgItemMessageA(Handle(), IDC_EXCLUDE_FILE_TEXT, EM_LIMITTEXT, kMaxPathLength, 0);

    const SheetRecord& record = *context_.record;
    SetCheck(IDC_SCANNING_HEURISTIC, record.scan.HeuristicAnalysis != 0);
    SetCheck(IDC_SCANNING_BOOT, record.scan.TestBootSectors != 0);
    SetCheck(IDC_SCANNING_SUBFOLDERS, record.scan.ScanSubDirectories != 0);
    SetCheck(IDC_SCANNING_MEMORY, record.settings.TestMemory != 0);
    SetCheck(IDC_SCANNING_STARTUP, record.settings.TestStartup != 0);
    SetCheck(IDC_SCANNING_FLOPPY, record.settings.PromptFloppy != 0);
    Fill(GetDlgItem(Handle(), IDC_EXCLUDE_PATH_LIST), ExcludedPathEntries(ListEntries(record.scan.ExcludePaths)));
    Fill(GetDlgItem(Handle(), IDC_EXCLUDE_FILE_LIST), ExcludedPathEntries(ListEntries(record.scan.ExcludeFiles)));
}

bool CScanPropertyPage::OnCommand(int control, int code)
{
    // Returns true for each control handled here and false for any other, which the caller then
    // handles; a click on the heuristic box marks the page modified.
    switch (control) {
    case IDC_SCANNING_HEURISTIC:
        if (code == BN_CLICKED)
            Modified();
        return true;
    case IDB_EXCLUDE_PATH_ADD:
        OnAdd(IDC_EXCLUDE_PATH_TEXT, IDC_EXCLUDE_PATH_LIST);
        return true;
    case IDB_EXCLUDE_FILE_ADD:
        OnAdd(IDC_EXCLUDE_FILE_TEXT, IDC_EXCLUDE_FILE_LIST);
        return true;
    case IDB_EXCLUDE_PATH_REMOVE:
        OnRemove(IDC_EXCLUDE_PATH_LIST);
        return true;
    case IDB_EXCLUDE_FILE_REMOVE:
        OnRemove(IDC_EXCLUDE_FILE_LIST);
        return true;
    case IDB_EXCLUDE_PATH_BROWSE:
        OnBrowseFolder();
        return true;
    case IDB_EXCLUDE_FILE_BROWSE:
        OnBrowseFile();
        return true;
    case IDC_EXCLUDE_PATH_LIST:
    case IDC_EXCLUDE_FILE_LIST:
        // Choosing an entry copies it into the list's field.
        if (code == LBN_SELCHANGE) {
            const HWND list = GetDlgItem(Handle(), control);
            // In this multiple-selection box the caret is the focused item; its text is copied
            // only when that item ended up selected, not when it was deselected.
            const auto caret = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
            if (caret >= 0 && SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(caret), 0) > 0)
                SetDlgItemTextA(Handle(),
                                control == IDC_EXCLUDE_PATH_LIST ? IDC_EXCLUDE_PATH_TEXT : IDC_EXCLUDE_FILE_TEXT,
                                ItemText(list, caret).c_str());
        }
        return true;
    default:
        return false;
    }
}

std::vector<std::string> CScanPropertyPage::Entries(int list) const
{
    const HWND box = GetDlgItem(Handle(), list);
    std::vector<std::string> entries;
    // Entries are read in the box's display order.
    const auto count = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index)
        entries.push_back(ItemText(box, index));
    return entries;
}

void CScanPropertyPage::OnAdd(int field, int list)
{
    std::vector<std::string> entries = Entries(list);
    const std::string text = TextOf(field);
    // AddExcludedEntry judges the text against a copy of the current entries; the box itself
    // receives only the text.
    if (!AddExcludedEntry(entries, text))
        return;
    const HWND box = GetDlgItem(Handle(), list);
    const LRESULT index = SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // With lParam -1 the first call clears every selection; the second selects the item where
    // LB_ADDSTRING placed the text.
    SendMessageA(box, LB_SETSEL, FALSE, -1);
    SendMessageA(box, LB_SETSEL, TRUE, index);
    Modified();
}

void CScanPropertyPage::OnRemove(int list)
{
    const HWND box = GetDlgItem(Handle(), list);
    const auto selected = static_cast<int>(SendMessageA(box, LB_GETSELCOUNT, 0, 0));
    if (selected <= 0)
        return;
    std::vector<int> indexes(static_cast<size_t>(selected));
    // The selected indexes are read in one call into a vector sized by the count above.
    SendMessageA(box, LB_GETSELITEMS, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(indexes.data()));
    std::vector<std::string> entries = Entries(list);
    if (!RemoveEntriesAt(entries, indexes))
        return;
    // Refilling the box also drops its selection.
    Fill(box, entries);
    Modified();
}

void CScanPropertyPage::OnBrowseFolder()
{
    std::string folder;
    if (!context_.choosers->ChooseFolder(Handle(), i18n::Message(i18n::kMsgSelectFolderToExclude), &folder))
        return;
    // The trailing backslash is dropped as in the Scan path dialog; the folder only fills the
    // field, and Add puts it in the list.
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    SetDlgItemTextA(Handle(), IDC_EXCLUDE_PATH_TEXT, folder.c_str());
}

void CScanPropertyPage::OnBrowseFile()
{
    FileChooserRequest request;
    request.title = i18n::Message(i18n::kMsgSelectFileToExclude);
    // The filter is one "All files" entry matching *.*, its parts separated by "|".
    request.filter = std::string(i18n::Message(i18n::kMsgAllFiles)) + " (*.*)|*.*||";
    // The chooser starts from whatever the field holds.
    request.initialName = TextOf(IDC_EXCLUDE_FILE_TEXT);
    std::string path;
    if (context_.choosers->ChooseFile(Handle(), request, &path))
        SetDlgItemTextA(Handle(), IDC_EXCLUDE_FILE_TEXT, path.c_str());
}

bool CScanPropertyPage::Store()
{
    SheetRecord& record = *context_.record;
    // Each checkbox is written back as 1 or 0.
    record.scan.HeuristicAnalysis = Checked(IDC_SCANNING_HEURISTIC) ? 1 : 0;
    record.scan.TestBootSectors = Checked(IDC_SCANNING_BOOT) ? 1 : 0;
    record.scan.ScanSubDirectories = Checked(IDC_SCANNING_SUBFOLDERS) ? 1 : 0;
    record.settings.TestMemory = Checked(IDC_SCANNING_MEMORY) ? 1 : 0;
    record.settings.TestStartup = Checked(IDC_SCANNING_STARTUP) ? 1 : 0;
    record.settings.PromptFloppy = Checked(IDC_SCANNING_FLOPPY) ? 1 : 0;
    // A list the user did not touch keeps its stored order.
    const std::vector<std::string> paths = Entries(IDC_EXCLUDE_PATH_LIST);
    // Compared with the entries as Load showed them; only a changed list is written back, in the
    // box's order.
    if (!SameEntries(paths, ExcludedPathEntries(ListEntries(record.scan.ExcludePaths))))
        SetListEntries(record.scan.ExcludePaths, paths);
    const std::vector<std::string> files = Entries(IDC_EXCLUDE_FILE_LIST);
    if (!SameEntries(files, ExcludedPathEntries(ListEntries(record.scan.ExcludeFiles))))
        SetListEntries(record.scan.ExcludeFiles, files);
    // Store always returns true.
    return true;
}

}  // namespace zorva::ui
