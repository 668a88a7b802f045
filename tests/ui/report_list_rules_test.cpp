// tests/ui/report_list_rules_test.cpp
// The report list's rules without a window: which rows are pending and can be
// marked, the buttons and their label, the marks after clicks, keys and the
// context menu, the targets of a command, the archive question, the sort
// order, the column widths and the cells of a new row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/report_list_rules.h"

namespace zorva::ui {
namespace {

// Builds one row for the rule functions. The item stores the inverse of `marked` in `unmarked`: 1
// means not marked. The defaults give an existing, unselected, unmarked top-level row (depth 0).
RowFacts Row(uint32_t flags, bool marked = false, uint32_t depth = 0, bool exists = true, bool selected = false)
{
    RowFacts row;
    row.item.resultFlags = flags;
    row.item.unmarked = marked ? 0 : 1;
    row.item.depth = depth;
    row.exists = exists;
    row.selected = selected;
    return row;
}

// The low bit is the detection flag used throughout these tests. kArchive adds 0x1000 to it, and
// the tests below treat that bit as what greys Cure and raises the archive question.
constexpr uint32_t kInfected = 0x1;
constexpr uint32_t kArchive = 0x1000 | 0x1;

// Each case checks one flag word against IsActionable. 0x9 adds 0x8 and 0x201 adds 0x200, and both
// are rejected. Each lone bit from 32 up is rejected on its own, yet 32|64 is accepted. 0xFFFFFFFF
// carries both 0x8 and 0x200, so it is rejected as well.
TEST(ReportListRulesTest, ActionableExcludesCuredDeletedAndSingleErrors)
{
    struct Case {
        uint32_t flags;
        bool actionable;
    } cases[] = {
        {0x1, true},    {0x1001, true}, {0x11, true},    {0x0, false},    {0x9, false},
        {0x201, false}, {32, false},    {64, false},     {128, false},    {256, false},
        {8192, false},  {16384, false}, {131072, false}, {32 | 64, true}, {0xFFFFFFFFu, false},
    };
    // std::hex makes a failing case print its flag word in hexadecimal, so it matches the table.
    for (const Case& c : cases)
        EXPECT_EQ(IsActionable(c.flags), c.actionable) << std::hex << c.flags;
}

// A row is pending only when three things hold at once: its flags are actionable, its depth is 0,
// and its file exists. Each of the lines below breaks exactly one of them.
TEST(ReportListRulesTest, PendingNeedsAnExistingActionableFileOutsideContainers)
{
    EXPECT_TRUE(IsPending(Row(kInfected)));
    EXPECT_FALSE(IsPending(Row(kInfected, false, 1)));         // an archive member
    EXPECT_FALSE(IsPending(Row(kInfected, false, 0, false)));  // the file vanished
    EXPECT_FALSE(IsPending(Row(0x9)));                         // cured
    // Each row fails in a different way: 0x9 is cured, 0x201 has the deleted bit, and the last is
    // a member at depth 2. AnyPending turns true as soon as one pending row joins them, as the
    // next line shows.
    EXPECT_FALSE(AnyPending({Row(0x9), Row(0x201), Row(kInfected, false, 2)}));
    EXPECT_TRUE(AnyPending({Row(0x9), Row(kInfected)}));
}

TEST(ReportListRulesTest, ArchiveMembersOnlyKeepEveryButtonDisabled)
{
    // Every row is a member, so no row is eligible. Even Select all stays off, and the label keeps
    // its "Select all" form.
    const std::vector<RowFacts> rows = {Row(kInfected, false, 1), Row(kInfected, false, 2)};
    const ListButtons buttons = ComputeListButtons(rows);
    EXPECT_FALSE(buttons.selectAll);
    EXPECT_FALSE(buttons.cure || buttons.rename || buttons.move || buttons.del);
    EXPECT_FALSE(buttons.selectNoneLabel);
    // The second argument of ComputeListButtonsAtEnd is the label state going in. Passing false
    // here proves the end-of-scan rule also disables everything for members only.
    const ListButtons atEnd = ComputeListButtonsAtEnd(rows, false);
    EXPECT_FALSE(atEnd.selectAll || atEnd.cure || atEnd.rename || atEnd.move || atEnd.del);
}

TEST(ReportListRulesTest, MarkedArchiveDisablesOnlyCure)
{
    // Both rows are marked and one carries the 0x1000 bit. Only Cure is greyed; Rename, Move and
    // Delete still act on the marked rows.
    const ListButtons buttons = ComputeListButtons({Row(kArchive, true), Row(kInfected, true)});
    EXPECT_TRUE(buttons.selectAll);
    EXPECT_FALSE(buttons.cure);
    EXPECT_TRUE(buttons.rename && buttons.move && buttons.del);
}

TEST(ReportListRulesTest, LabelReadsSelectNoneOnlyWhenEveryEligibleRowIsMarked)
{
    // One of the two eligible rows is unmarked, so the label stays false.
    EXPECT_FALSE(ComputeListButtons({Row(kInfected, true), Row(kInfected)}).selectNoneLabel);
    // A marked row that is not eligible (member) does not count; an unmarked member does not stop it.
    EXPECT_TRUE(ComputeListButtons({Row(kInfected, true), Row(kInfected, false, 1)}).selectNoneLabel);
    // An empty list gives false: "every eligible row is marked" does not hold when there are none.
    EXPECT_FALSE(ComputeListButtons({}).selectNoneLabel);
    // With nothing marked, Select all is on because there is something to mark. The four commands
    // are off because they only take marked rows.
    const ListButtons none = ComputeListButtons({Row(kInfected)});
    EXPECT_TRUE(none.selectAll);
    EXPECT_FALSE(none.cure || none.rename || none.move || none.del);
}

TEST(ReportListRulesTest, EndOfScanRuleLooksAtFlagsAndDepthOnly)
{
    // A vanished file still counts, and a cured one too: the simple test opens no file.
    ListButtons end = ComputeListButtonsAtEnd({Row(kInfected, true, 0, false)}, true);
    // The row's file is missing (exists = false), yet the end rule still enables Select all, Cure
    // and Delete, because it never looks at `exists`.
    EXPECT_TRUE(end.selectAll && end.cure && end.del);
    EXPECT_TRUE(end.selectNoneLabel);  // kept as it was
    // 0x9 was rejected by IsActionable above, but the end rule still enables Select all for it.
    end = ComputeListButtonsAtEnd({Row(0x9)}, false);
    EXPECT_TRUE(end.selectAll);
    // 0x201 is the one case the end rule does reject, even on a marked row.
    end = ComputeListButtonsAtEnd({Row(0x201, true)}, false);
    EXPECT_FALSE(end.selectAll || end.del);
    // At the end of the scan, a marked 0x1000 row greys Cure in the same way ComputeListButtons
    // does.
    end = ComputeListButtonsAtEnd({Row(kArchive, true), Row(kInfected, true)}, false);
    EXPECT_TRUE(end.del);
    EXPECT_FALSE(end.cure);
}

TEST(ReportListRulesTest, MarksFromSelectAllClickSpaceAndCheckSelected)
{
    // The rows are: 0 eligible and unmarked, 1 a member, 2 cured (0x9), 3 eligible and already
    // marked. Only rows 0 and 3 can ever end up marked.
    std::vector<RowFacts> rows = {Row(kInfected), Row(kInfected, false, 1), Row(0x9), Row(kInfected, true)};
    // With the label false, SelectAllMarks marks every eligible row and leaves the others false.
    // With the label true, it clears all marks.
    EXPECT_EQ(SelectAllMarks(rows, false), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(SelectAllMarks(rows, true), (std::vector<bool>{false, false, false, false}));
    // ClickMarks flips only the clicked row: row 0 turns on and row 3 turns off. Clicking the
    // member at row 1 returns the marks unchanged.
    EXPECT_EQ(ClickMarks(rows, 0), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(ClickMarks(rows, 3), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(ClickMarks(rows, 1), (std::vector<bool>{false, false, false, true}));  // a member stays unmarked

    // The selected rows are 0, 1 and 3. Row 0 is still unmarked, so Space marks the eligible
    // selected rows. CheckSelectedMarks gives the same result here, and member 1 stays unmarked in
    // both.
    rows[0].selected = rows[1].selected = rows[3].selected = true;
    EXPECT_EQ(SpaceMarks(rows), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(CheckSelectedMarks(rows), (std::vector<bool>{true, false, false, true}));
    // Now rows 0 and 3 are marked and row 1 is no longer selected, so every selected row is
    // already marked.
    rows[0].item.unmarked = 0;
    rows[1].selected = false;
    // Every selected row was marked: Space unmarks them all.
    EXPECT_EQ(SpaceMarks(rows), (std::vector<bool>{false, false, false, false}));
}

TEST(ReportListRulesTest, ButtonsTakeMarkedRowsAndTheMenuEligibleSelectedOnes)
{
    // The rows are: 0 marked but not selected, 1 selected and eligible, 2 a selected member, 3 a
    // selected archive whose file is missing.
    std::vector<RowFacts> rows = {Row(kInfected, true), Row(kInfected, false, 0, true, true),
                                  Row(kInfected, false, 1, true, true), Row(kArchive, false, 0, false, true)};
    // Passing true takes the marked rows, as the buttons do. Passing false takes the eligible
    // selected rows, as the menu does, which excludes member 2 and missing row 3.
    EXPECT_EQ(CommandTargets(rows, true), (std::vector<size_t>{0}));
    EXPECT_EQ(CommandTargets(rows, false), (std::vector<size_t>{1}));
    ContextMenuState menu = ComputeContextMenu(rows);
    EXPECT_TRUE(menu.actions);
    EXPECT_TRUE(menu.cure);  // the selected archive is missing, so not eligible, so it does not count
    // Once the archive's file exists it becomes eligible. Its 0x1000 bit then greys Cure while
    // actions stay on.
    rows[3].exists = true;
    menu = ComputeContextMenu(rows);
    EXPECT_TRUE(menu.actions);
    EXPECT_FALSE(menu.cure);
    // Only the member is still selected, and it is not eligible, so the menu loses both actions
    // and Cure.
    rows[1].selected = rows[3].selected = false;
    menu = ComputeContextMenu(rows);
    EXPECT_FALSE(menu.actions || menu.cure);
}

TEST(ReportListRulesTest, ArchiveQuestionOnlyForDeletingAnArchive)
{
    ListItem archive;
    archive.resultFlags = kArchive;
    ListItem container = archive;
    container.container = 1;
    ListItem file;
    file.resultFlags = kInfected;
    // The question is asked only for a 0x1000 item that is not a container. It comes on Delete, or
    // on Cure when the third argument is true. A true fourth or fifth argument suppresses it.
    EXPECT_TRUE(AsksArchiveQuestion(archive, ListCommand::kDelete, false, false, false));
    EXPECT_TRUE(AsksArchiveQuestion(archive, ListCommand::kCure, true, false, false));
    EXPECT_FALSE(AsksArchiveQuestion(archive, ListCommand::kCure, false, false, false));
    EXPECT_FALSE(AsksArchiveQuestion(archive, ListCommand::kRename, false, false, false));
    EXPECT_FALSE(AsksArchiveQuestion(archive, ListCommand::kDelete, false, true, false));
    EXPECT_FALSE(AsksArchiveQuestion(archive, ListCommand::kDelete, false, false, true));
    EXPECT_FALSE(AsksArchiveQuestion(container, ListCommand::kDelete, false, false, false));
    EXPECT_FALSE(AsksArchiveQuestion(file, ListCommand::kDelete, false, false, false));
}

TEST(ReportListRulesTest, EachHeaderClickReversesTheDirection)
{
    SortState sort;
    // The first click on the Action column sorts ascending. Flags are compared as unsigned values,
    // so 0x80000001 comes after 0x1; a signed comparison would put it first.
    sort = NextSort(sort, kColumnAction);
    EXPECT_LT(CompareRows(sort, "", 0x1, "", 0x80000001u), 0);  // unsigned: the high bit sorts last
    sort = NextSort(sort, kColumnAction);
    EXPECT_GT(CompareRows(sort, "", 0x1, "", 0x80000001u), 0);
    // Switching to another column starts ascending again. The Object comparison ignores case and
    // the flag arguments: "ABC.exe" equals "abc.EXE" even though the flags are 0 and 9.
    sort = NextSort(sort, kColumnObject);
    EXPECT_TRUE(sort.ascending);
    EXPECT_EQ(CompareRows(sort, "ABC.exe", 0, "abc.EXE", 9), 0);
    // Plain byte order would put "Banana" first, since 'B' is 0x42 and 'a' is 0x61. Ignoring case
    // puts "apple" first.
    EXPECT_LT(CompareRows(sort, "apple", 0, "Banana", 0), 0);
}

TEST(ReportListRulesTest, ColumnsShareTheWidthWithAMinimumOf100)
{
    // In proportion, nobody under 100.
    EXPECT_EQ(ShareColumnWidths({260, 290, 290, 160}, 1000), (std::array<int, 4>{260, 290, 290, 160}));
    // The widths sum to 400 and the total is 800, so every column is doubled to 200.
    EXPECT_EQ(ShareColumnWidths({100, 100, 100, 100}, 800), (std::array<int, 4>{200, 200, 200, 200}));
    // One column raised by 3 pixels: under the 4-pixel threshold, nothing taken back.
    EXPECT_EQ(ShareColumnWidths({97, 301, 301, 301}, 1000), (std::array<int, 4>{100, 301, 301, 301}));
    // Raised by 40 in total: a quarter (10) is taken from every column.
    EXPECT_EQ(ShareColumnWidths({60, 340, 300, 300}, 1000), (std::array<int, 4>{90, 330, 290, 290}));
    // All zero: an equal share.
    EXPECT_EQ(ShareColumnWidths({0, 0, 0, 0}, 800), (std::array<int, 4>{200, 200, 200, 200}));
}

TEST(ReportListRulesTest, StoredFactorsAndTheWidthsTheyGive)
{
    // A factor is width × 1000 / sum, truncated. Here {1, 1, 1, 0} has sum 3, so each 1 gives
    // 1000/3 = 333 and the 0 stays 0.
    std::array<int, 4> factors{};
    ASSERT_TRUE(ColumnFactors({100, 200, 300, 400}, &factors));
    EXPECT_EQ(factors, (std::array<int, 4>{100, 200, 300, 400}));
    ASSERT_TRUE(ColumnFactors({1, 1, 1, 0}, &factors));
    EXPECT_EQ(factors, (std::array<int, 4>{333, 333, 333, 0}));
    std::array<int, 4> untouched = {7, 7, 7, 7};
    // A zero sum cannot be divided, so the call returns false and leaves the output untouched.
    EXPECT_FALSE(ColumnFactors({0, 0, 0, 0}, &untouched));
    EXPECT_EQ(untouched, (std::array<int, 4>{7, 7, 7, 7}));
    // Any zero factor, even just one as in the next line, makes InitialColumnWidths fall back to
    // kDefaultColumnFactors. Otherwise the stored factors are used as they are.
    EXPECT_EQ(InitialColumnWidths({0, 0, 0, 0}), kDefaultColumnFactors);
    EXPECT_EQ(InitialColumnWidths({100, 0, 300, 400}), kDefaultColumnFactors);
    EXPECT_EQ(InitialColumnWidths({100, 200, 300, 400}), (std::array<int, 4>{100, 200, 300, 400}));
}

TEST(ReportListRulesTest, PathCellKeepsTheRootBackslash)
{
    struct Case {
        const char* full;
        const char* object;
        const char* path;
    } cases[] = {
        {"C:\\eicar.com", "eicar.com", "C:\\"},
        {"C:\\work\\eicar.com", "eicar.com", "C:\\work"},
        {"C:\\work\\sub\\x.exe", "x.exe", "C:\\work\\sub"},
        {"\\x.exe", "x.exe", "\\"},
        {"C:\\a.zip/inner/x.exe", "a.zip/inner/x.exe", "C:\\"},
        {"memory", "memory", ""},
    };
    // The split happens at the last backslash. The backslash is kept only for a root ("C:\\"); a
    // '/' member path stays in the object cell; text with no backslash gets an empty path.
    // FullObjectPath must rebuild each full path exactly, adding a separator only where the path
    // lacks one.
    for (const Case& c : cases) {
        const ObjectCells cells = SplitObjectPath(c.full);
        EXPECT_EQ(cells.object, c.object) << c.full;
        EXPECT_EQ(cells.path, c.path) << c.full;
        ListItem file;
        EXPECT_EQ(FullObjectPath(file, cells.object, cells.path), c.full);
    }
    // For a boot-sector item, FullObjectPath returns the object text alone and ignores the path
    // argument.
    ListItem boot;
    boot.bootSector = 1;
    EXPECT_EQ(FullObjectPath(boot, "Boot sector of disk A:", "ignored"), "Boot sector of disk A:");
}

TEST(ReportListRulesTest, NewRowRecord)
{
    // The arguments are text, kind, flags, depth and a container switch. With flags 0x1001 and a
    // false switch, `container` stays 0, so it comes from the last argument and not from the
    // flags. A new item starts unmarked, with objectId -1.
    const ListItem summary = MakeListItem("Archive contains infected objects", 0, 0x1001, 0, false);
    EXPECT_EQ(summary.container, 0u);
    EXPECT_EQ(summary.unmarked, 1u);
    EXPECT_EQ(summary.objectId, -1);
    EXPECT_EQ(summary.bootSector, 0u);
    const ListItem member = MakeListItem("EICAR-Test-File", 3, 0x1, 2, false);
    EXPECT_EQ(member.depth, 2u);
    EXPECT_EQ(member.kind, 3);
    EXPECT_EQ(member.text, "EICAR-Test-File");
    EXPECT_EQ(MakeListItem("", 0, 0x1001, 0, true).container, 1u);
}

}  // namespace
}  // namespace zorva::ui
