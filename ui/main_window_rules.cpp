// ui/main_window_rules.cpp
#include "ui/main_window_rules.h"

#include <algorithm>
#include <cstdio>

#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::ui {

MenuState ComputeMenuState(const MenuInputs& in)
{
    MenuState state;
    const bool idle = !in.scanning;
    state.scanPath = idle;
    // Clearing and saving the list need an idle job and at least one row.
    state.clearList = idle && !in.listEmpty;
    state.saveList = idle && !in.listEmpty;
    state.updateShown = in.updaterFound;
    // The start of a scan takes Update away too, and its end gives it back.
    state.update = in.updaterFound && !in.updaterLaunching && !in.agentActive && idle;
    // Exit stays enabled during a scan and is disabled only while an updater launch is under way.
    state.exit = !in.updaterLaunching;
    state.changeSettings = idle && in.changesAllowed && in.iniWritable;
    // Saving settings follows the change-settings state exactly, including the agent policy and
    // INI checks.
    state.saveSettings = state.changeSettings;
    state.languageEnabled = !in.agentActive;
    state.memory = idle;
    state.startup = idle;
    state.stop = in.scanning;
    return state;
}

CloseConfirmation ChooseCloseConfirmation(bool closingFlag, bool quitGoOrHidden, bool busy, bool pendingObjects)
{
    // An earlier confirmation or QU, GO or ST skips the question whatever the job state. Otherwise
    // busy plus pending gives kUnfinishedPending, busy alone kWhileScanning, idle plus pending
    // kPending, and idle alone kNone.
    if (closingFlag || quitGoOrHidden)
        return CloseConfirmation::kNone;
    if (busy)
        return pendingObjects ? CloseConfirmation::kUnfinishedPending : CloseConfirmation::kWhileScanning;
    return pendingObjects ? CloseConfirmation::kPending : CloseConfirmation::kNone;
}

std::string CloseConfirmationText(CloseConfirmation confirmation)
{
    std::string text;
    // Each text is its message-table pieces joined in order; kNone leaves the text empty.
    switch (confirmation) {
    case CloseConfirmation::kUnfinishedPending:
        text = std::string(i18n::Message(i18n::kMsgCloseUnfinishedPending1)) +
               i18n::Message(i18n::kMsgCloseUnfinishedPending2) + i18n::Message(i18n::kMsgCloseUnfinishedPending3);
        break;
    case CloseConfirmation::kWhileScanning:
        text = std::string(i18n::Message(i18n::kMsgCloseWhileScanning1)) + i18n::Message(i18n::kMsgCloseWhileScanning2);
        break;
    case CloseConfirmation::kPending:
        text = std::string(i18n::Message(i18n::kMsgClosePending1)) + i18n::Message(i18n::kMsgClosePending2);
        break;
    case CloseConfirmation::kNone:
        break;
    }
    return text;
}

EndOfScanText EndOfScan(uint64_t total, uint64_t* lastFinishTotal, bool interrupted)
{
    // The totals run since the program started: only growth since the last
    // scan's end means this scan found something.
    const bool found = total != *lastFinishTotal;
    // The test is inequality, not growth. For example, last 3 and total 5 count as found and store
    // 5; a following scan ending at 5 reports no viruses.
    if (found)
        *lastFinishTotal = total;
    EndOfScanText result;
    result.status = i18n::Message(interrupted ? i18n::kMsgScanningInterrupted : i18n::kMsgDone);
    result.status += i18n::Message(found ? i18n::kMsgVirusesFoundSuffix : i18n::kMsgNoVirusesFoundSuffix);
    // Only an interruption goes to the log; a normal end's text appears only in status part 0.
    result.logIt = interrupted;
    return result;
}

std::array<int, kStatusPartCount> StatusPartCreationEdges(int rightEdge)
{
    // Fixed offsets: with rightEdge 800 the edges are 500, 575, 650, 750 and 800, so parts 1 to 4
    // are 75, 75, 100 and 50 wide and part 0 gets the rest.
    return {rightEdge - 300, rightEdge - 225, rightEdge - 150, rightEdge - 50, rightEdge};
}

std::array<int, kStatusPartCount> StatusPartEdges(int rightEdge, const std::array<std::string, kStatusPartCount>& texts,
                                                  const std::function<int(const std::string&)>& textWidth)
{
    std::array<int, kStatusPartCount> edges{};
    int edge = rightEdge;
    // The loop walks from part 4 leftwards, and each part's right edge is the previous part's
    // left. For example, with rightEdge 600 and part 4's text "abc" at 20 pixels, 20 + 3 = 23 is
    // raised to 50, so part 3 ends at 550.
    for (int part = kStatusPartCount - 1; part >= 1; --part) {
        edges[part] = edge;
        const std::string& text = texts[part];
        const int width = std::max(kStatusPartMinimumWidth, textWidth(text) + static_cast<int>(text.size()));
        edge -= width;
    }
    // A window too narrow for the four measured parts leaves part 0 empty
    // rather than with a negative edge, which the bar reads as "to the end".
    edges[0] = std::max(0, edge);
    for (int part = 1; part < kStatusPartCount; ++part)
        edges[part] = std::max(0, edges[part]);
    return edges;
}

ViewLayout ComputeViewLayout(const ViewMetrics& m)
{
    ViewLayout layout;
    const int left = kViewSideMargin;
    // Keeps right from falling left of left, so no rectangle is inverted when the client area is
    // narrower than both margins.
    const int right = std::max(left, m.clientWidth - kViewSideMargin);

    layout.status = {0, m.clientHeight - m.statusHeight, m.clientWidth, m.clientHeight};
    // The rows stack from the bottom up: the status bar, then the progress bar directly above it,
    // then the buttons kButtonGap above that.
    layout.progress = {left, layout.status.top - m.progressHeight, right, layout.status.top};

    const int buttonTop = layout.progress.top - kButtonGap - m.buttonHeight;
    const int buttonBottom = buttonTop + m.buttonHeight;
    layout.selectAll = {left, buttonTop, left + m.buttonWidth, buttonBottom};
    // Placed from right to left: Delete at the right edge, then Move, Rename and Cure, each
    // kButtonGap left of the previous one; Select all stands alone at the left margin.
    Rect* rightAligned[] = {&layout.del, &layout.move, &layout.rename, &layout.cure};
    int edge = right;
    for (Rect* button : rightAligned) {
        *button = {edge - m.buttonWidth, buttonTop, edge, buttonBottom};
        edge = button->left - kButtonGap;
    }

    layout.tab = {left, kViewTopMargin, right, kViewTopMargin + m.tabHeight};
    // Both pages fill the tab area below its header row.
    layout.page = {layout.tab.left, layout.tab.top + m.tabHeaderHeight, layout.tab.right, layout.tab.bottom};
    const int listTop = layout.tab.bottom + kListGap;
    // Too small a view gives the list no height rather than a negative one.
    layout.list = {left, listTop, right, std::max(listTop, buttonTop - kListGap)};
    return layout;
}

Size MinimumTrackingSize(Size view, Size nonClient)
{
    // For example, a 600x400 view with a 16x58 non-client size gives 612x454.
    return {view.width + nonClient.width - 4, view.height + nonClient.height - 4};
}

Size InitialFrameSize(Size view, Size stored, Size nonClient)
{
    // Each dimension is enlarged on its own, so a stored 0 keeps the view's own size.
    const Size enlarged{std::max(view.width, stored.width), std::max(view.height, stored.height)};
    return MinimumTrackingSize(enlarged, nonClient);
}

Pane NextPane(int currentTab, bool listHasRows, bool focusInListOrButtons)
{
    // From tab 0 the focus always goes to the statistics page. Otherwise it goes to the list when
    // the list has rows and the focus is not already there, and back to the scan page in every
    // other case.
    if (currentTab == 0)
        return Pane::kStatisticsPage;
    if (listHasRows && !focusInListOrButtons)
        return Pane::kReportList;
    return Pane::kScanPage;
}

}  // namespace zorva::ui
