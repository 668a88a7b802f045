// ui/main_view_win32.cpp
#include "ui/main_view_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <ctime>

#include "common/scan_counters.h"
#include "core/scan/detection_kinds.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/MainWindowRes.h"
#include "ui/main_window_rules.h"

namespace zorva::ui {
namespace {

using i18n::Message;

// Timer id used by FollowScan; every tick applies the notifier's pending status, at most ten times
// a second.
constexpr UINT_PTR kFollowTimer = 1;
constexpr UINT kFollowMilliseconds = 100;

// The buttons that, together with the report list, count as the list area for
// FocusInListOrButtons.
constexpr int kActionButtons[] = {IDC_SELECT_ALL, IDC_CURE, IDC_RENAME, IDC_MOVE, IDC_DELETE};

// The status bar's tooltips, from the right-most part leftward (part 0 has none).
constexpr i18n::MessageId kStatusTips[] = {i18n::kMsgTipInfectedFiles, i18n::kMsgTipCheckedFiles,
                                           i18n::kMsgTipLastUpdate, i18n::kMsgTipVirusRecords};

RECT RectOf(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    // The window rectangle is in screen coordinates; mapping its two corners gives the control's
    // place in the parent's client area, as Place expects.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void Place(HWND control, const Rect& r)
{
    // Rect holds edges, while SetWindowPos wants an origin plus a width and height.
    SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CZorvaDlg::CZorvaDlg(MainWindowHost& host, ScanPageOwner& owner) : host_(host), scanPage_(host, owner) {}

CZorvaDlg::~CZorvaDlg()
{
    Destroy();
}

bool CZorvaDlg::Create(HWND frame)
{
    // frame_ must be set before CreateModeless, because WM_INITDIALOG runs during creation and
    // hands frame_ to the notifier.
    frame_ = frame;
    return CreateModeless(frame, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ZORVA_VIEW)});
}

HWND CZorvaDlg::Progress() const
{
    return GetDlgItem(Handle(), IDC_PROGRESS);
}

HWND CZorvaDlg::ReportList() const
{
    return GetDlgItem(Handle(), IDC_REPORT_LIST);
}

LRESULT CZorvaDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_SIZE:
        Layout();
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        LRESULT answer = 0;
        // The report list sees notifications first; its answer is stored as the dialog's message
        // result, since a dialog procedure's return value only says whether it handled the
        // message.
        if (reportList_.OnNotify(header, &answer)) {
            SetMessageResult(answer);
            return TRUE;
        }
        if (header->idFrom == IDC_VIEW_TABS && header->code == TCN_SELCHANGE) {
            const int tab = static_cast<int>(SendDlgItemMessageA(Handle(), IDC_VIEW_TABS, TCM_GETCURSEL, 0, 0));
            // Tab index 1 is Statistics, matching the insertion order in OnInitDialog.
            ShowView(tab == 1 ? ViewMode::kStatistics : ViewMode::kSelection);
            return TRUE;
        }
        return FALSE;
    }
    case WM_TIMER:
        // Other timers are swallowed without effect.
        if (wParam == kFollowTimer)
            FlushPending();
        return TRUE;
    case kMsgStatisticsTimer:
        // wParam nonzero starts the statistics page's timer and zero stops it.
        statisticsPage_.StartTimer(wParam != 0);
        return TRUE;
    case kMsgAddReportRow:
        reportList_.AddRow(*reinterpret_cast<const notify::ReportRow*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // Button clicks go to the report list first; everything else reaches the base dialog.
        if (HIWORD(wParam) == BN_CLICKED && reportList_.OnCommand(LOWORD(wParam)))
            return TRUE;
        return CDialog::HandleMessage(message, wParam, lParam);
    case WM_CONTEXTMENU:
        if (reportList_.OnContextMenu(reinterpret_cast<HWND>(wParam), lParam))
            return TRUE;
        return CDialog::HandleMessage(message, wParam, lParam);
    default:
        return CDialog::HandleMessage(message, wParam, lParam);
    }
}

void CZorvaDlg::OnInitDialog()
{
    HWND tabs = GetDlgItem(Handle(), IDC_VIEW_TABS);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(Message(i18n::kMsgTabScan));
    SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.pszText = const_cast<char*>(Message(i18n::kMsgTabStatistics));
    SendMessageA(tabs, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item));

    scanPage_.Create(Handle());
    StatisticsPageServices statistics;
    statistics.counters = &TheScanCounters();
    // The statistics page gets its data through these callbacks, which capture this, so the view
    // must outlive the page's use of them.
    statistics.jobPaused = [this] { return host_.JobPaused(); };
    statistics.now = [] { return static_cast<uint64_t>(std::time(nullptr)); };
    statistics.driveMask = [this] { return scanPage_.Tree().DriveMask(); };
    statistics.showStatusCounts = [this](uint64_t detections, uint64_t scanned) {
        SetStatusText(notify::kStatusDetections, std::to_string(detections));
        SetStatusText(notify::kStatusScanned, std::to_string(scanned));
    };
    statisticsPage_.Create(Handle(), statistics);
    // The pages lie over the tab area, after it in the z-order.
    SetWindowPos(scanPage_.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(statisticsPage_.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The notifier reaches the page once it exists.
    notifier_ = std::make_unique<CMainWindowNotifier>(frame_, Handle(), scanPage_.Handle());

    RECT tabArea{};
    GetWindowRect(tabs, &tabArea);
    // tabHeight_ keeps the tab control's height from the template, in pixels, as Layout's fixed
    // tab height.
    tabHeight_ = tabArea.bottom - tabArea.top;
    reportList_.Attach(Handle());
    reportList_.SetRefresh([this] { RefreshCounts(); },
                           [this] { SetStatusText(notify::kStatusActivity, std::string()); });
    // The status bar must exist before the texts below, because SetStatusText ignores every call
    // while statusBar_ is null.
    CreateStatusBar();
    SetStatusText(notify::kStatusDate, host_.DatabaseDateText());
    SetStatusText(notify::kStatusRecords, std::to_string(host_.RecordTotal()));
    SetStatusText(notify::kStatusDetections, "0");
    SetStatusText(notify::kStatusScanned, "0");
    // Relabel sets the real tooltip texts, then Layout places every control and measures the
    // status parts.
    Relabel();
    Layout();
}

void CZorvaDlg::CreateStatusBar()
{
    statusBar_ = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_TOOLTIPS, 0, 0, 0, 0, Handle(),
                                 reinterpret_cast<HMENU>(IDC_STATUS_BAR), GetModuleHandleA(nullptr), nullptr);
    RECT client{};
    GetClientRect(Handle(), &client);
    // The first edges depend only on the client width; MeasureStatusParts later fits them to the
    // texts.
    const std::array<int, 5> edges = StatusPartCreationEdges(client.right);
    SendMessageA(statusBar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    statusTips_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    // Parts 1 to 4 get one tool each, with the part number as its id; TTF_SUBCLASS lets the
    // tooltip see the bar's mouse messages, and the rectangles are set in MeasureStatusParts.
    for (UINT part = 1; part < 5; ++part) {
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = statusBar_;
        tool.uId = part;
        tool.lpszText = const_cast<char*>("");
        SendMessageA(statusTips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void CZorvaDlg::Relabel()
{
    HWND tabs = GetDlgItem(Handle(), IDC_VIEW_TABS);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(Message(i18n::kMsgTabScan));
    SendMessageA(tabs, TCM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.pszText = const_cast<char*>(Message(i18n::kMsgTabStatistics));
    SendMessageA(tabs, TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    reportList_.Relabel();
    for (UINT part = 1; part < 5; ++part) {
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = statusBar_;
        tool.uId = part;
        // The table runs from the right: part 4 gets kStatusTips[0], infected files, and part 1
        // gets kStatusTips[3], virus records.
        tool.lpszText = const_cast<char*>(Message(kStatusTips[4 - part]));
        SendMessageA(statusTips_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    scanPage_.Relabel();
    statisticsPage_.Relabel();
}

void CZorvaDlg::Layout()
{
    // WM_SIZE can arrive before OnInitDialog has created the status bar.
    if (statusBar_ == nullptr)
        return;
    RECT client{};
    GetClientRect(Handle(), &client);
    // Sending WM_SIZE makes the status bar dock itself along the bottom edge before its height is
    // read.
    SendMessageA(statusBar_, WM_SIZE, 0, 0);
    const RECT bar = RectOf(statusBar_);
    // The button and progress sizes come from the controls as the template made them, so only
    // their places change.
    const RECT button = RectOf(GetDlgItem(Handle(), IDC_CURE));
    const RECT progress = RectOf(Progress());
    // The tab headers are one line of the tab font high, plus a little.
    HWND tabs = GetDlgItem(Handle(), IDC_VIEW_TABS);
    HDC dc = GetDC(tabs);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(tabs, WM_GETFONT, 0, 0)));
    SIZE letter{};
    GetTextExtentPoint32A(dc, "A", 1, &letter);
    SelectObject(dc, old);
    ReleaseDC(tabs, dc);

    ViewMetrics metrics;
    metrics.clientWidth = client.right;
    metrics.clientHeight = client.bottom;
    metrics.tabHeaderHeight = letter.cy + 5;
    metrics.buttonWidth = button.right - button.left;
    metrics.buttonHeight = button.bottom - button.top;
    metrics.progressHeight = progress.bottom - progress.top;
    metrics.statusHeight = bar.bottom - bar.top;
    metrics.tabHeight = tabHeight_;
    const ViewLayout layout = ComputeViewLayout(metrics);
    Place(tabs, layout.tab);
    Place(scanPage_.Handle(), layout.page);
    Place(statisticsPage_.Handle(), layout.page);
    Place(ReportList(), layout.list);
    // ShareWidth runs after the list has its new width.
    reportList_.ShareWidth();
    Place(GetDlgItem(Handle(), IDC_SELECT_ALL), layout.selectAll);
    Place(GetDlgItem(Handle(), IDC_CURE), layout.cure);
    Place(GetDlgItem(Handle(), IDC_RENAME), layout.rename);
    Place(GetDlgItem(Handle(), IDC_MOVE), layout.move);
    Place(GetDlgItem(Handle(), IDC_DELETE), layout.del);
    Place(Progress(), layout.progress);
    // The client width has changed, so the status parts are measured again.
    MeasureStatusParts();
}

void CZorvaDlg::MeasureStatusParts()
{
    RECT client{};
    GetClientRect(statusBar_, &client);
    HDC dc = GetDC(statusBar_);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(statusBar_, WM_GETFONT, 0, 0)));
    // The edges come from the width of each current text in the bar's own font.
    const std::array<int, 5> edges = StatusPartEdges(client.right, statusTexts_, [dc](const std::string& text) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    });
    SelectObject(dc, old);
    ReleaseDC(statusBar_, dc);
    // Most texts change without changing the parts (a count gaining no digit).
    if (edges == statusEdges_)
        return;
    statusEdges_ = edges;
    // When the parts move, each tooltip's rectangle is read back from its part, so the tips follow
    // the parts.
    SendMessageA(statusBar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (UINT part = 1; part < 5; ++part) {
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = statusBar_;
        tool.uId = part;
        SendMessageA(statusBar_, SB_GETRECT, part, reinterpret_cast<LPARAM>(&tool.rect));
        SendMessageA(statusTips_, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void CZorvaDlg::SetStatusText(int part, const std::string& text)
{
    // Part numbers outside 0 to 4 are ignored, as are texts sent before the bar exists.
    if (part < 0 || part >= 5 || statusBar_ == nullptr)
        return;
    // An unchanged text sends nothing and skips remeasuring.
    if (statusTexts_[static_cast<size_t>(part)] == text)
        return;
    statusTexts_[static_cast<size_t>(part)] = text;
    SendMessageA(statusBar_, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.c_str()));
    // Only a change in parts 1 to 4 leads to remeasuring the parts.
    if (part != 0)
        MeasureStatusParts();
}

std::string CZorvaDlg::StatusText(int part) const
{
    // An out-of-range part reads as an empty string.
    return part >= 0 && part < 5 ? statusTexts_[static_cast<size_t>(part)] : std::string();
}

void CZorvaDlg::FlushPending()
{
    if (notifier_ == nullptr)
        return;
    // Each call takes everything queued since the last tick, and only parts marked as changed are
    // written.
    const PendingStatus pending = notifier_->TakePending();
    for (size_t part = 0; part < pending.texts.size(); ++part) {
        if (!pending.changed[part])
            continue;
        if (part == 0 && pending.activityStyle) {
            // The activity style writes part 0 directly with SBT_NOBORDERS, so it bypasses
            // SetStatusText's equality check.
            statusTexts_[0] = pending.texts[0];
            SendMessageA(statusBar_, SB_SETTEXTA, 0 | SBT_NOBORDERS,
                         reinterpret_cast<LPARAM>(pending.texts[0].c_str()));
        } else {
            SetStatusText(static_cast<int>(part), pending.texts[part]);
        }
    }
    if (pending.progressRangeChanged)
        SendMessageA(Progress(), PBM_SETRANGE32, 0, static_cast<LPARAM>(pending.progressRange));
    if (pending.progressPositionChanged)
        SendMessageA(Progress(), PBM_SETPOS, pending.progressPosition, 0);
    if (pending.statisticsChanged)
        statisticsPage_.Refresh();
}

void CZorvaDlg::FollowScan(bool on)
{
    if (on)
        SetTimer(Handle(), kFollowTimer, kFollowMilliseconds, nullptr);
    else
        KillTimer(Handle(), kFollowTimer);
    // Flushing on both start and stop shows the latest values at once, including those queued
    // after the last tick before the timer was killed.
    FlushPending();
}

void CZorvaDlg::ShowView(ViewMode mode)
{
    // mode_ is what the frame's NextPane reads to tell which tab is showing.
    mode_ = mode;
    const bool statistics = mode == ViewMode::kStatistics;
    // Selecting the tab this way sends no TCN_SELCHANGE, so the pages are switched by hand below.
    SendDlgItemMessageA(Handle(), IDC_VIEW_TABS, TCM_SETCURSEL, statistics ? 1 : 0, 0);
    ShowWindow(scanPage_.Handle(), statistics ? SW_HIDE : SW_SHOW);
    ShowWindow(statisticsPage_.Handle(), statistics ? SW_SHOW : SW_HIDE);
    statisticsPage_.SetVisibleView(statistics);
    // The statistics are refreshed whenever that page is shown, so it never shows stale counts.
    if (statistics)
        statisticsPage_.Refresh();
}

void CZorvaDlg::EnableActionButtons(bool on)
{
    // OnScanStarted passes false and OnScanFinished passes true, so the report list receives true
    // while a scan runs.
    reportList_.EnableForScan(!on);
}

int CZorvaDlg::ReportRowCount() const
{
    return reportList_.RowCount();
}

void CZorvaDlg::RefreshCounts()
{
    // Called through the report list's refresh callback; the counts shown are the run totals.
    const Statistics& total = TheScanCounters().RunTotal();
    SetStatusText(notify::kStatusDetections, std::to_string(scan::TotalDetections(total)));
    SetStatusText(notify::kStatusScanned, std::to_string(total.Scanned));
    statisticsPage_.Refresh();
}

bool CZorvaDlg::FocusInListOrButtons() const
{
    // Used by the frame's NextPane to decide which pane gets the focus next.
    const HWND focus = GetFocus();
    if (focus == ReportList())
        return true;
    for (int id : kActionButtons) {
        if (focus == GetDlgItem(Handle(), id))
            return true;
    }
    return false;
}

void CZorvaDlg::FocusList()
{
    SetFocus(ReportList());
}

void CZorvaDlg::FocusPage(ViewMode mode)
{
    // The focus goes to the page window itself, chosen by the requested mode and not by the tab
    // currently showing.
    SetFocus(mode == ViewMode::kStatistics ? statisticsPage_.Handle() : scanPage_.Handle());
}

}  // namespace zorva::ui
