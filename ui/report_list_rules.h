// ui/report_list_rules.h
// What the report list decides apart from its window: the record of one row
// and the states derived from it (actionable, pending, eligible), the
// enabling of the five buttons with the "Select all"/"Select none" label,
// which rows a mark, a key or a command reaches, the sort order, the column
// widths on a resize and the factors stored for the next run, and the cells
// of a new row. The window keeps the rows; these rules only read them.
// Platform-independent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorva::ui {

// The record of one report-list row.
struct ListItem {
    std::string text;                    // the detection's name, or a container row's summary text
    int32_t objectId = -1;               // a boot-sector row's disk; -1 otherwise
    uint32_t bootSector = 0;             // non-zero for a boot-sector row
    uint32_t depth = 0;                  // nesting in containers; a row above 0 is never acted on
    uint32_t container = 0;              // a summary row: 0 archive, non-zero another container
    uint32_t resultFlags = 0xFFFFFFFFu;  // of the last check or action
    int32_t kind = -1;                   // the detection kind; -1 none
    uint32_t unmarked = 1;               // 0 when marked for an action
    // The file the scan read: an action touches that file or none.
    bool identityKnown = false;
    uint32_t volume = 0;
    uint64_t fileIndex = 0;

    bool Marked() const { return unmarked == 0; }
};

constexpr uint32_t kListCured = 0x8;
constexpr uint32_t kListDeleted = 0x200;
constexpr uint32_t kListArchiveLike = 0x1000;

// Result flags an action can still change: non-zero, neither cured nor
// deleted, and not one of the single error results.
bool IsActionable(uint32_t resultFlags);
// A row a command skips (only scrolled into view): no flags, cured, or a single error.
bool IsSkippedByCommand(uint32_t resultFlags);

// What the rules need of one row besides its record.
struct RowFacts {
    ListItem item;
    bool exists = true;     // the file can still be opened (boot-sector rows always exist)
    bool selected = false;  // highlighted in the list
};

// Existing, actionable, at depth 0: nothing was done to it yet. The closing
// question and the clear question ask about such rows.
bool IsPending(const RowFacts& row);
// The same test decides which rows can be marked and what the context menu reaches.
bool IsEligible(const RowFacts& row);
bool AnyPending(const std::vector<RowFacts>& rows);

struct ListButtons {
    bool selectAll = false;
    bool cure = false;
    bool rename = false;
    bool move = false;
    bool del = false;
    bool selectNoneLabel = false;  // the button reads "Select none"
};

// After every mark change and every command on rows.
ListButtons ComputeListButtons(const std::vector<RowFacts>& rows);
// At the end of a scan, after Clear and Save: from the flags alone (no file is
// opened). The label is not decided here; `currentLabel` is kept.
ListButtons ComputeListButtonsAtEnd(const std::vector<RowFacts>& rows, bool currentSelectNoneLabel);

// The marks after "Select all" or "Select none" (by the current label): every
// eligible row marked, or every eligible row unmarked. Returns the new marks.
std::vector<bool> SelectAllMarks(const std::vector<RowFacts>& rows, bool selectNoneLabel);
// The marks after Space (without Ctrl) or Insert: the eligible selected rows
// are marked, or, when every selected row was marked already, all selected
// rows are unmarked.
std::vector<bool> SpaceMarks(const std::vector<RowFacts>& rows);
// The marks after a plain click on `row`: its mark toggles when it is eligible.
std::vector<bool> ClickMarks(const std::vector<RowFacts>& rows, size_t row);
// The marks after "Check selected": the eligible selected rows marked.
std::vector<bool> CheckSelectedMarks(const std::vector<RowFacts>& rows);

struct ContextMenuState {
    bool cure = false;     // some selected row eligible, none of those archive-like
    bool actions = false;  // Delete, Rename, Move, Check selected
};
ContextMenuState ComputeContextMenu(const std::vector<RowFacts>& rows);

// The rows a command acts on, in list order: the marked rows for a button,
// the eligible selected rows for the context menu.
std::vector<size_t> CommandTargets(const std::vector<RowFacts>& rows, bool fromButtons);

enum class ListCommand { kCure, kDelete, kRename, kMove };

// The archive question comes before deleting an archive (Delete, or Cure
// with "Delete incurable") unless deleting archives is allowed or "Yes to
// all" was answered earlier in this command.
bool AsksArchiveQuestion(const ListItem& item, ListCommand command, bool fallbackDelete, bool archiveDeleteAllowed,
                         bool yesToAllGiven);

// Sorting by a header click. Each click reverses the direction, whichever
// column it was on.
constexpr int kColumnObject = 0;
constexpr int kColumnPath = 1;
constexpr int kColumnStatus = 2;
constexpr int kColumnAction = 3;
struct SortState {
    int column = -1;
    bool ascending = false;
};
SortState NextSort(SortState state, int column);
// <0, 0, >0: the text columns compare case-insensitively, the Action
// column by the result flags as unsigned numbers; `ascending` false reverses.
int CompareRows(const SortState& sort, const std::string& leftText, uint32_t leftFlags, const std::string& rightText,
                uint32_t rightFlags);

constexpr int kColumnCount = 4;
constexpr int kMinimumColumnWidth = 100;
// The widths a list starts with when no factors are stored.
constexpr std::array<int, kColumnCount> kDefaultColumnFactors = {260, 290, 290, 160};
// The stored factors when all four are nonzero, else the defaults.
std::array<int, kColumnCount> InitialColumnWidths(const std::array<int, kColumnCount>& storedFactors);
// The usable width (list width less two edges and the scroll bar) shared in
// proportion to the current widths, each column at least 100 pixels; when
// raising columns to 100 added more than 4 pixels, a quarter of that excess
// is taken from every column.
std::array<int, kColumnCount> ShareColumnWidths(const std::array<int, kColumnCount>& current, int usableWidth);
// width x 1000 / sum; false (nothing to store) when the sum is 0.
bool ColumnFactors(const std::array<int, kColumnCount>& widths, std::array<int, kColumnCount>* factors);

// The "Object" and "Path" cells of a path: the name after the last
// backslash, and the folder before it, which keeps that backslash when it is
// one of the first three characters (a drive's root).
struct ObjectCells {
    std::string object;
    std::string path;
};
ObjectCells SplitObjectPath(const std::string& fullPath);
// The path an action works on: "Path" + "\" (unless it ends with one) +
// "Object"; a boot-sector row's "Object" alone.
std::string FullObjectPath(const ListItem& item, const std::string& objectCell, const std::string& pathCell);

// A new row's record, from what the scan reported.
ListItem MakeListItem(const std::string& detectionText, int32_t kind, uint32_t resultFlags, int depth,
                      bool containerNotArchive);

}  // namespace zorva::ui
