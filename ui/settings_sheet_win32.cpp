// ui/settings_sheet_win32.cpp
#include "ui/settings_sheet_win32.h"

#include <commctrl.h>

#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/SettingsSheetRes.h"
#include "ui/actions_settings_page_win32.h"
#include "ui/general_settings_page_win32.h"
#include "ui/log_settings_page_win32.h"
#include "ui/scan_settings_page_win32.h"
#include "ui/types_settings_page_win32.h"

namespace zorva::ui {
namespace {

// The page size, the margin and the button gap are kept in dialog units so that Layout can turn
// all four into pixels with one MapDialogRect call, which scales them to the sheet's font.
constexpr int kPageWidthUnits = 390;
constexpr int kPageHeightUnits = 175;
constexpr int kMarginUnits = 7;
constexpr int kButtonGapUnits = 4;

}  // namespace

CZorvaPropertySheet::CZorvaPropertySheet(SettingsSheetHost& host, SettingsChoosers& choosers)
    : host_(host), choosers_(choosers), loaded_(LoadSheetRecord()), edited_(LoadSheetRecord())
{
    // Every page gets this same context, so all of them write into edited_ and report an edit
    // through modified, which enables the Apply button.
    context_.record = &edited_;
    context_.host = &host_;
    context_.choosers = &choosers_;
    context_.modified = [this] { SetModified(true); };
    // Each page sits at its SheetPage index, so the tab order built in OnInitDialog and the bits
    // of shown_ follow that enum, not the order of these lines.
    pages_[static_cast<int>(SheetPage::kScanning)] = std::make_unique<CScanPropertyPage>(context_);
    pages_[static_cast<int>(SheetPage::kFileTypes)] = std::make_unique<CTypesPropertyPage>(context_);
    pages_[static_cast<int>(SheetPage::kActions)] = std::make_unique<CActionsPropertyPage>(context_);
    pages_[static_cast<int>(SheetPage::kLogFile)] = std::make_unique<CLogPropertyPage>(context_);
    pages_[static_cast<int>(SheetPage::kGeneral)] = std::make_unique<CCommonPropertyPage>(context_);
}

CZorvaPropertySheet::~CZorvaPropertySheet()
{
    for (auto& page : pages_)
        page.reset();
    Destroy();
}

INT_PTR CZorvaPropertySheet::Run(HWND owner, int firstPage)
{
    firstPage_ = firstPage;
    modal_ = true;
    const INT_PTR result =
        RunModal(owner, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SETTINGS_SHEET)});
    // Any result from RunModal other than IDOK, such as the one from the close box, is reported as
    // IDCANCEL.
    return result == IDOK ? IDOK : IDCANCEL;
}

bool CZorvaPropertySheet::Open(HWND owner, int firstPage)
{
    firstPage_ = firstPage;
    // With modal_ false, Close destroys the window instead of ending a modal loop.
    modal_ = false;
    if (!CreateModeless(owner, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SETTINGS_SHEET)}))
        return false;
    ShowWindow(Handle(), SW_SHOW);
    return true;
}

HWND CZorvaPropertySheet::PageWindow(int index) const
{
    if (index < 0 || index >= kSheetPageCount)
        return nullptr;
    // Pages get their windows only in SelectPage, so this is null for a valid index until that
    // page has been selected once.
    return pages_[static_cast<size_t>(index)]->Handle();
}

void CZorvaPropertySheet::SelectPage(int index)
{
    if (index < 0 || index >= kSheetPageCount || Handle() == nullptr)
        return;
    CSettingsPage& page = *pages_[static_cast<size_t>(index)];
    // A page's window is created on its first selection, at the pageBounds_ that Layout computed.
    // If creation fails, the old page stays shown and current_ keeps its value.
    if (page.Handle() == nullptr && !page.CreatePage(Handle(), pageBounds_))
        return;
    // Each page that has been selected gets one bit, for example 4 for index 2. Apply stores and
    // informs only the pages whose bit is set.
    shown_ |= 1u << index;
    if (current_ >= 0 && current_ != index)
        ShowWindow(pages_[static_cast<size_t>(current_)]->Handle(), SW_HIDE);
    current_ = index;
    // This keeps the tab in step when the selection comes from code, such as the first page or a
    // page that refused a value in Apply.
    SendDlgItemMessageA(Handle(), IDC_SHEET_TABS, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowWindow(page.Handle(), SW_SHOW);
}

LRESULT CZorvaPropertySheet::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The tab control has already moved its selection when TCN_SELCHANGE arrives, so
        // TCM_GETCURSEL returns the newly chosen tab, whose index is also the page's index.
        if (header->idFrom == IDC_SHEET_TABS && header->code == TCN_SELCHANGE) {
            SelectPage(static_cast<int>(SendDlgItemMessageA(Handle(), IDC_SHEET_TABS, TCM_GETCURSEL, 0, 0)));
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // OK closes the sheet only when every shown page stored its values. Otherwise Apply
            // has already switched to the page that refused one, and the sheet stays open.
            if (Apply())
                Close(IDOK);
            return TRUE;
        case IDCANCEL:
            Close(IDCANCEL);
            return TRUE;
        case IDB_SHEET_APPLY:
            // After a successful Apply the Apply button is disabled; the next edit on a page
            // enables it again through context_.modified.
            if (Apply())
                SetModified(false);
            return TRUE;
        case IDHELP:
            host_.OpenHelp();
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        // Pressing F1 sends WM_HELP, which opens the same help as the Help button.
        host_.OpenHelp();
        return TRUE;
    default:
        return CDialog::HandleMessage(message, wParam, lParam);
    }
}

void CZorvaPropertySheet::OnInitDialog()
{
    const HWND sheet = Handle();
    SetWindowTextA(sheet, i18n::Message(i18n::kMsgSettingsTitle));
    SetDlgItemTextA(sheet, IDOK, i18n::Message(i18n::kMsgButtonOk));
    SetDlgItemTextA(sheet, IDCANCEL, i18n::Message(i18n::kMsgButtonCancel));
    SetDlgItemTextA(sheet, IDB_SHEET_APPLY, i18n::Message(i18n::kMsgButtonApply));
    SetDlgItemTextA(sheet, IDHELP, i18n::Message(i18n::kMsgButtonHelp));
    const HWND tabs = GetDlgItem(sheet, IDC_SHEET_TABS);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    for (int index = 0; index < kSheetPageCount; ++index) {
        // The tab text is the message for each page's own title id.
        item.pszText = const_cast<char*>(i18n::Message(pages_[static_cast<size_t>(index)]->Title()));
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    // Layout has to run before the first SelectPage, because pages are created inside pageBounds_.
    Layout();
    // A firstPage outside 0..kSheetPageCount-1 falls back to the first page.
    SelectPage(firstPage_ >= 0 && firstPage_ < kSheetPageCount ? firstPage_ : 0);
}

// The page area is exactly 390 x 175 units; the tab control goes around it
// and the buttons sit in a row under it, right-aligned.
void CZorvaPropertySheet::Layout()
{
    const HWND sheet = Handle();
    const HWND tabs = GetDlgItem(sheet, IDC_SHEET_TABS);
    // Four unrelated dialog-unit values share one RECT only so that one MapDialogRect call
    // converts them all: left is the margin, top the gap, right and bottom the page width and
    // height.
    RECT units{kMarginUnits, kButtonGapUnits, kPageWidthUnits, kPageHeightUnits};
    MapDialogRect(sheet, &units);
    const int margin = units.left;
    const int gap = units.top;
    RECT tab{0, 0, units.right, units.bottom};
    // With TRUE, TCM_ADJUSTRECT grows the page-sized rectangle to the tab control's full size,
    // headers included. The offset then puts the control's top-left corner one margin from the
    // sheet's corner.
    SendMessageA(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tab));
    OffsetRect(&tab, margin - tab.left, margin - tab.top);
    SetWindowPos(tabs, HWND_BOTTOM, tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top, SWP_NOACTIVATE);
    pageBounds_ = tab;
    // With FALSE, the placed control's rectangle shrinks back to its display area. The right and
    // bottom edges are then reset so the page keeps exactly its mapped size.
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pageBounds_));
    pageBounds_.right = pageBounds_.left + units.right;
    pageBounds_.bottom = pageBounds_.top + units.bottom;

    RECT button{};
    // All four buttons take the size that OK has in the dialog template.
    GetWindowRect(GetDlgItem(sheet, IDOK), &button);
    const int width = button.right - button.left;
    const int height = button.bottom - button.top;
    const int top = tab.bottom + margin;
    int left = tab.right;
    // Buttons are placed right to left from the tab's right edge. With tab.right 600, width 75 and
    // gap 6, Help gets left 525, Apply 444, Cancel 363 and OK 282.
    for (const int id : {IDHELP, IDB_SHEET_APPLY, IDCANCEL, IDOK}) {
        left -= width;
        SetWindowPos(GetDlgItem(sheet, id), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        left -= gap;
    }
    // The client area needed is the tab plus its margins plus the button row. AdjustWindowRectEx
    // turns it into the outer window size for the sheet's current styles, with no menu.
    RECT client{0, 0, tab.right + margin, top + height + margin};
    AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtrA(sheet, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(sheet, GWL_EXSTYLE)));
    SetWindowPos(sheet, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CZorvaPropertySheet::Apply()
{
    // Pages are stored in index order. The first one that refuses a value is selected and stops
    // Apply, so edited_ is not passed on.
    for (int index = 0; index < kSheetPageCount; ++index) {
        if ((shown_ & (1u << index)) == 0)
            continue;
        if (!pages_[static_cast<size_t>(index)]->Store()) {
            SelectPage(index);
            return false;
        }
    }
    // The shown mask goes along with both records, and the list this returns is given to the
    // AfterApply of each shown page.
    const std::vector<std::string> changed = ApplySheetChanges(loaded_, edited_, shown_);
    for (int index = 0; index < kSheetPageCount; ++index) {
        if ((shown_ & (1u << index)) != 0)
            pages_[static_cast<size_t>(index)]->AfterApply(changed);
    }
    // Both records are reloaded from storage, so the next Apply compares against what was just
    // applied.
    loaded_ = LoadSheetRecord();
    edited_ = loaded_;
    return true;
}

void CZorvaPropertySheet::Close(INT_PTR result)
{
    // result_ and closed_ are set before the window goes, so that after a modeless Open the caller
    // can still read how the sheet ended through Closed and Result.
    result_ = result;
    closed_ = true;
    if (modal_)
        End(result);
    else
        Destroy();
}

void CZorvaPropertySheet::SetModified(bool modified)
{
    EnableWindow(GetDlgItem(Handle(), IDB_SHEET_APPLY), modified ? TRUE : FALSE);
}

}  // namespace zorva::ui
