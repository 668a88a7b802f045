// ui/statistics_page_win32.cpp
#include "ui/statistics_page_win32.h"

#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "core/scan/detection_kinds.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/StatisticsPageRes.h"
#include "ui/statistics_fields.h"

namespace zorva::ui {
namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMilliseconds = 1000;

}  // namespace

CStatDialog::~CStatDialog()
{
    Destroy();
}

bool CStatDialog::Create(HWND parentTab, StatisticsPageServices services)
{
    // Without counters the page refuses to be created, so later code can dereference
    // services_.counters without checking.
    if (services.counters == nullptr)
        return false;
    services_ = std::move(services);
    if (!CreateModeless(parentTab, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_STATISTICS_PAGE)}))
        return false;
    char kind[32] = {};
    GetClassNameA(parentTab, kind, sizeof kind);
    // The page is stretched over the display area only when its parent is a tab control; under any
    // other parent it keeps the template's placement.
    if (lstrcmpiA(kind, WC_TABCONTROLA) == 0) {
        RECT area{};
        GetClientRect(parentTab, &area);
        SendMessageA(parentTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        SetWindowPos(Handle(), HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOACTIVATE);
    }
    return true;
}

void CStatDialog::Refresh()
{
    const HWND page = Handle();
    // A hidden page does not refresh; SetVisibleView refreshes it when it is shown again.
    if (page == nullptr || !visibleView_)
        return;
    const HWND selector = GetDlgItem(page, IDC_STAT_SELECTOR);
    const auto selected = static_cast<int>(SendMessageA(selector, CB_GETCURSEL, 0, 0));
    std::string entry;
    if (selected >= 0) {
        // The length excludes the terminator, so the buffer gets one more char for the null that
        // CB_GETLBTEXT writes, then is cut back. An empty item leaves entry empty, which names no
        // drive.
        const LRESULT length = SendMessageA(selector, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
        if (length > 0) {
            entry.resize(static_cast<size_t>(length) + 1);
            SendMessageA(selector, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&entry[0]));
            entry.resize(static_cast<size_t>(length));
        }
    }
    const auto fields = RefreshStatistics(*services_.counters, selected, entry);
    // With no selection, or an entry that names no drive, the fields keep their last text.
    if (!fields)
        return;
    for (int row = 0; row < kStatisticsRowCount; ++row)
        SetDlgItemTextA(page, IDT_STAT_VALUE0 + row, fields->counters[static_cast<size_t>(row)].c_str());
    SetDlgItemTextA(page, IDT_STAT_SCAN_TIME, fields->scanTime.c_str());
    SetDlgItemTextA(page, IDT_STAT_SPEED, fields->speed.c_str());
}

void CStatDialog::Relabel()
{
    if (Handle() == nullptr)
        return;
    SetLabels();
    // The old index is passed on so the selection stays. If the rebuilt list is shorter, nothing
    // is selected and Refresh shows nothing.
    FillSelector(static_cast<int>(SendDlgItemMessageA(Handle(), IDC_STAT_SELECTOR, CB_GETCURSEL, 0, 0)));
    Refresh();
}

void CStatDialog::StartTimer(bool on)
{
    if (Handle() == nullptr)
        return;
    // SetTimer with the same id replaces a running timer, so turning it on twice does not double
    // the ticks.
    if (on)
        SetTimer(Handle(), kTickTimer, kTickMilliseconds, nullptr);
    else
        KillTimer(Handle(), kTickTimer);
}

void CStatDialog::SetVisibleView(bool visible)
{
    if (Handle() == nullptr)
        return;
    // visibleView_ is set before Refresh, so showing the page refreshes it and hiding it returns
    // early.
    visibleView_ = visible;
    ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE);
    Refresh();
}

LRESULT CStatDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_TIMER:
        // Any other timer id is left unhandled.
        if (wParam != kTickTimer)
            return FALSE;
        OnTimer();
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_STAT_SELECTOR && HIWORD(wParam) == CBN_SELCHANGE) {
            Refresh();
            return TRUE;
        }
        if (LOWORD(wParam) == IDB_STAT_CLEAR && HIWORD(wParam) == BN_CLICKED) {
            OnClear();
            return TRUE;
        }
        return FALSE;
    default:
        return CDialog::HandleMessage(message, wParam, lParam);
    }
}

void CStatDialog::OnInitDialog()
{
    const HWND page = Handle();
    // The tooltip is owned by the page. TTF_SUBCLASS lets it watch the Clear button's mouse
    // messages without forwarding them by hand.
    tooltip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, page, nullptr, GetModuleHandleA(nullptr), nullptr);
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = page;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(page, IDB_STAT_CLEAR));
    tool.lpszText = const_cast<char*>(i18n::Message(i18n::kMsgResetStatistics));
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SetLabels();
    // Index 0 selects "Total", so the page starts on the run total.
    FillSelector(0);
}

void CStatDialog::OnTimer()
{
    // A missing jobPaused counts as not paused. A missing clock reuses the stored jobEnd, so the
    // elapsed time does not advance.
    TickStatistics(*services_.counters, services_.jobPaused && services_.jobPaused(),
                   services_.now ? services_.now() : services_.counters->jobEnd);
    Refresh();
}

void CStatDialog::OnClear()
{
    ScanCounters& counters = *services_.counters;
    ClearStatistics(counters);
    Refresh();
    if (services_.showStatusCounts)
        services_.showStatusCounts(scan::TotalDetections(counters.RunTotal()), counters.RunTotal().Scanned);
}

void CStatDialog::SetLabels()
{
    const HWND page = Handle();
    SetDlgItemTextA(page, IDT_STAT_SHOW_FOR, i18n::Message(i18n::kMsgShowStatisticsFor));
    SetDlgItemTextA(page, IDB_STAT_CLEAR, i18n::Message(i18n::kMsgStatisticsClear));
    SetDlgItemTextA(page, IDG_STAT_OBJECTS, i18n::Message(i18n::kMsgStatisticsObjects));
    SetDlgItemTextA(page, IDG_STAT_ACTIONS, i18n::Message(i18n::kMsgStatisticsActions));
    SetDlgItemTextA(page, IDG_STAT_TIME, i18n::Message(i18n::kMsgGroupTime));
    SetDlgItemTextA(page, IDT_STAT_SCAN_TIME_LABEL, i18n::Message(i18n::kMsgLabelScanTime));
    SetDlgItemTextA(page, IDT_STAT_SPEED_LABEL, i18n::Message(i18n::kMsgLabelSpeed));
    for (int row = 0; row < kStatisticsRowCount; ++row)
        SetDlgItemTextA(page, IDT_STAT_LABEL0 + row, i18n::Message(StatisticsRowLabel(row)));
    // The tip was added in OnInitDialog, so here its text is only updated for the current
    // language.
    if (tooltip_ != nullptr) {
        TOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = page;
        tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(page, IDB_STAT_CLEAR));
        tool.lpszText = const_cast<char*>(i18n::Message(i18n::kMsgResetStatistics));
        SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void CStatDialog::FillSelector(int selected)
{
    const HWND selector = GetDlgItem(Handle(), IDC_STAT_SELECTOR);
    // The list is rebuilt from scratch, so drives that vanished since the last fill drop out.
    SendMessageA(selector, CB_RESETCONTENT, 0, 0);
    const std::vector<std::string> entries =
        StatisticsSelectorEntries(services_.driveMask ? services_.driveMask() : 0u);
    for (const std::string& entry : entries)
        SendMessageA(selector, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    // An index past the new list's end leaves the selector with no selection.
    if (selected >= 0 && selected < static_cast<int>(entries.size()))
        SendMessageA(selector, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

}  // namespace zorva::ui
