// ui/report_list_rules.cpp
#include "ui/report_list_rules.h"

#include "common/text_case.h"

namespace zorva::ui {
namespace {

// Results that say only that the object could not be examined.
constexpr uint32_t kSingleErrorResults[] = {32, 64, 128, 256, 8192, 16384, 131072};

std::vector<bool> CurrentMarks(const std::vector<RowFacts>& rows)
{
    std::vector<bool> marks;
    marks.reserve(rows.size());
    for (const RowFacts& row : rows)
        marks.push_back(row.item.Marked());
    return marks;
}

}  // namespace

bool IsActionable(uint32_t resultFlags)
{
    // Zero flags mean nothing to act on; a cured or deleted bit ends the row's actions whatever
    // other bits are set.
    if (resultFlags == 0 || (resultFlags & (kListCured | kListDeleted)) != 0)
        return false;
    // Only an exact match counts: one of these values combined with any other flag stays
    // actionable.
    for (uint32_t error : kSingleErrorResults) {
        if (resultFlags == error)
            return false;
    }
    return true;
}

bool IsSkippedByCommand(uint32_t resultFlags)
{
    // Unlike IsActionable, a deleted row is not skipped here; only zero flags, the cured bit or an
    // exact single error value are.
    if (resultFlags == 0 || (resultFlags & kListCured) != 0)
        return true;
    for (uint32_t error : kSingleErrorResults) {
        if (resultFlags == error)
            return true;
    }
    return false;
}

bool IsPending(const RowFacts& row)
{
    // All three must hold; a member inside a container (depth above 0) is never pending even when
    // its flags are actionable, and `exists` is whatever the caller found.
    return row.exists && IsActionable(row.item.resultFlags) && row.item.depth == 0;
}

bool IsEligible(const RowFacts& row)
{
    return IsPending(row);
}

bool AnyPending(const std::vector<RowFacts>& rows)
{
    for (const RowFacts& row : rows) {
        if (IsPending(row))
            return true;
    }
    return false;
}

ListButtons ComputeListButtons(const std::vector<RowFacts>& rows)
{
    ListButtons buttons;
    // One pass gathers four facts; the action buttons follow any marked row, eligible or not,
    // while Cure turns off as soon as one marked row is archive-like.
    bool anyMarked = false;
    bool archiveMarked = false;
    bool anyEligible = false;
    // Starts true but is read only together with anyEligible, so a list with no eligible row keeps
    // "Select all"; three eligible rows with two marked also keep it.
    bool everyEligibleMarked = true;
    for (const RowFacts& row : rows) {
        if (row.item.Marked()) {
            anyMarked = true;
            archiveMarked = archiveMarked || (row.item.resultFlags & kListArchiveLike) != 0;
        }
        if (IsEligible(row)) {
            anyEligible = true;
            everyEligibleMarked = everyEligibleMarked && row.item.Marked();
        }
    }
    buttons.selectAll = anyEligible;
    buttons.cure = anyMarked && !archiveMarked;
    buttons.rename = anyMarked;
    buttons.move = anyMarked;
    buttons.del = anyMarked;
    buttons.selectNoneLabel = anyEligible && everyEligibleMarked;
    return buttons;
}

ListButtons ComputeListButtonsAtEnd(const std::vector<RowFacts>& rows, bool currentSelectNoneLabel)
{
    ListButtons buttons;
    bool liveMarked = false;
    bool archiveMarked = false;
    for (const RowFacts& row : rows) {
        const uint32_t flags = row.item.resultFlags;
        // Live here ignores the cured bit, single error results and whether the file exists, since
        // nothing is opened; only zero flags, the deleted bit or depth above 0 rule a row out.
        const bool live = flags != 0 && (flags & kListDeleted) == 0 && row.item.depth == 0;
        // Any live row enables "Select all", marked or not.
        buttons.selectAll = buttons.selectAll || live;
        if (row.item.Marked()) {
            liveMarked = liveMarked || live;
            archiveMarked = archiveMarked || (flags & kListArchiveLike) != 0;
        }
    }
    buttons.rename = liveMarked;
    buttons.move = liveMarked;
    buttons.del = liveMarked;
    buttons.cure = liveMarked && !archiveMarked;
    buttons.selectNoneLabel = currentSelectNoneLabel;
    return buttons;
}

std::vector<bool> SelectAllMarks(const std::vector<RowFacts>& rows, bool selectNoneLabel)
{
    // Rows that are not eligible keep their marks; every eligible row takes the opposite of the
    // label, so with "Select none" showing all eligible rows are unmarked.
    std::vector<bool> marks = CurrentMarks(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (IsEligible(rows[i]))
            marks[i] = !selectNoneLabel;
    }
    return marks;
}

std::vector<bool> SpaceMarks(const std::vector<RowFacts>& rows)
{
    std::vector<bool> marks = CurrentMarks(rows);
    bool anySelected = false;
    bool everySelectedMarked = true;
    for (const RowFacts& row : rows) {
        if (!row.selected)
            continue;
        anySelected = true;
        everySelectedMarked = everySelectedMarked && row.item.Marked();
    }
    // With no selected row the marks come back unchanged.
    if (!anySelected)
        return marks;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].selected)
            continue;
        // When every selected row is marked, all selected rows are unmarked, ineligible ones too;
        // otherwise eligible selected rows gain a mark and the rest keep theirs. With two selected
        // rows, one marked and one unmarked eligible, both end marked.
        if (everySelectedMarked)
            marks[i] = false;
        else if (IsEligible(rows[i]))
            marks[i] = true;
    }
    return marks;
}

std::vector<bool> ClickMarks(const std::vector<RowFacts>& rows, size_t row)
{
    std::vector<bool> marks = CurrentMarks(rows);
    // An index past the end or an ineligible row leaves every mark as it was.
    if (row < rows.size() && IsEligible(rows[row]))
        marks[row] = !marks[row];
    return marks;
}

std::vector<bool> CheckSelectedMarks(const std::vector<RowFacts>& rows)
{
    std::vector<bool> marks = CurrentMarks(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Only adds marks: marked rows that are not selected keep them.
        if (rows[i].selected && IsEligible(rows[i]))
            marks[i] = true;
    }
    return marks;
}

ContextMenuState ComputeContextMenu(const std::vector<RowFacts>& rows)
{
    ContextMenuState state;
    bool archive = false;
    for (const RowFacts& row : rows) {
        // Only selected eligible rows count, so an unselected or ineligible archive-like row does
        // not grey out Cure.
        if (!row.selected || !IsEligible(row))
            continue;
        state.actions = true;
        archive = archive || (row.item.resultFlags & kListArchiveLike) != 0;
    }
    state.cure = state.actions && !archive;
    return state;
}

std::vector<size_t> CommandTargets(const std::vector<RowFacts>& rows, bool fromButtons)
{
    std::vector<size_t> targets;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A button acts on every marked row even when it is no longer eligible; the context menu
        // takes only selected eligible rows.
        const bool taken = fromButtons ? rows[i].item.Marked() : rows[i].selected && IsEligible(rows[i]);
        if (taken)
            targets.push_back(i);
    }
    return targets;
}

bool AsksArchiveQuestion(const ListItem& item, ListCommand command, bool fallbackDelete, bool archiveDeleteAllowed,
                         bool yesToAllGiven)
{
    // Only an archive-like row whose record says archive (container 0) can ask; another kind of
    // container never does.
    if ((item.resultFlags & kListArchiveLike) == 0 || item.container != 0)
        return false;
    if (archiveDeleteAllowed || yesToAllGiven)
        return false;
    // Rename and Move never ask, nor Cure with a rename or move fallback.
    return command == ListCommand::kDelete || (command == ListCommand::kCure && fallbackDelete);
}

SortState NextSort(SortState state, int column)
{
    state.column = column;
    // The column only chooses what is compared: from the start state (column -1, descending) the
    // first click on any column sorts ascending, and a click on another column still flips the
    // direction.
    state.ascending = !state.ascending;
    return state;
}

int CompareRows(const SortState& sort, const std::string& leftText, uint32_t leftFlags, const std::string& rightText,
                uint32_t rightFlags)
{
    int order = 0;
    if (sort.column == kColumnAction) {
        order = leftFlags < rightFlags ? -1 : leftFlags > rightFlags ? 1 : 0;
    } else {
        // Both texts are lowered with LowerAnsi first, so texts differing only in case compare
        // equal.
        const int compared = LowerAnsi(leftText).compare(LowerAnsi(rightText));
        order = compared < 0 ? -1 : compared > 0 ? 1 : 0;
    }
    // Reversing negates the -1/0/1 result, so equal rows stay 0 either way.
    return sort.ascending ? order : -order;
}

std::array<int, kColumnCount> InitialColumnWidths(const std::array<int, kColumnCount>& storedFactors)
{
    for (int factor : storedFactors) {
        // One zero among the stored factors discards all four.
        if (factor == 0)
            return kDefaultColumnFactors;
    }
    return storedFactors;
}

std::array<int, kColumnCount> ShareColumnWidths(const std::array<int, kColumnCount>& current, int usableWidth)
{
    long long sum = 0;
    for (int width : current)
        sum += width > 0 ? width : 0;
    std::array<int, kColumnCount> shared{};
    int raised = 0;
    for (size_t i = 0; i < shared.size(); ++i) {
        const long long width = current[i] > 0 ? current[i] : 0;
        // Shares are truncated: widths 260, 290, 290, 160 (sum 1000) over 800 usable pixels give
        // 208, 232, 232, 128. When every width is 0 or less, each column gets a quarter of the
        // usable width.
        shared[i] = sum > 0 ? static_cast<int>(width * usableWidth / sum) : usableWidth / kColumnCount;
        // With the same widths over 300 pixels the shares are 78, 87, 87, 48; each is raised to
        // 100, adding 22 + 13 + 13 + 52 = 100 pixels.
        if (shared[i] < kMinimumColumnWidth) {
            raised += kMinimumColumnWidth - shared[i];
            shared[i] = kMinimumColumnWidth;
        }
    }
    // Continuing, 100 / 4 = 25 is taken from every column, leaving four columns of 75 that add up
    // to the usable 300.
    if (raised > 4) {
        for (int& width : shared)
            width -= raised / 4;
    }
    return shared;
}

bool ColumnFactors(const std::array<int, kColumnCount>& widths, std::array<int, kColumnCount>* factors)
{
    long long sum = 0;
    for (int width : widths)
        sum += width;
    // Four zero widths give no factors, so no division by zero occurs.
    if (sum == 0)
        return false;
    for (size_t i = 0; i < widths.size(); ++i)
        (*factors)[i] = static_cast<int>(static_cast<long long>(widths[i]) * 1000 / sum);
    return true;
}

ObjectCells SplitObjectPath(const std::string& fullPath)
{
    ObjectCells cells;
    const std::string::size_type slash = fullPath.find_last_of('\\');
    if (slash == std::string::npos) {
        cells.object = fullPath;
        return cells;
    }
    cells.object = fullPath.substr(slash + 1);
    // "C:\a.exe" has its backslash at 2, so the path keeps it: "C:\"; "C:\dir\a.exe" splits at 6
    // into "C:\dir" and "a.exe". A path with no backslash is all object and leaves the path empty.
    cells.path = fullPath.substr(0, slash < 3 ? slash + 1 : slash);
    return cells;
}

std::string FullObjectPath(const ListItem& item, const std::string& objectCell, const std::string& pathCell)
{
    // The path cell is ignored for a boot-sector row.
    if (item.bootSector != 0)
        return objectCell;
    if (pathCell.empty() || pathCell.back() == '\\')
        return pathCell + objectCell;
    return pathCell + "\\" + objectCell;
}

ListItem MakeListItem(const std::string& detectionText, int32_t kind, uint32_t resultFlags, int depth,
                      bool containerNotArchive)
{
    ListItem item;
    item.text = detectionText;
    item.kind = kind;
    item.resultFlags = resultFlags;
    // A negative depth becomes 0; the fields not set here keep their defaults: unmarked, objectId
    // -1, not a boot sector, identity unknown.
    item.depth = depth > 0 ? static_cast<uint32_t>(depth) : 0;
    item.container = containerNotArchive ? 1 : 0;
    return item;
}

}  // namespace zorva::ui
