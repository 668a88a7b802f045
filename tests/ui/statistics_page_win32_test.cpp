// tests/ui/statistics_page_win32_test.cpp
// The statistics page on a real tab control: its labels and layout, what it
// shows of the counters, its timer, Clear, and a language change.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "box_driver_win32.h"
#include "i18n/message_table.h"
#include "resources/StatisticsPageRes.h"
#include "support/build_paths.h"
#include "ui/statistics_fields.h"
#include "ui/statistics_page_win32.h"

namespace zorva::ui {
namespace {

using test::PumpUntil;
using test::TextOf;

// Drive bits count from A at bit 0, so bits 2 and 3 stand for C: and D:; the selector lists one
// entry per set bit after Total, as the first test shows.
constexpr uint32_t kDrivesCD = (1u << 2) | (1u << 3);

// Every counter a different value, so a row that reads a neighbour's field shows.
void FillDistinct(Statistics& record, uint32_t base)
{
    // The fields are listed in row order, the same order as the labels, so row r (from 0) receives
    // base + r + 1; with base 100, Scanned gets 101 and Ignored 114.
    uint32_t* fields[] = {&record.Scanned, &record.Infected, &record.Modifications, &record.Suspicious, &record.Adware,
                          &record.Dialers, &record.Jokes,    &record.Riskware,      &record.Hacktools,  &record.Cured,
                          &record.Deleted, &record.Renamed,  &record.Moved,         &record.Ignored};
    // Pre-increment below, so the first field gets base + 1 and never base itself.
    uint32_t value = base;
    for (uint32_t* field : fields)
        *field = ++value;
}

// The texts the value rows show after FillDistinct with the same base: base 300 gives "301", "302"
// and so on, one per row.
std::vector<std::string> Expected(uint32_t base)
{
    std::vector<std::string> texts;
    for (uint32_t row = 1; row <= kStatisticsRowCount; ++row)
        texts.push_back(std::to_string(base + row));
    return texts;
}

// EnumThreadWindows callback: collects each top-level window of the thread whose class is the
// tooltip class into the vector passed as LPARAM; returning TRUE keeps the enumeration going over
// all windows.
BOOL CALLBACK KeepTooltips(HWND window, LPARAM found)
{
    char kind[32] = {};
    // A class name longer than the buffer is cut short and then simply fails the case-insensitive
    // comparison.
    GetClassNameA(window, kind, sizeof kind);
    if (lstrcmpiA(kind, TOOLTIPS_CLASSA) == 0)
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

class StatisticsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The common control classes are registered before the tab control and the page's controls
        // are created.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&controls);
        // The page's texts come from the message table, so it is set up before the page is
        // created.
        ASSERT_TRUE(i18n::InitMessageTable());
        // A visible popup tab control, so whether the page is visible depends only on the page's
        // own state.
        tab_ = CreateWindowExA(0, WC_TABCONTROLA, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 640, 260,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(tab_, nullptr);
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>("Statistics");
        // One tab item, so the tab strip takes room and the display area tested in the first test
        // lies below it.
        SendMessageA(tab_, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));

        // The page's view of the outside: counters by pointer to the fixture's counters_, and
        // lambdas that read fixture fields at call time, so a test can change pause state, clock
        // or drives between calls.
        StatisticsPageServices services;
        services.counters = &counters_;
        services.jobPaused = [this] { return paused_; };
        // Each read of the clock is counted, so the timer test can tell that a real timer tick
        // happened.
        services.now = [this] {
            ++clockReads_;
            return clock_;
        };
        services.driveMask = [this] { return drives_; };
        // Every call is recorded; the Clear test expects exactly one.
        services.showStatusCounts = [this](uint64_t detections, uint64_t scanned) {
            statusCounts_.emplace_back(detections, scanned);
        };
        ASSERT_TRUE(page_.Create(tab_, std::move(services)));
    }

    // The page goes first, while its parent tab still exists.
    void TearDown() override
    {
        page_.Destroy();
        if (tab_ != nullptr)
            DestroyWindow(tab_);
        // Puts the built-in texts back, so a language loaded in one test does not reach the next.
        i18n::InstallBuiltInTexts();
    }

    HWND Item(int id) const { return GetDlgItem(page_.Handle(), id); }
    std::string Text(int id) const { return TextOf(Item(id)); }

    // Relies on the value ids running consecutively from IDT_STAT_VALUE0, one per row.
    std::vector<std::string> Values() const
    {
        std::vector<std::string> values;
        for (int row = 0; row < kStatisticsRowCount; ++row)
            values.push_back(Text(IDT_STAT_VALUE0 + row));
        return values;
    }

    std::vector<std::string> SelectorEntries() const
    {
        std::vector<std::string> entries;
        const auto count = static_cast<int>(SendMessageA(Item(IDC_STAT_SELECTOR), CB_GETCOUNT, 0, 0));
        for (int index = 0; index < count; ++index) {
            char text[64] = {};
            SendMessageA(Item(IDC_STAT_SELECTOR), CB_GETLBTEXT, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        return entries;
    }

    // CB_GETCURSEL answers -1 when nothing is chosen.
    int Selected() const { return static_cast<int>(SendMessageA(Item(IDC_STAT_SELECTOR), CB_GETCURSEL, 0, 0)); }

    // As the user picks an entry: the selection changes, then the page hears of it.
    void Choose(int index)
    {
        // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the notification is sent by hand with
        // the combo box handle as LPARAM; an index of -1 clears the choice.
        SendMessageA(Item(IDC_STAT_SELECTOR), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(page_.Handle(), WM_COMMAND, MAKEWPARAM(IDC_STAT_SELECTOR, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Item(IDC_STAT_SELECTOR)));
    }

    // The tip a tooltip of this thread holds for the Clear button.
    std::string TooltipOfClear() const
    {
        std::vector<HWND> tooltips;
        // Tooltips are top-level windows of the thread rather than children of the page, hence the
        // enumeration over the thread.
        EnumThreadWindows(GetCurrentThreadId(), &KeepTooltips, reinterpret_cast<LPARAM>(&tooltips));
        for (const HWND tooltip : tooltips) {
            char text[128] = {};
            TOOLINFOA tool{};
            tool.cbSize = TTTOOLINFOA_V2_SIZE;
            tool.hwnd = page_.Handle();
            // The tool is named by the page window and the Clear button's handle; a tooltip that
            // yields no text is passed over and the next one asked.
            tool.uId = reinterpret_cast<UINT_PTR>(Item(IDB_STAT_CLEAR));
            tool.lpszText = text;
            SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
            if (text[0] != 0)
                return text;
        }
        // A text no tooltip holds, so a missing tip shows plainly in the failed comparison.
        return "(no tip)";
    }

    // Owned by the fixture; the page reaches it only through the pointer given in SetUp.
    ScanCounters counters_;
    bool paused_ = false;
    uint64_t clock_ = 0;
    int clockReads_ = 0;
    // C: and D: at the start; the language test adds A:.
    uint32_t drives_ = kDrivesCD;
    std::vector<std::pair<uint64_t, uint64_t>> statusCounts_;
    HWND tab_ = nullptr;
    CStatDialog page_;
};

TEST_F(StatisticsPage, StartsHiddenInTheTabAreaWithEveryLabelAndTotalChosen)
{
    const HWND page = page_.Handle();
    EXPECT_EQ(GetParent(page), tab_);
    EXPECT_FALSE(IsWindowVisible(page)) << "the view shows it when its tab is chosen";
    RECT area{};
    GetClientRect(tab_, &area);
    // With FALSE, TCM_ADJUSTRECT turns the tab's client rectangle into its display area below the
    // tab strip, which the page must fill exactly.
    SendMessageA(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    RECT placed{};
    GetWindowRect(page, &placed);
    // The page's screen rectangle is turned into tab client coordinates; the RECT is passed as its
    // two corner points.
    MapWindowPoints(nullptr, tab_, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, area.left);
    EXPECT_EQ(placed.top, area.top);
    EXPECT_EQ(placed.right, area.right);
    EXPECT_EQ(placed.bottom, area.bottom);

    EXPECT_EQ(Text(IDT_STAT_SHOW_FOR), "Show statistics for:");
    EXPECT_EQ(Text(IDG_STAT_OBJECTS), "Objects");
    EXPECT_EQ(Text(IDG_STAT_ACTIONS), "Actions");
    EXPECT_EQ(Text(IDG_STAT_TIME), "Time");
    EXPECT_EQ(Text(IDT_STAT_SCAN_TIME_LABEL), "Scan time:");
    EXPECT_EQ(Text(IDT_STAT_SPEED_LABEL), "Speed:");
    EXPECT_EQ(Text(IDB_STAT_CLEAR), "Clear");
    EXPECT_EQ(TooltipOfClear(), "Reset statistics");
    std::vector<std::string> labels;
    for (int row = 0; row < kStatisticsRowCount; ++row)
        labels.push_back(Text(IDT_STAT_LABEL0 + row));
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Scanned:", "Infected:", "Modifications:", "Suspicious:", "Adware:", "Dialers:", "Jokes:",
                          "Riskware:", "Hacktools:", "Cured:", "Deleted:", "Renamed:", "Moved:", "Ignored:"}));
    EXPECT_EQ(SelectorEntries(), (std::vector<std::string>{"Total", "C:", "D:"}));
    EXPECT_EQ(Selected(), 0);

    // SetVisibleView is what shows and hides the page.
    page_.SetVisibleView(true);
    EXPECT_TRUE(IsWindowVisible(page));
    page_.SetVisibleView(false);
    EXPECT_FALSE(IsWindowVisible(page));
}

// Every control lies in the page's 380 x 113 units, none covers another
// (the group boxes hold theirs) and the widest texts the page shows fit.
TEST_F(StatisticsPage, TheLayoutHoldsItsLongestTexts)
{
    // Seven-digit counts give the widest value texts.
    for (uint32_t* field : {&counters_.RunTotal().Scanned, &counters_.RunTotal().Modifications,
                            &counters_.RunTotal().Hacktools, &counters_.RunTotal().Ignored})
        *field = 9999999;
    counters_.jobStart = 0;
    // 23:59:59, which is 86399 seconds, gives the longest scan time text.
    counters_.jobEnd = 23 * 3600 + 59 * 60 + 59;
    // 99999 KB for each of the 86399 seconds, so the speed comes to 99999 KB/s, the widest speed
    // text.
    counters_.Current().bytesScanned = uint64_t{99999} * 1024 * counters_.jobEnd;
    page_.SetVisibleView(true);
    ASSERT_EQ(Text(IDT_STAT_SPEED), "99999 KB/s");

    const HWND page = page_.Handle();
    // 380 by 113 dialog units, converted to pixels with the page's own font.
    RECT bounds{0, 0, 380, 113};
    MapDialogRect(page, &bounds);
    struct Control {
        HWND window;
        RECT r;
        bool group;
    };
    std::vector<Control> controls;
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // Only the three group boxes count as groups; they may overlap the controls they enclose.
        Control c{child,
                  {},
                  (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
                      GetDlgCtrlID(child) >= IDG_STAT_OBJECTS && GetDlgCtrlID(child) <= IDG_STAT_TIME};
        GetWindowRect(child, &c.r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&c.r), 2);
        controls.push_back(c);
    }
    // The three group boxes, the show-for label, the selector and Clear, the two time labels and
    // their two values, and a label and a value per row.
    ASSERT_EQ(controls.size(), 3u + 3u + 4u + 2u * kStatisticsRowCount);
    const HDC dc = GetDC(page);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        const int id = GetDlgCtrlID(c.window);
        SCOPED_TRACE(id);
        EXPECT_GE(c.r.left, bounds.left);
        EXPECT_GE(c.r.top, bounds.top);
        EXPECT_LE(c.r.right, bounds.right);
        if (id != IDC_STAT_SELECTOR) {  // its drop-down list reaches lower
            EXPECT_LE(c.r.bottom, bounds.bottom);
        }
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control& other = controls[j];
            RECT common{};
            // A pair with a group box in it is exempt from the overlap check.
            if (!c.group && !other.group) {
                EXPECT_FALSE(IntersectRect(&common, &c.r, &other.r)) << "covers " << GetDlgCtrlID(other.window);
            }
        }
        if (id == IDC_STAT_SELECTOR)
            continue;
        const std::string text = TextOf(c.window);
        // Measured in the control's own font, which is selected back out afterwards.
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(c.window, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, previous);
        // Pixel room allowed beyond the text: 16 for a group box caption, 8 for the button's
        // edges, none for static texts.
        const int margin = c.group ? 16 : (id == IDB_STAT_CLEAR ? 8 : 0);
        EXPECT_LE(size.cx + margin, c.r.right - c.r.left) << text;
    }
    ReleaseDC(page, dc);
}

TEST_F(StatisticsPage, ShowsTheChosenRecordOnlyWhileVisibleAndWhileSomethingIsChosen)
{
    // Four records, each with its own base, so a row showing another record's value fails;
    // Drive(2) is C: and Drive(3) is D:.
    FillDistinct(counters_.RunTotal(), 100);
    FillDistinct(counters_.Current(), 200);
    FillDistinct(counters_.Drive(2).statistics, 300);
    FillDistinct(counters_.Drive(3).statistics, 400);

    page_.Refresh();
    // Refresh writes nothing while the page is not the visible view.
    EXPECT_EQ(Values(), std::vector<std::string>(kStatisticsRowCount, "")) << "not the visible view yet";
    page_.SetVisibleView(true);
    EXPECT_EQ(Values(), Expected(100));
    // Index 2 is D:, after Total at 0 and C: at 1.
    Choose(2);
    EXPECT_EQ(Values(), Expected(400)) << "D:";
    Choose(1);
    EXPECT_EQ(Values(), Expected(300)) << "C:";

    // Nothing chosen: the fields stay.
    Choose(-1);
    // C:'s record changes, but with no entry chosen Refresh leaves the 300-series texts.
    FillDistinct(counters_.Drive(2).statistics, 500);
    page_.Refresh();
    EXPECT_EQ(Values(), Expected(300));

    // Another tab in front: the fields stay until the page is shown again.
    page_.SetVisibleView(false);
    // Choosing Total while hidden changes nothing yet; showing the page again fills in the chosen
    // record.
    Choose(0);
    page_.Refresh();
    EXPECT_EQ(Values(), Expected(300));
    page_.SetVisibleView(true);
    EXPECT_EQ(Values(), Expected(100));
}

TEST_F(StatisticsPage, TimerLeavesOutPausedSecondsAndClearEmptiesEverything)
{
    FillDistinct(counters_.RunTotal(), 100);
    // 7 MB is 7168 KB.
    counters_.Current().bytesScanned = 7u * 1024 * 1024;
    counters_.jobStart = 1000;
    page_.SetVisibleView(true);
    // No tick yet, so no scan time.
    EXPECT_EQ(Text(IDT_STAT_SCAN_TIME), "");

    // Ten ticks of a scan paused during the third to the fifth.
    for (int second = 1; second <= 10; ++second) {
        clock_ = 1000 + static_cast<uint64_t>(second);
        // Seconds 3, 4 and 5 are paused, so of the ten ticks only seven count toward the scan
        // time.
        paused_ = second >= 3 && second <= 5;
        // Each WM_TIMER with id 1 is handled as one tick reading the clock.
        SendMessageA(page_.Handle(), WM_TIMER, 1, 0);
    }
    EXPECT_EQ(Text(IDT_STAT_SCAN_TIME), "00:00:07");
    // 7168 KB divided by the 7 counted seconds gives 1024 KB/s.
    EXPECT_EQ(Text(IDT_STAT_SPEED), "1024 KB/s");  // 7168 KB in 7 s
    // The tick writes the counted time back into the current record.
    EXPECT_EQ(counters_.Current().scanTime, 7u);

    // The timer runs while a scan runs, and not after.
    const int reads = clockReads_;
    // One second past the last tick, so the next tick makes eight counted seconds.
    clock_ = 1011;
    page_.StartTimer(true);
    PumpUntil([&] { return clockReads_ > reads; });
    page_.StartTimer(false);
    EXPECT_GT(clockReads_, reads) << "no tick within five seconds";
    EXPECT_EQ(Text(IDT_STAT_SCAN_TIME), "00:00:08");

    clock_ = 5000;  // Clear takes the stored end, not the clock
    SendMessageA(Item(IDB_STAT_CLEAR), BM_CLICK, 0, 0);
    EXPECT_EQ(Values(), std::vector<std::string>(kStatisticsRowCount, "0"));
    EXPECT_EQ(Text(IDT_STAT_SCAN_TIME), "");
    EXPECT_EQ(Text(IDT_STAT_SPEED), "");
    EXPECT_EQ(counters_.jobStart, 1011u);
    // The three paused seconds are forgotten as well.
    EXPECT_EQ(counters_.pausedSeconds, 0u);
    // Clear reports once, with zero detections and zero scanned.
    EXPECT_EQ(statusCounts_, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 0}}));
}

TEST_F(StatisticsPage, ALanguageChangeRelabelsEverythingAndRebuildsTheDrivesKeepingTheChoice)
{
    // Drive(0) is A:; A: and C: get different bases so the shown record can be told apart.
    FillDistinct(counters_.Drive(0).statistics, 100);
    FillDistinct(counters_.Drive(2).statistics, 300);
    page_.SetVisibleView(true);
    // Index 1 is C: in the list of Total, C: and D:.
    Choose(1);  // C:
    ASSERT_TRUE(i18n::LoadLanguageFile(test::BuildTreePath("bin/deutsch.lng")));
    // Bit 0 added, so the rebuilt list gains A: before C:.
    drives_ = 1u | kDrivesCD;  // a drive A appeared since
    // Relabel reloads every text and rebuilds the selector from the drive mask; index 1 now names
    // A:, so A:'s values appear.
    page_.Relabel();

    EXPECT_EQ(SelectorEntries(), (std::vector<std::string>{"Gesamt", "A:", "C:", "D:"}));
    EXPECT_EQ(Selected(), 1) << "the index stays";
    EXPECT_EQ(Values(), Expected(100)) << "the entry at the index is shown";
    EXPECT_EQ(Text(IDG_STAT_OBJECTS), "Objekte");
    EXPECT_EQ(Text(IDG_STAT_ACTIONS), "Aktionen");
    EXPECT_EQ(Text(IDG_STAT_TIME), "Zeit");
    EXPECT_EQ(Text(IDT_STAT_LABEL0 + kStatRenamed), "Umbenannt:");
    EXPECT_EQ(Text(IDT_STAT_SPEED_LABEL), "Geschwindigkeit:");
    // The literal is split after \xfc because a hex escape takes every following hex digit, and
    // "\xfcc" would read as one character.
    EXPECT_EQ(Text(IDB_STAT_CLEAR),
              "Zur\xfc"
              "cksetzen");
    EXPECT_EQ(TooltipOfClear(),
              "Statistik zur\xfc"
              "cksetzen");
    EXPECT_EQ(Text(IDT_STAT_SHOW_FOR), "Statistik anzeigen f\xfcr:");
}

}  // namespace
}  // namespace zorva::ui
