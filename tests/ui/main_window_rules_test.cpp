// tests/ui/main_window_rules_test.cpp
// The main window's rules without a window: command states, the closing
// question, the end-of-scan status, the status bar's parts, the view's
// layout, the frame's minimum size, Ctrl+Tab and the per-resolution names.
#include <gtest/gtest.h>

#include <string>

#include "ui/main_window_rules.h"

namespace zorva::ui {
namespace {

// Builds the baseline for the command-state table: no scan running, a report list with rows, the
// updater found and not launching, no agent link, and settings changes allowed and writable. Each
// case below changes exactly one of these fields, so a differing expectation can be traced to that
// one input.
MenuInputs Idle()
{
    MenuInputs in;
    in.scanning = false;
    in.listEmpty = false;
    in.updaterFound = true;
    in.updaterLaunching = false;
    in.agentActive = false;
    in.changesAllowed = true;
    in.iniWritable = true;
    return in;
}

// Reading down the columns: a scan disables everything except showing Update, Exit, the language
// menu and Stop. An empty list disables only Clear and Save. A missing updater hides and disables
// Update. A launching updater disables Update and Exit. An active agent link disables Update and
// the language menu. Both policy and a read-only INI disable the two settings commands.
TEST(MainWindowRules, CommandStatesFollowScanningListUpdaterAgentAndPolicy)
{
    struct Case {
        const char* name;
        MenuInputs in;
        MenuState expected;
    };
    // The generic lambda takes any callable on MenuInputs&, applies it to a fresh copy of Idle()
    // and returns that copy, so each row states only what it changes.
    auto with = [](auto change) {
        MenuInputs in = Idle();
        change(in);
        return in;
    };
    //                scanPath clear  save   update shown  exit   change saveS  lang   memory startup stop
    const Case cases[] = {
        {"idle, everything there", Idle(), {true, true, true, true, true, true, true, true, true, true, true, false}},
        {"scanning",
         with([](MenuInputs& in) { in.scanning = true; }),
         {false, false, false, false, true, true, false, false, true, false, false, true}},
        {"empty report list",
         with([](MenuInputs& in) { in.listEmpty = true; }),
         {true, false, false, true, true, true, true, true, true, true, true, false}},
        {"no updater",
         with([](MenuInputs& in) { in.updaterFound = false; }),
         {true, true, true, false, false, true, true, true, true, true, true, false}},
        {"updater launching",
         with([](MenuInputs& in) { in.updaterLaunching = true; }),
         {true, true, true, false, true, false, true, true, true, true, true, false}},
        {"agent link active",
         with([](MenuInputs& in) { in.agentActive = true; }),
         {true, true, true, false, true, true, true, true, false, true, true, false}},
        {"changes not allowed",
         with([](MenuInputs& in) { in.changesAllowed = false; }),
         {true, true, true, true, true, true, false, false, true, true, true, false}},
        {"INI file read-only",
         with([](MenuInputs& in) { in.iniWritable = false; }),
         {true, true, true, true, true, true, false, false, true, true, true, false}},
    };
    // SCOPED_TRACE adds the row's name to every failure inside the loop, so a mismatch points to
    // both the row and the field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuState s = ComputeMenuState(c.in);
        const MenuState& e = c.expected;
        // Each field is compared on its own, so a failure names the command whose state differs.
        EXPECT_EQ(s.scanPath, e.scanPath);
        EXPECT_EQ(s.clearList, e.clearList);
        EXPECT_EQ(s.saveList, e.saveList);
        EXPECT_EQ(s.update, e.update);
        EXPECT_EQ(s.updateShown, e.updateShown);
        EXPECT_EQ(s.exit, e.exit);
        EXPECT_EQ(s.changeSettings, e.changeSettings);
        EXPECT_EQ(s.saveSettings, e.saveSettings);
        EXPECT_EQ(s.languageEnabled, e.languageEnabled);
        EXPECT_EQ(s.memory, e.memory);
        EXPECT_EQ(s.startup, e.startup);
        EXPECT_EQ(s.stop, e.stop);
    }
}

// The rule the rows pin down: if either the confirmed-close flag or the QU / GO / ST flag is set,
// the answer is kNone. Otherwise, busy and pending together give kUnfinishedPending, busy alone
// gives kWhileScanning, pending alone gives kPending, and neither gives kNone.
TEST(MainWindowRules, ClosingAsksOnlyWhenAScanRunsOrObjectsArePending)
{
    struct Case {
        bool closingFlag, quitGoOrHidden, busy, pending;
        CloseConfirmation expected;
    };
    const Case cases[] = {
        {false, false, false, false, CloseConfirmation::kNone},
        {false, false, true, false, CloseConfirmation::kWhileScanning},
        {false, false, true, true, CloseConfirmation::kUnfinishedPending},
        {false, false, false, true, CloseConfirmation::kPending},
        // A confirmed close, or QU / GO / ST, never asks.
        {true, false, true, true, CloseConfirmation::kNone},
        {false, true, true, true, CloseConfirmation::kNone},
        {false, true, false, true, CloseConfirmation::kNone},
    };
    for (const Case& c : cases) {
        // The four bools stream as 0 and 1, so a failing row reads like 0011 (closing, quit, busy,
        // pending).
        EXPECT_EQ(ChooseCloseConfirmation(c.closingFlag, c.quitGoOrHidden, c.busy, c.pending), c.expected)
            << c.closingFlag << c.quitGoOrHidden << c.busy << c.pending;
    }
}

TEST(MainWindowRules, TheClosingTextsAreTheSentencesJoined)
{
    // Each text is its sentences joined by a single space; kNone has no question and yields the
    // empty string.
    EXPECT_EQ(CloseConfirmationText(CloseConfirmation::kUnfinishedPending),
              "Zorva Scanner did not finish the scanning process and the list of detected threats contains objects "
              "to which no actions were applied. It is recommended to wait for the scanning process "
              "to end and neutralize all detected threats before closing the application.");
    EXPECT_EQ(CloseConfirmationText(CloseConfirmation::kWhileScanning),
              "Closing the application will lead to termination of the scanning process. "
              "It is recommended to wait for the scanning process to end before closing the application.");
    EXPECT_EQ(CloseConfirmationText(CloseConfirmation::kPending),
              "The list of detected threats contains objects to which no actions were applied. "
              "It is recommended to neutralize them before closing the application.");
    EXPECT_EQ(CloseConfirmationText(CloseConfirmation::kNone), "");
}

// The status reports viruses found whenever the total differs from the total saved at the previous
// finish, and the saved total then becomes the current one. For example, {3, 5} differs, so
// viruses are found and 5 is saved, while {3, 3} is unchanged, so none are found. Only interrupted
// scans are marked for logging.
TEST(MainWindowRules, EndOfScanTellsWhetherThisScanAddedDetections)
{
    struct Case {
        uint64_t lastFinish, total;
        bool interrupted;
        const char* status;
        uint64_t lastFinishAfter;
    };
    const Case cases[] = {
        {0, 0, false, "Done - no viruses found", 0},
        {0, 3, false, "Done - viruses found", 3},
        // Earlier scans found some, this one none.
        {3, 3, false, "Done - no viruses found", 3},
        {3, 5, true, "Scanning interrupted by user! - viruses found", 5},
        {5, 5, true, "Scanning interrupted by user! - no viruses found", 5},
        // The statistics window's reset lowers the total: a change all the same.
        {5, 0, false, "Done - viruses found", 0},
    };
    for (const Case& c : cases) {
        // A local copy is needed because EndOfScan updates the saved total through the pointer,
        // and the row itself is const.
        uint64_t lastFinish = c.lastFinish;
        const EndOfScanText text = EndOfScan(c.total, &lastFinish, c.interrupted);
        EXPECT_EQ(text.status, c.status);
        EXPECT_EQ(text.logIt, c.interrupted) << c.status;
        EXPECT_EQ(lastFinish, c.lastFinishAfter) << c.status;
    }
}

TEST(MainWindowRules, StatusBarEdgesAtCreation)
{
    // For a width of 800, the right edges give parts of 500, 75, 75, 100 and 50 pixels, and the
    // last edge equals the width.
    const std::array<int, 5> expected = {500, 575, 650, 750, 800};
    EXPECT_EQ(StatusPartCreationEdges(800), expected);
}

TEST(MainWindowRules, StatusPartsFitTheirTextsAndPartZeroTakesTheRest)
{
    // A font 6 pixels per character: a part is 7 pixels per character, at least 50.
    const auto width = [](const std::string& text) { return 6 * static_cast<int>(text.size()); };
    struct Case {
        const char* name;
        int right;
        std::array<std::string, 5> texts;
        std::array<int, 5> edges;
    };
    // Edges are the right edges of the parts, laid out from the right. In the second row, "20431"
    // needs 35 and is raised to 50, giving 550. The date needs 70, giving 480. Eight characters
    // need 56, giving 424. Ten need 70, giving 354. Part 0 takes 0 to 354.
    const Case cases[] = {
        {"short texts keep 50", 600, {"Done", "0", "12", "", "7"}, {400, 450, 500, 550, 600}},
        {"long texts grow",
         600,
         {"", "1234567890", "12345678", "2026-11-16", "20431"},
         // from the right: 50 (at least), 70, 56, 70
         {354, 424, 480, 550, 600}},
        {"too narrow: nothing below 0",
         120,
         {"", "1234567890", "1234567890", "1234567890", "1234567890"},
         {0, 0, 0, 50, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusPartEdges(c.right, c.texts, width), c.edges);
    }
}

TEST(MainWindowRules, ViewLayoutKeepsTheMarginsAndGivesTheListTheRest)
{
    // With these numbers the layout traces from the bottom up. The status bar takes 580 to 600.
    // The progress bar takes the 14 pixels above it inside 8-pixel side margins. The tab starts 5
    // from the top and is 220 high. The page sits below the 18-pixel header.
    ViewMetrics m;
    m.clientWidth = 800;
    m.clientHeight = 600;
    m.tabHeaderHeight = 18;
    m.buttonWidth = 80;
    m.buttonHeight = 24;
    m.progressHeight = 14;
    m.statusHeight = 20;
    m.tabHeight = 220;
    const ViewLayout l = ComputeViewLayout(m);
    EXPECT_EQ(l.status, (Rect{0, 580, 800, 600}));
    EXPECT_EQ(l.progress, (Rect{8, 566, 792, 580}));
    EXPECT_EQ(l.tab, (Rect{8, 5, 792, 225}));
    EXPECT_EQ(l.page, (Rect{8, 23, 792, 225}));
    // The buttons sit above the progress bar; Select all at the left, the
    // other four right-aligned, Delete right-most, 5 pixels apart.
    EXPECT_EQ(l.selectAll, (Rect{8, 537, 88, 561}));
    EXPECT_EQ(l.del, (Rect{712, 537, 792, 561}));
    EXPECT_EQ(l.move, (Rect{627, 537, 707, 561}));
    EXPECT_EQ(l.rename, (Rect{542, 537, 622, 561}));
    EXPECT_EQ(l.cure, (Rect{457, 537, 537, 561}));
    // 6 pixels below the tab area and above the buttons.
    EXPECT_EQ(l.list, (Rect{8, 231, 792, 531}));

    // Growing the window grows only the list (and moves what is below it).
    m.clientWidth = 1000;
    m.clientHeight = 700;
    const ViewLayout grown = ComputeViewLayout(m);
    EXPECT_EQ(grown.tab.Height(), l.tab.Height());
    EXPECT_EQ(grown.del.Width(), 80);
    EXPECT_EQ(grown.del.right, 992);
    EXPECT_EQ(grown.list.Height(), l.list.Height() + 100);
    EXPECT_EQ(grown.list.Width(), l.list.Width() + 200);

    // A view too small for everything leaves the list empty, never inverted.
    m.clientHeight = 250;
    const ViewLayout tiny = ComputeViewLayout(m);
    EXPECT_EQ(tiny.list.Height(), 0);
}

TEST(MainWindowRules, FrameSizesAddTheNonClientAreaLessFour)
{
    const Size view{600, 400};
    const Size nonClient{8, 46};
    // Both sizes are the view plus the non-client area minus 4: 600 + 8 - 4 = 604 and 400 + 46 - 4
    // = 442.
    EXPECT_EQ(MinimumTrackingSize(view, nonClient), (Size{604, 442}));
    // Stored sizes only enlarge; unknown (0) ones change nothing.
    EXPECT_EQ(InitialFrameSize(view, Size{0, 0}, nonClient), (Size{604, 442}));
    // Each dimension takes the larger of the view and the stored size before the non-client area
    // is added. The width 900 wins, giving 904, while the stored height 300 loses to 400, giving
    // 442.
    EXPECT_EQ(InitialFrameSize(view, Size{900, 300}, nonClient), (Size{904, 442}));
    EXPECT_EQ(InitialFrameSize(view, Size{1000, 700}, nonClient), (Size{1004, 742}));
}

TEST(MainWindowRules, CtrlTabGoesToStatisticsThenTheListThenTheSelectionPage)
{
    struct Case {
        int tab;
        bool listHasRows, focusInListOrButtons;
        Pane expected;
    };
    // On tab 0 the next pane is always the statistics page. On tab 1 it is the report list only
    // when the list has rows and the focus is outside the list and its buttons; otherwise it is
    // the scan page.
    const Case cases[] = {
        {0, false, false, Pane::kStatisticsPage}, {0, true, false, Pane::kStatisticsPage},
        {0, true, true, Pane::kStatisticsPage},   {1, true, false, Pane::kReportList},
        {1, true, true, Pane::kScanPage},         {1, false, false, Pane::kScanPage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextPane(c.tab, c.listHasRows, c.focusInListOrButtons), c.expected)
            << c.tab << c.listHasRows << c.focusInListOrButtons;
    }
}

}  // namespace
}  // namespace zorva::ui
