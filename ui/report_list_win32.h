// ui/report_list_win32.h
// CReportList: the report list of the main window with its five buttons. It
// takes over the list control and the buttons the view's layout holds, owns
// one record per row, and serves what reaches them: rows from the scan,
// marks by click and key, sorting by header click, the Cure button's menu
// and the context menu, the commands on rows (through the host's
// ListActionSession), Clear report list and Save report list. The rules it
// follows are portable (report_list_rules.h, report_list_csv.h).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/notify/job_window.h"
#include "ui/main_window_host.h"
#include "ui/report_list_choosers_win32.h"
#include "ui/report_list_rules.h"

namespace zorva::ui {

// The commands of the Cure menu and the context menu.
enum ReportListMenuCommand : UINT {
    kListCmdCureDelete = 0x7101,
    kListCmdCureRename,
    kListCmdCureMove,
    kListCmdDelete,
    kListCmdRename,
    kListCmdMove,
    kListCmdCheckSelected,
    kListCmdSelectAllRows,
};

// The window grows by this much before the first row, when the list has no height.
constexpr int kFirstRowEnlargement = 92;

class CReportList {
public:
    explicit CReportList(MainWindowHost& host);
    ~CReportList();
    CReportList(const CReportList&) = delete;
    CReportList& operator=(const CReportList&) = delete;

    // Takes over the view's list control and buttons.
    void Attach(HWND view);
    // The view's status bar and statistics page, told after a command and a clear.
    void SetRefresh(std::function<void()> refreshCounts, std::function<void()> clearActivity);
    // Tests choose for the user; null restores the real menus and save dialog.
    void SetChoosers(ReportListChoosers* choosers);

    HWND List() const { return list_; }
    int RowCount() const;
    // The record and the four cells of the row at `index` in list order.
    const ListItem* Item(int index) const;
    std::array<std::string, kColumnCount> Cells(int index) const;
    bool SelectNoneLabel() const { return selectNoneLabel_; }

    // The view's messages: true when the list served them; `result` is the
    // notification's answer.
    bool OnNotify(const NMHDR* header, LRESULT* result);
    bool OnCommand(UINT id);
    bool OnContextMenu(HWND window, LPARAM position);

    void AddRow(const notify::ReportRow& row);
    // The columns share the list's width.
    void ShareWidth();
    void Relabel();
    // While a scan runs every button is disabled; at its end the flags decide.
    void EnableForScan(bool scanning);
    // Some row still exists and was not acted on (the closing question's test).
    bool AnyPendingRow();
    // File menu: Clear report list (with its questions) and Save report list.
    void ClearCommand();
    void SaveCommand();
    // The column widths and the factors the profile keeps for the next run.
    void StoreColumns(int factors[kColumnCount], int widths[kColumnCount]) const;

    // One row: its record and its cells (the list control shows a copy).
    struct Record {
        ListItem item;
        std::array<std::string, kColumnCount> cells;
        std::string statusBase;  // the "Status" cell without the DBG suffix
    };

private:
    Record* RecordAt(int index) const;
    int IndexOf(const Record* record) const;
    void SetCell(int index, int column, const std::string& text);
    std::vector<RowFacts> Facts();
    bool RowExists(int index);
    void SetMark(int index, bool marked);
    void ApplyMarks(const std::vector<bool>& marks);
    void UpdateButtons();
    void ShowButtons(const ListButtons& buttons);
    void PressSelectAll();
    void OnClick(int index);
    void OnKey(WORD key);
    void Sort(int column);
    void ShowCureMenu();
    void ShowContextMenu(POINT at);
    void RunCommand(ListCommand command, int fallback, bool fromButtons);
    int AskArchiveQuestion(const Record& record);
    void DeleteAllRows();
    int IconFor(const std::string& path);
    void CreateImages();
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);

    MainWindowHost& host_;
    HWND view_ = nullptr;
    HWND list_ = nullptr;
    HWND tips_ = nullptr;
    HIMAGELIST images_ = nullptr;
    int markImage_ = -1;
    std::map<int, int> iconBySystemIndex_;
    std::vector<std::unique_ptr<Record>> records_;
    int lastRow_ = -1;  // the last row the scan inserted; -1 while the list is empty
    bool selectNoneLabel_ = false;
    SortState sort_;
    ReportListChoosers ownChoosers_;
    ReportListChoosers* choosers_ = &ownChoosers_;
    std::function<void()> refreshCounts_;
    std::function<void()> clearActivity_;
};

}  // namespace zorva::ui
