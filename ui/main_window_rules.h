// ui/main_window_rules.h
// What the main window decides apart from its windows: which commands are
// enabled, which question closing asks, the status text at the end of a scan,
// the status bar's part edges, the view's layout, the frame's minimum size,
// where Ctrl+Tab goes and the names of the per-resolution registry values.
// Platform-independent.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/layout_rect.h"

namespace zorva::ui {

// What the command states depend on.
struct MenuInputs {
    bool scanning = false;
    bool listEmpty = true;          // the report list has no rows
    bool updaterFound = false;      // the updater executable was found at start-up
    bool updaterLaunching = false;  // an updater launch is under way
    bool agentActive = false;       // the agent link is active
    bool changesAllowed = true;     // the agent's policy lets the user change settings
    bool iniWritable = true;        // the INI file can be written
};

// Enabled (or, for updateShown, present) per command.
struct MenuState {
    bool scanPath = false;
    bool clearList = false;
    bool saveList = false;
    bool update = false;
    bool updateShown = false;  // the Update item and its separator exist at all
    bool exit = false;
    bool changeSettings = false;
    bool saveSettings = false;
    bool languageEnabled = false;  // the whole Language submenu
    bool memory = false;           // F6
    bool startup = false;          // F7
    bool stop = false;             // Ctrl+F6
};

MenuState ComputeMenuState(const MenuInputs& inputs);

enum class CloseConfirmation {
    kNone,
    kUnfinishedPending,  // a job runs and the list holds objects nothing was done to
    kWhileScanning,      // a job runs, nothing pending
    kPending,            // idle, objects pending
};

// `closingFlag`: closing was confirmed before; `quitGoOrHidden`: QU, GO or ST given.
CloseConfirmation ChooseCloseConfirmation(bool closingFlag, bool quitGoOrHidden, bool busy, bool pendingObjects);
// The body of the closing question; empty for kNone.
std::string CloseConfirmationText(CloseConfirmation confirmation);

struct EndOfScanText {
    std::string status;  // status bar part 0
    bool logIt = false;  // an interruption is also written to the log
};

// `total` is the run total's detections now; `lastFinishTotal` holds them as
// at the previous end of a scan and takes the new value when they grew.
EndOfScanText EndOfScan(uint64_t total, uint64_t* lastFinishTotal, bool interrupted);

constexpr int kStatusPartCount = 5;
// Parts 1 to 4 are never narrower than this.
constexpr int kStatusPartMinimumWidth = 50;

// The right edges of the five parts when the bar is created.
std::array<int, kStatusPartCount> StatusPartCreationEdges(int rightEdge);
// The right edges after a resize or repaint: parts 1 to 4 fit their texts
// (pixel width plus one pixel per character, at least 50), part 0 takes the
// rest. `textWidth` measures a text in the bar's font.
std::array<int, kStatusPartCount> StatusPartEdges(int rightEdge, const std::array<std::string, kStatusPartCount>& texts,
                                                  const std::function<int(const std::string&)>& textWidth);

// Sizes in pixels the layout starts from.
struct ViewMetrics {
    int clientWidth = 0;
    int clientHeight = 0;
    int tabHeaderHeight = 0;  // height of "A" in the tab font plus 5
    int buttonWidth = 0;      // the five action buttons keep their size
    int buttonHeight = 0;
    int progressHeight = 0;
    int statusHeight = 0;
    int tabHeight = 0;  // the tab area keeps the height it was created with; the list takes the rest
};

struct ViewLayout {
    Rect tab;
    Rect page;  // where both tab pages go
    Rect list;
    Rect selectAll;
    Rect cure;
    Rect rename;
    Rect move;
    Rect del;
    Rect progress;
    Rect status;
};

constexpr int kViewSideMargin = 8;
constexpr int kViewTopMargin = 5;
constexpr int kListGap = 6;    // between the list and the tab area above and the buttons below
constexpr int kButtonGap = 5;  // between the right-aligned buttons, and above the progress bar

ViewLayout ComputeViewLayout(const ViewMetrics& metrics);

struct Size {
    int width = 0;
    int height = 0;
};

inline bool operator==(const Size& a, const Size& b)
{
    return a.width == b.width && a.height == b.height;
}

// The frame's minimum tracking size: the view's size plus the frame's
// non-client size (borders, caption, menu), less 4 pixels each way.
Size MinimumTrackingSize(Size view, Size nonClient);
// The frame's size at creation: the view enlarged to at least the stored
// per-resolution size (0 when not stored), plus the non-client size, less 4.
Size InitialFrameSize(Size view, Size stored, Size nonClient);

enum class Pane { kScanPage, kStatisticsPage, kReportList };

// Where Ctrl+Tab moves the focus.
Pane NextPane(int currentTab, bool listHasRows, bool focusInListOrButtons);

}  // namespace zorva::ui
