// ui/main_window_notifier_win32.h
// What job control and the scan job tell the main window, as the window
// wants to hear it. The job's start and end and the pause state are sent to
// the selection page (the job waits for the window's answer), busy and idle
// are posted. Status texts and the progress bar are not sent for every file:
// the worker leaves the latest values here and the view shows them from its
// own timer (ten times a second) and once more at the job's end, so a fast
// scan pays for a store, not for a cross-thread message per file. The same
// holds for the statistics page, which the worker asks to refresh per file.
#pragma once

#include <windows.h>

#include <array>
#include <mutex>
#include <string>

#include "core/notify/job_window.h"

namespace zorva::ui {

// The window messages of the main window's private traffic.
constexpr UINT kMsgObjectDone = WM_APP + 1;       // to the page, sent; lParam: const std::string*
constexpr UINT kMsgRunQueue = WM_APP + 2;         // to the page, posted
constexpr UINT kMsgAddReportRow = WM_APP + 3;     // to the view, sent; lParam: const notify::ReportRow*
constexpr UINT kMsgStatisticsTimer = WM_APP + 4;  // to the view, posted; wParam 1 on, 0 off
constexpr UINT kMsgRestoreFrame = WM_APP + 6;     // to the frame, posted
constexpr UINT kMsgUpdaterStarted = WM_APP + 7;   // to the frame, posted; wParam 1 when the updater started

// The latest texts and progress the worker left for the view.
struct PendingStatus {
    std::array<std::string, 5> texts;
    std::array<bool, 5> changed{};
    bool activityStyle = false;  // part 0 without borders
    uint32_t progressRange = 0;
    uint32_t progressPosition = 0;
    bool progressRangeChanged = false;
    bool progressPositionChanged = false;
    bool statisticsChanged = false;  // the statistics page is to be refreshed
};

class CMainWindowNotifier final : public notify::JobWindow {
public:
    CMainWindowNotifier(HWND frame, HWND view, HWND page) : frame_(frame), view_(view), page_(page) {}

    bool PrepareJob() override;
    void JobEnded() override;
    void NotifyPauseState(bool paused) override;
    void PostBusyState(bool busy) override;
    void SetStatusText(int part, const std::string& text, bool activity) override;
    void CloseFrame() override;
    void SetProgressRange(uint32_t maximum) override;
    void SetProgressPosition(uint32_t position) override;
    void ObjectDone(const std::string& object) override;
    void StartStatisticsTimer(bool on) override;
    void RefreshStatistics() override;
    void RestoreMainWindow() override;
    void AddReportRow(const notify::ReportRow& row) override;

    // The view takes what changed since its last call (and clears the marks).
    PendingStatus TakePending();

private:
    HWND frame_;
    HWND view_;
    HWND page_;
    std::mutex lock_;
    PendingStatus pending_;
};

}  // namespace zorva::ui
