// ui/main_view_win32.h
// CZorvaDlg: the view that fills the main window's client area: the tab area
// with the selection page and the statistics page, the report list with its
// five buttons, the progress bar and the status bar. It lays them out at
// every size and shows what the scan worker left in the notifier.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "ui/main_window_host.h"
#include "ui/main_window_notifier_win32.h"
#include "ui/platform/dialog_win32.h"
#include "ui/report_list_win32.h"
#include "ui/scan_page_win32.h"
#include "ui/statistics_page_win32.h"

namespace zorva::ui {

// The view modes: which tab is shown.
enum class ViewMode { kNone = 0, kSelection = 1, kStatistics = 2 };

class CZorvaDlg final : public CDialog {
public:
    CZorvaDlg(MainWindowHost& host, ScanPageOwner& owner);
    ~CZorvaDlg() override;

    bool Create(HWND frame);
    // The notifier job control and the scan job talk to (valid after Create).
    CMainWindowNotifier* Notifier() { return notifier_.get(); }
    CScanDialog& ScanPage() { return scanPage_; }
    CStatDialog& StatisticsPage() { return statisticsPage_; }

    void ShowView(ViewMode mode);
    ViewMode Mode() const { return mode_; }
    void SetStatusText(int part, const std::string& text);
    std::string StatusText(int part) const;
    // Shows what the worker left (texts, progress) at once.
    void FlushPending();
    // While scanning the view shows the worker's status ten times a second.
    void FollowScan(bool on);
    // Off while a scan runs; on at its end, where the rows' flags decide.
    void EnableActionButtons(bool on);
    int ReportRowCount() const;
    CReportList& Report() { return reportList_; }
    bool FocusInListOrButtons() const;
    void FocusList();
    void FocusPage(ViewMode mode);
    void Relabel();
    HWND StatusBar() const { return statusBar_; }
    HWND Progress() const;
    HWND ReportList() const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void CreateStatusBar();
    void Layout();
    void MeasureStatusParts();
    void RefreshCounts();

    MainWindowHost& host_;
    CReportList reportList_{host_};
    CScanDialog scanPage_;
    CStatDialog statisticsPage_;
    std::unique_ptr<CMainWindowNotifier> notifier_;
    ViewMode mode_ = ViewMode::kNone;
    HWND statusBar_ = nullptr;
    HWND statusTips_ = nullptr;
    std::array<std::string, 5> statusTexts_;
    std::array<int, 5> statusEdges_{};
    HWND frame_ = nullptr;
    int tabHeight_ = 0;  // the tab area keeps its first height
};

}  // namespace zorva::ui
