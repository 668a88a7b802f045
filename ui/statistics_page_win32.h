// ui/statistics_page_win32.h
// CStatDialog: the statistics page in the main window's second tab. It shows
// the run total or one drive's counters (chosen in its selector) with the
// current scan's time and speed, counts the seconds a running scan spends
// paused with its one-second timer, and clears every record on "Clear". What
// it shows and does to the counters is ui/statistics_fields; this is the
// window around it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "common/scan_counters.h"
#include "ui/platform/dialog_win32.h"

namespace zorva::ui {

// What the page reads from, and reports to, the rest of the program.
struct StatisticsPageServices {
    ScanCounters* counters = nullptr;
    std::function<bool()> jobPaused;
    std::function<uint64_t()> now;  // seconds since 1970
    // The drives present at the selection page's last drive refresh (bit 0 is A).
    std::function<uint32_t()> driveMask;
    // After Clear: the detection total and the scanned count for the status bar.
    std::function<void(uint64_t detections, uint64_t scanned)> showStatusCounts;
};

class CStatDialog final : public CDialog {
public:
    ~CStatDialog() override;

    // Creates the page hidden, as a child of the tab control `parentTab`, over
    // the tab's display area; the selector starts at "Total". `services.counters`
    // must outlive the page.
    bool Create(HWND parentTab, StatisticsPageServices services);
    // Shows the selected record's counters and the current scan's time and
    // speed; only while the page is the visible view and the selector has a
    // selection (otherwise the fields stay as they are).
    void Refresh();
    // After a language change: every label, the tooltip, "Total" and the drive
    // entries (from the drive mask now) are rebuilt; the selected index stays.
    void Relabel();
    // The one-second timer of a running scan: on when a scan starts, off when it ends.
    void StartTimer(bool on);
    // Shows or hides the page as the view switches tabs; shown, it refreshes.
    void SetVisibleView(bool visible);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void OnTimer();
    void OnClear();
    void SetLabels();
    void FillSelector(int selected);

    StatisticsPageServices services_;
    HWND tooltip_ = nullptr;
    bool visibleView_ = false;
};

}  // namespace zorva::ui
