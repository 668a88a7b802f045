// ui/main_window_notifier_win32.cpp
#include "ui/main_window_notifier_win32.h"

namespace zorva::ui {

// Sent rather than posted, so the job blocks until the page has handled the message; a nonzero
// answer from the page's handler yields true.
bool CMainWindowNotifier::PrepareJob()
{
    return SendMessageA(page_, notify::kMsgPrepareJob, 0, 0) != 0;
}

void CMainWindowNotifier::JobEnded()
{
    SendMessageA(page_, notify::kMsgJobEnded, 0, 0);
}

void CMainWindowNotifier::NotifyPauseState(bool paused)
{
    // Sent, as the job waits until the window knows it is paused.
    SendMessageA(page_, notify::kMsgPauseState, 0, paused ? 1 : 0);
}

void CMainWindowNotifier::PostBusyState(bool busy)
{
    // Posted, so the caller does not wait; wParam carries 1 for busy and 0 for idle.
    PostMessageA(page_, notify::kMsgBusyState, busy ? 1 : 0, 0);
}

void CMainWindowNotifier::SetStatusText(int part, const std::string& text, bool activity)
{
    // Parts outside the five text slots (0 to 4) are dropped before the lock is taken.
    if (part < 0 || part >= static_cast<int>(pending_.texts.size()))
        return;
    std::lock_guard<std::mutex> hold(lock_);
    const size_t index = static_cast<size_t>(part);
    pending_.texts[index] = text;
    pending_.changed[index] = true;
    // The border style is recorded only for the activity part; other parts leave the last value in
    // place.
    if (part == notify::kStatusActivity)
        pending_.activityStyle = activity;
}

void CMainWindowNotifier::CloseFrame()
{
    PostMessageA(frame_, WM_CLOSE, 0, 0);
}

void CMainWindowNotifier::SetProgressRange(uint32_t maximum)
{
    std::lock_guard<std::mutex> hold(lock_);
    pending_.progressRange = maximum;
    pending_.progressRangeChanged = true;
    // A new range also puts the position back to 0 and marks it changed, so the bar restarts even
    // if no position follows.
    pending_.progressPosition = 0;
    pending_.progressPositionChanged = true;
}

void CMainWindowNotifier::SetProgressPosition(uint32_t position)
{
    std::lock_guard<std::mutex> hold(lock_);
    pending_.progressPosition = position;
    pending_.progressPositionChanged = true;
}

// Passing the local string's address is valid because SendMessageA returns only after the page has
// handled the message; the same holds for the row in AddReportRow.
void CMainWindowNotifier::ObjectDone(const std::string& object)
{
    // The worker waits while the tree takes the mark off.
    SendMessageA(page_, kMsgObjectDone, 0, reinterpret_cast<LPARAM>(&object));
}

void CMainWindowNotifier::StartStatisticsTimer(bool on)
{
    PostMessageA(view_, kMsgStatisticsTimer, on ? 1 : 0, 0);
}

void CMainWindowNotifier::RefreshStatistics()
{
    std::lock_guard<std::mutex> hold(lock_);
    // Only a mark, so many per-file calls add up to one refresh at the view's next take.
    pending_.statisticsChanged = true;
}

void CMainWindowNotifier::RestoreMainWindow()
{
    PostMessageA(frame_, kMsgRestoreFrame, 0, 0);
}

void CMainWindowNotifier::AddReportRow(const notify::ReportRow& row)
{
    SendMessageA(view_, kMsgAddReportRow, 0, reinterpret_cast<LPARAM>(&row));
}

PendingStatus CMainWindowNotifier::TakePending()
{
    std::lock_guard<std::mutex> hold(lock_);
    // The copy is made under the lock, and then only the change marks are cleared. For example,
    // after SetProgressPosition(40), one take returns 40 marked changed and a second take returns
    // 40 unmarked.
    PendingStatus taken = pending_;
    pending_.changed.fill(false);
    pending_.progressRangeChanged = false;
    pending_.progressPositionChanged = false;
    pending_.statisticsChanged = false;
    return taken;
}

}  // namespace zorva::ui
