// ui/report_list_win32.cpp
#include "ui/report_list_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>

#include "common/prompt.h"
#include "config/main_settings.h"
#include "config/window_layout_values.h"
#include "core/scan/result_texts.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/MainWindowRes.h"
#include "ui/report_list_csv.h"
#include "util/file_replace_win32.h"

namespace zorva::ui {
namespace {

using i18n::Message;

// The five buttons that Attach gives tooltips and that EnableForScan disables while a scan runs.
constexpr int kButtons[] = {IDC_SELECT_ALL, IDC_CURE, IDC_RENAME, IDC_MOVE, IDC_DELETE};
// Overlay index under which CreateImages registers the tick; INDEXTOOVERLAYMASK of it in a row's
// state shows the mark.
constexpr int kMarkOverlay = 1;
constexpr char kCsvDefaultName[] = "Zorva";
constexpr char kCsvExtension[] = "csv";

std::string FilledIn(i18n::MessageId id, const std::string& argument)
{
    char text[1024];
    // The message text is the format and `argument` its string; snprintf cuts the result to 1023
    // characters and terminates it.
    std::snprintf(text, sizeof(text), Message(id), argument.c_str());
    return text;
}

bool KeyDown(int key)
{
    // The high-order bit of GetKeyState is set while the key is down at the time of the message
    // being handled.
    return (GetKeyState(key) & 0x8000) != 0;
}

// The mark drawn over a row's icon: a green tick in the lower left.
HBITMAP DrawMark(bool mask)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // 16 by 16 whatever the small icon size; the mask is 1-bit, white except for the black tick,
    // so in the icon only the tick's pixels are opaque, and the colour bitmap is black elsewhere
    // so the background shows through.
    HBITMAP bitmap = mask ? CreateBitmap(16, 16, 1, 1, nullptr) : CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 16, 16};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(mask ? WHITE_BRUSH : BLACK_BRUSH)));
    HPEN pen = CreatePen(PS_SOLID, 3, mask ? RGB(0, 0, 0) : RGB(0, 160, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, 1, 10, nullptr);
    LineTo(dc, 4, 14);
    LineTo(dc, 10, 6);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    // The bitmap is selected out before the DC is deleted so that it can be returned and used in
    // an icon.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

int CALLBACK CompareRecords(LPARAM left, LPARAM right, LPARAM sortState)
{
    // sortState is the address of sort_ that Sort passes with LVM_SORTITEMS, and left and right
    // are rows' lParam values, the Records AddRow stored; Sort keeps the column within 0 to 3
    // before this runs.
    const SortState& sort = *reinterpret_cast<const SortState*>(sortState);
    const auto* a = reinterpret_cast<const CReportList::Record*>(left);
    const auto* b = reinterpret_cast<const CReportList::Record*>(right);
    const size_t column = static_cast<size_t>(sort.column);
    return CompareRows(sort, a->cells[column], a->item.resultFlags, b->cells[column], b->item.resultFlags);
}

}  // namespace

CReportList::CReportList(MainWindowHost& host) : host_(host) {}

CReportList::~CReportList()
{
    // The list has LVS_SHAREIMAGELISTS, so the image list is destroyed here and not by the
    // control.
    if (images_ != nullptr)
        ImageList_Destroy(images_);
}

void CReportList::Attach(HWND view)
{
    view_ = view;
    list_ = GetDlgItem(view, IDC_REPORT_LIST);
    SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    // A little darker than the window, so an empty list still shows as a list.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Each channel is lowered by 15 and held at 0: a white window (255) gives 240.
    const COLORREF darker = RGB(std::max(0, GetRValue(window) - 15), std::max(0, GetGValue(window) - 15),
                                std::max(0, GetBValue(window) - 15));
    SendMessageA(list_, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(darker));
    SendMessageA(list_, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(darker));

    config::WindowLayoutValues layout;
    config::ReadWindowLayoutValues(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), &layout);
    std::array<int, kColumnCount> stored{};
    std::copy(std::begin(layout.reportListFactors), std::end(layout.reportListFactors), stored.begin());
    // The factors, per thousand of the total, serve as the first pixel widths, the defaults 260,
    // 290, 290, 160 summing to 1000; ShareWidth rescales them in proportion to the list's width.
    const std::array<int, kColumnCount> widths = InitialColumnWidths(stored);
    for (int column = 0; column < kColumnCount; ++column) {
        LVCOLUMNA entry{};
        entry.mask = LVCF_WIDTH | LVCF_TEXT;
        entry.cx = widths[static_cast<size_t>(column)];
        // Headings start empty; Relabel writes them from the message table.
        entry.pszText = const_cast<char*>("");
        SendMessageA(list_, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&entry));
    }
    CreateImages();

    tips_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, view, nullptr, GetModuleHandleA(nullptr), nullptr);
    for (int id : kButtons) {
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        // TTF_IDISHWND makes uId the button's window handle, and TTF_SUBCLASS lets the tooltip
        // watch the button's mouse messages itself; the texts stay empty until Relabel.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = view;
        tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(view, id));
        tool.lpszText = const_cast<char*>("");
        SendMessageA(tips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // With no rows yet, every button starts disabled.
    EnableForScan(false);
}

void CReportList::CreateImages()
{
    // Shared by the list: the list control must not destroy it.
    SetWindowLongPtrA(list_, GWL_STYLE, GetWindowLongPtrA(list_, GWL_STYLE) | LVS_SHAREIMAGELISTS);
    images_ =
        ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), ILC_COLOR32 | ILC_MASK, 8, 8);
    // Added as an icon, the way the rows' own icons come in.
    ICONINFO parts{};
    parts.fIcon = TRUE;
    parts.hbmColor = DrawMark(false);
    parts.hbmMask = DrawMark(true);
    // The system copies both bitmaps into the icon, so they are deleted right after;
    // ImageList_AddIcon likewise copies the icon, so it is destroyed once added.
    HICON mark = CreateIconIndirect(&parts);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    markImage_ = ImageList_AddIcon(images_, mark);
    DestroyIcon(mark);
    // Makes the tick overlay 1 for the list, so SetMark only has to switch the row's overlay
    // state.
    ImageList_SetOverlayImage(images_, markImage_, kMarkOverlay);
    SendMessageA(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
}

int CReportList::IconFor(const std::string& path)
{
    // By the name alone: the shell reads no detected file to draw its icon.
    SHFILEINFOA info{};
    const DWORD_PTR system = SHGetFileInfoA(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                                            SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    // Without a system index the row gets image -1, no icon.
    if (system == 0)
        return -1;
    // Cached by the shell's system index, so rows sharing a shell icon share one entry and images_
    // grows only by distinct icons.
    const auto known = iconBySystemIndex_.find(info.iIcon);
    if (known != iconBySystemIndex_.end())
        return known->second;
    SHFILEINFOA icon{};
    if (SHGetFileInfoA(path.c_str(), FILE_ATTRIBUTE_NORMAL, &icon, sizeof(icon),
                       SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES) == 0 ||
        icon.hIcon == nullptr)
        return -1;
    const int index = ImageList_AddIcon(images_, icon.hIcon);
    // The image list holds its own copy, so the handle the shell returned is destroyed at once.
    DestroyIcon(icon.hIcon);
    iconBySystemIndex_[info.iIcon] = index;
    return index;
}

void CReportList::SetRefresh(std::function<void()> refreshCounts, std::function<void()> clearActivity)
{
    refreshCounts_ = std::move(refreshCounts);
    clearActivity_ = std::move(clearActivity);
}

void CReportList::SetChoosers(ReportListChoosers* choosers)
{
    // A null argument falls back to the built-in ownChoosers_; a test's choosers are not owned
    // here.
    choosers_ = choosers != nullptr ? choosers : &ownChoosers_;
}

int CReportList::RowCount() const
{
    return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
}

CReportList::Record* CReportList::RecordAt(int index) const
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // A missing index fails the message and gives null, which every caller checks.
    if (!SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<Record*>(item.lParam);
}

int CReportList::IndexOf(const Record* record) const
{
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(record);
    // LVFI_PARAM finds a row by its Record pointer, searching from the start (-1); -1 means the
    // row is gone. Rows move on a sort, so callers holding a Record look its index up again.
    return static_cast<int>(
        SendMessageA(list_, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

const ListItem* CReportList::Item(int index) const
{
    const Record* record = RecordAt(index);
    return record != nullptr ? &record->item : nullptr;
}

std::array<std::string, kColumnCount> CReportList::Cells(int index) const
{
    const Record* record = RecordAt(index);
    // A missing row gives four empty cells.
    return record != nullptr ? record->cells : std::array<std::string, kColumnCount>{};
}

void CReportList::SetCell(int index, int column, const std::string& text)
{
    Record* record = RecordAt(index);
    if (record == nullptr)
        return;
    // The Record's cells are what sorting, saving and the action paths read; the control's text is
    // set to match.
    record->cells[static_cast<size_t>(column)] = text;
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = const_cast<char*>(text.c_str());
    SendMessageA(list_, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
}

void CReportList::AddRow(const notify::ReportRow& row)
{
    const uint32_t flags = static_cast<uint32_t>(row.resultWord);
    // A result word of all ones or kind -1 gives no row.
    if (flags == 0xFFFFFFFFu || row.kind == -1)
        return;
    const int count = RowCount();
    if (count == 0) {
        RECT listRect{};
        GetWindowRect(list_, &listRect);
        // When the list control has no height, the top-level window is made kFirstRowEnlargement
        // pixels taller so the first row can be seen; position and z-order stay.
        if (listRect.bottom - listRect.top <= 0) {
            HWND frame = GetAncestor(view_, GA_ROOT);
            RECT frameRect{};
            GetWindowRect(frame, &frameRect);
            SetWindowPos(frame, nullptr, 0, 0, frameRect.right - frameRect.left,
                         frameRect.bottom - frameRect.top + kFirstRowEnlargement,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // A new row goes just after the last one added (lastRow_), which DeleteAllRows resets to -1;
    // an empty list starts at 0.
    const int index = count == 0 ? 0 : lastRow_ + 1;

    auto record = std::make_unique<Record>();
    // The record's container flag is set only for a container that is not an archive.
    record->item = MakeListItem(row.detectionText, row.kind, flags, row.depth, row.container && !row.archive);
    record->item.identityKnown = row.identityKnown;
    record->item.volume = row.volume;
    record->item.fileIndex = row.fileIndex;
    if (row.bootDisk >= 0) {
        record->item.bootSector = 1;
        record->item.objectId = row.bootDisk;
    }
    const ObjectCells cells = SplitObjectPath(row.objectPath);
    record->cells = {cells.object, cells.path, row.nameColumn, row.actionText};
    record->statusBase = row.nameColumn;
    const std::string suffix = scan::DebugResultSuffix(row.resultWord);
    // With debug output on, the result word's debug suffix is stripped from statusBase, which
    // RunCommand hands to each action; the shown Status cell keeps the suffix.
    if (host_.DebugOutput() && record->statusBase.size() >= suffix.size() &&
        record->statusBase.compare(record->statusBase.size() - suffix.size(), suffix.size(), suffix) == 0)
        record->statusBase.resize(record->statusBase.size() - suffix.size());

    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<char*>(record->cells[0].c_str());
    // The lParam is the raw Record pointer; records_ owns the Record and keeps it until
    // DeleteAllRows clears it.
    item.lParam = reinterpret_cast<LPARAM>(record.get());
    item.iImage = IconFor(row.objectPath);
    const int inserted = static_cast<int>(SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    // On a failed insert the unique_ptr frees the Record and lastRow_ is not moved.
    if (inserted < 0)
        return;
    Record* kept = record.get();
    // Moving the unique_ptr keeps the Record's address, so `kept` and the row's lParam stay valid.
    records_.push_back(std::move(record));
    lastRow_ = index;
    for (int column = 1; column < kColumnCount; ++column) {
        LVITEMA cell{};
        cell.iSubItem = column;
        cell.pszText = const_cast<char*>(kept->cells[static_cast<size_t>(column)].c_str());
        SendMessageA(list_, LVM_SETITEMTEXTA, static_cast<WPARAM>(inserted), reinterpret_cast<LPARAM>(&cell));
    }
    // Follow the new rows while the user watches the end of the list.
    const int top = static_cast<int>(SendMessageA(list_, LVM_GETTOPINDEX, 0, 0));
    const int page = static_cast<int>(SendMessageA(list_, LVM_GETCOUNTPERPAGE, 0, 0));
    // With top 10 and 20 rows per page, a row inserted at 31 or lower is scrolled into view; one
    // at 32 leaves the view alone.
    if (top + page >= inserted - 1)
        SendMessageA(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(inserted), FALSE);
}

bool CReportList::RowExists(int index)
{
    Record* record = RecordAt(index);
    if (record == nullptr)
        return false;
    // Members are not on the disk under their names; they are never acted on.
    if (record->item.bootSector != 0 || record->item.depth > 0)
        return true;
    const std::string path = FullObjectPath(record->item, record->cells[0], record->cells[1]);
    HANDLE file =
        CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
    }
    // The Action cell gets the invalid-path text only when it is empty, so an earlier result
    // stays; the row is unmarked either way.
    if (record->cells[3].empty())
        SetCell(index, kColumnAction, FilledIn(i18n::kMsgInvalidPathToFile, ""));
    SetMark(index, false);
    return false;
}

std::vector<RowFacts> CReportList::Facts()
{
    std::vector<RowFacts> facts;
    const int count = RowCount();
    facts.reserve(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index) {
        RowFacts row;
        // Only rows that could be acted on are looked up on the disk.
        const Record* record = RecordAt(index);
        // Only actionable rows are tested, others count as existing; a failed test unmarks the row
        // and may fill its Action cell, so building the facts can change the list.
        row.exists = record != nullptr && IsActionable(record->item.resultFlags) ? RowExists(index) : true;
        if (record != nullptr)
            row.item = record->item;
        row.selected =
            (SendMessageA(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED) != 0;
        facts.push_back(row);
    }
    return facts;
}

void CReportList::SetMark(int index, bool marked)
{
    Record* record = RecordAt(index);
    if (record == nullptr)
        return;
    record->item.unmarked = marked ? 0 : 1;
    LVITEMA state{};
    state.stateMask = LVIS_OVERLAYMASK;
    state.state = marked ? INDEXTOOVERLAYMASK(kMarkOverlay) : 0;
    SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
}

void CReportList::ApplyMarks(const std::vector<bool>& marks)
{
    for (size_t index = 0; index < marks.size(); ++index) {
        const Record* record = RecordAt(static_cast<int>(index));
        // Only rows whose mark differs are updated; then the buttons are computed again from fresh
        // facts.
        if (record != nullptr && record->item.Marked() != marks[index])
            SetMark(static_cast<int>(index), marks[index]);
    }
    UpdateButtons();
}

void CReportList::ShowButtons(const ListButtons& buttons)
{
    EnableWindow(GetDlgItem(view_, IDC_SELECT_ALL), buttons.selectAll);
    EnableWindow(GetDlgItem(view_, IDC_CURE), buttons.cure);
    EnableWindow(GetDlgItem(view_, IDC_RENAME), buttons.rename);
    EnableWindow(GetDlgItem(view_, IDC_MOVE), buttons.move);
    EnableWindow(GetDlgItem(view_, IDC_DELETE), buttons.del);
    // Relabel runs only when the label flips, since it rewrites every heading and button text.
    if (buttons.selectNoneLabel != selectNoneLabel_) {
        selectNoneLabel_ = buttons.selectNoneLabel;
        Relabel();
    }
}

void CReportList::UpdateButtons()
{
    ShowButtons(ComputeListButtons(Facts()));
}

void CReportList::EnableForScan(bool scanning)
{
    if (scanning) {
        // During a scan all five are disabled, whatever the rows hold.
        for (int id : kButtons)
            EnableWindow(GetDlgItem(view_, id), FALSE);
        return;
    }
    std::vector<RowFacts> facts;
    // No file is opened: each row keeps exists true and is not selected, and only its flags and
    // mark are read.
    for (int index = 0; index < RowCount(); ++index) {
        RowFacts row;
        if (const Record* record = RecordAt(index))
            row.item = record->item;
        facts.push_back(row);
    }
    // The current label is passed back, so the end of a scan never changes it.
    ShowButtons(ComputeListButtonsAtEnd(facts, selectNoneLabel_));
}

void CReportList::Relabel()
{
    const i18n::MessageId columns[] = {i18n::kMsgColumnObject, i18n::kMsgColumnPath, i18n::kMsgColumnStatus,
                                       i18n::kMsgColumnAction};
    for (int column = 0; column < kColumnCount; ++column) {
        LVCOLUMNA entry{};
        entry.mask = LVCF_TEXT;
        entry.pszText = const_cast<char*>(Message(columns[column]));
        SendMessageA(list_, LVM_SETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&entry));
    }
    const std::pair<int, i18n::MessageId> labels[] = {
        {IDC_SELECT_ALL, selectNoneLabel_ ? i18n::kMsgSelectNone : i18n::kMsgSelectAll},
        {IDC_CURE, i18n::kMsgActionCure},
        {IDC_RENAME, i18n::kMsgActionRename},
        {IDC_MOVE, i18n::kMsgActionMove},
        {IDC_DELETE, i18n::kMsgActionDelete},
    };
    for (const auto& label : labels) {
        SetDlgItemTextA(view_, label.first, Message(label.second));
        // Without the tooltip window the button texts are still set.
        if (tips_ == nullptr)
            continue;
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = view_;
        tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(view_, label.first));
        tool.lpszText = const_cast<char*>(Message(label.second));
        SendMessageA(tips_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void CReportList::ShareWidth()
{
    if (list_ == nullptr)
        return;
    RECT rect{};
    GetWindowRect(list_, &rect);
    // A 1000-pixel list with 2-pixel edges and a 17-pixel scroll bar leaves 1000 - 4 - 17 = 979.
    const int usable = (rect.right - rect.left) - 2 * GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CXVSCROLL);
    std::array<int, kColumnCount> current{};
    for (int column = 0; column < kColumnCount; ++column)
        current[static_cast<size_t>(column)] =
            static_cast<int>(SendMessageA(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    const std::array<int, kColumnCount> shared = ShareColumnWidths(current, usable);
    for (int column = 0; column < kColumnCount; ++column)
        SendMessageA(list_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                     MAKELPARAM(shared[static_cast<size_t>(column)], 0));
}

// `factors` gets per-thousand shares for the next run, `widths` the current pixel widths.
void CReportList::StoreColumns(int factors[kColumnCount], int widths[kColumnCount]) const
{
    std::array<int, kColumnCount> current{};
    for (int column = 0; column < kColumnCount; ++column)
        current[static_cast<size_t>(column)] =
            static_cast<int>(SendMessageA(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    std::array<int, kColumnCount> stored{};
    // When every column is 0 wide the caller's factors stay as they were.
    if (ColumnFactors(current, &stored))
        std::copy(stored.begin(), stored.end(), factors);
    for (int column = 0; column < kColumnCount; ++column) {
        // Only positive widths replace the caller's entries.
        if (current[static_cast<size_t>(column)] > 0)
            widths[column] = current[static_cast<size_t>(column)];
    }
}

bool CReportList::OnNotify(const NMHDR* header, LRESULT* result)
{
    // Notifications from other controls return false so the caller handles them.
    if (header->hwndFrom != list_)
        return false;
    *result = 0;
    switch (header->code) {
    case NM_CUSTOMDRAW:
        *result = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
        return true;
    case NM_CLICK: {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
        int index = click->iItem;
        // Without an item in the notification, the click point is hit-tested to find the row.
        if (index < 0) {
            LVHITTESTINFO hit{};
            hit.pt = click->ptAction;
            index = static_cast<int>(SendMessageA(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        }
        // Clicks with Ctrl or Shift only change the selection; a plain click toggles the mark.
        if (index >= 0 && !KeyDown(VK_CONTROL) && !KeyDown(VK_SHIFT))
            OnClick(index);
        return true;
    }
    case LVN_KEYDOWN:
        OnKey(reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey);
        return true;
    case LVN_COLUMNCLICK:
        // Header clicks do not sort while a job is busy.
        if (!host_.JobBusy())
            Sort(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
        return true;
    default:
        return false;
    }
}

LRESULT CReportList::OnCustomDraw(NMLVCUSTOMDRAW* draw)
{
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Asks for a notification per item, and per item for a post-paint one, where the tick is
        // drawn.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
        // The mark is drawn over the icon here too: not every list control
        // draws the overlay of an item's state (Wine's does not).
        const int index = static_cast<int>(draw->nmcd.dwItemSpec);
        const Record* record = RecordAt(index);
        if (record == nullptr || !record->item.Marked() || markImage_ < 0)
            return CDRF_DODEFAULT;
        RECT icon{};
        // LVM_GETITEMRECT reads which part to measure from `left`; LVIR_ICON asks for the icon's
        // rectangle.
        icon.left = LVIR_ICON;
        if (SendMessageA(list_, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&icon)))
            ImageList_Draw(images_, markImage_, draw->nmcd.hdc, icon.left, icon.top, ILD_TRANSPARENT);
        return CDRF_DODEFAULT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

void CReportList::OnClick(int index)
{
    // A running job blocks the click; the lock is held only for the mark change.
    if (host_.JobBusy() || !host_.TryLockJob())
        return;
    ApplyMarks(ClickMarks(Facts(), static_cast<size_t>(index)));
    host_.UnlockJob();
}

void CReportList::OnKey(WORD key)
{
    if (host_.JobBusy())
        return;
    const bool control = KeyDown(VK_CONTROL);
    // Ctrl+Space is left to the control; plain Space or Insert changes the marks.
    if ((key == VK_SPACE && !control) || key == VK_INSERT) {
        if (!host_.TryLockJob())
            return;
        ApplyMarks(SpaceMarks(Facts()));
        host_.UnlockJob();
    } else if (key == 'A' && control) {
        // Index -1 selects every row; marks do not change.
        ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
    } else if (key == VK_MULTIPLY) {
        // Numpad * acts only while "Select all" is enabled, like the button.
        if (IsWindowEnabled(GetDlgItem(view_, IDC_SELECT_ALL)))
            PressSelectAll();
    } else if (key == VK_APPS) {
        // Position -1 takes the keyboard path of OnContextMenu.
        OnContextMenu(list_, static_cast<LPARAM>(-1));
    }
}

void CReportList::PressSelectAll()
{
    if (RowCount() == 0)
        return;
    // The current label chooses the direction: "Select all" marks, "Select none" unmarks.
    ApplyMarks(SelectAllMarks(Facts(), selectNoneLabel_));
}

void CReportList::Sort(int column)
{
    if (column < 0 || column >= kColumnCount)
        return;
    sort_ = NextSort(sort_, column);
    // sort_ is passed by address and read by CompareRecords for every comparison.
    SendMessageA(list_, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&sort_), reinterpret_cast<LPARAM>(&CompareRecords));
}

bool CReportList::OnCommand(UINT id)
{
    // Returns true for the five button ids whether or not anything ran, false for any other id.
    switch (id) {
    case IDC_SELECT_ALL:
        if (IsWindowEnabled(GetDlgItem(view_, IDC_SELECT_ALL)))
            PressSelectAll();
        return true;
    case IDC_CURE:
        if (RowCount() > 0 && IsWindowEnabled(GetDlgItem(view_, IDC_CURE)))
            ShowCureMenu();
        return true;
    case IDC_RENAME:
    case IDC_MOVE:
    case IDC_DELETE: {
        if (RowCount() == 0 || !IsWindowEnabled(GetDlgItem(view_, static_cast<int>(id))))
            return true;
        const ListCommand command = id == IDC_RENAME ? ListCommand::kRename
                                    : id == IDC_MOVE ? ListCommand::kMove
                                                     : ListCommand::kDelete;
        // No fallback, and the targets are the marked rows.
        RunCommand(command, 0, true);
        return true;
    }
    default:
        return false;
    }
}

void CReportList::ShowCureMenu()
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kListCmdCureDelete, Message(i18n::kMsgDeleteIncurable));
    AppendMenuA(menu, MF_STRING, kListCmdCureRename, Message(i18n::kMsgRenameIncurable));
    AppendMenuA(menu, MF_STRING, kListCmdCureMove, Message(i18n::kMsgMoveIncurable));
    POINT at{};
    GetCursorPos(&at);
    // The menu opens at the cursor; a dismissed menu returns 0 and runs nothing.
    const UINT chosen = choosers_->ChooseFromMenu(menu, at.x, at.y, view_);
    DestroyMenu(menu);
    const int fallback = chosen == kListCmdCureDelete   ? config::kActionDelete
                         : chosen == kListCmdCureRename ? config::kActionRename
                         : chosen == kListCmdCureMove   ? config::kActionMove
                                                        : 0;
    if (fallback != 0)
        RunCommand(ListCommand::kCure, fallback, true);
}

bool CReportList::OnContextMenu(HWND window, LPARAM position)
{
    if (window != list_)
        return false;
    // Busy or empty, the message still counts as handled, with no menu.
    if (host_.JobBusy() || RowCount() == 0)
        return true;
    // The coordinates are signed screen values; the casts to short keep negative ones.
    POINT at{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    if (position == static_cast<LPARAM>(-1)) {
        // From the keyboard: at the first selected row.
        const int first =
            static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        RECT row{};
        row.left = LVIR_BOUNDS;
        if (first >= 0)
            SendMessageA(list_, LVM_GETITEMRECT, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&row));
        // With no selected row the rectangle stays zero, so the menu opens 16 pixels right of the
        // list's client origin.
        at = POINT{row.left + 16, row.bottom};
        ClientToScreen(list_, &at);
    }
    ShowContextMenu(at);
    return true;
}

void CReportList::ShowContextMenu(POINT at)
{
    // The lock is held only while the menu is open; a chosen command takes it again itself.
    if (!host_.TryLockJob())
        return;
    const ContextMenuState state = ComputeContextMenu(Facts());
    const UINT cure = state.cure ? MF_ENABLED : MF_GRAYED;
    const UINT actions = state.actions ? MF_ENABLED : MF_GRAYED;
    HMENU cureMenu = CreatePopupMenu();
    AppendMenuA(cureMenu, MF_STRING, kListCmdCureDelete, Message(i18n::kMsgDeleteIncurable));
    AppendMenuA(cureMenu, MF_STRING, kListCmdCureRename, Message(i18n::kMsgRenameIncurable));
    AppendMenuA(cureMenu, MF_STRING, kListCmdCureMove, Message(i18n::kMsgMoveIncurable));
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_POPUP | cure, reinterpret_cast<UINT_PTR>(cureMenu), Message(i18n::kMsgActionCure));
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | actions, kListCmdDelete, Message(i18n::kMsgActionDelete));
    AppendMenuA(menu, MF_STRING | actions, kListCmdRename, Message(i18n::kMsgActionRename));
    AppendMenuA(menu, MF_STRING | actions, kListCmdMove, Message(i18n::kMsgActionMove));
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | actions, kListCmdCheckSelected, Message(i18n::kMsgCheckSelected));
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kListCmdSelectAllRows, Message(i18n::kMsgSelectAll));
    const UINT chosen = choosers_->ChooseFromMenu(menu, at.x, at.y, view_);
    DestroyMenu(menu);  // with its submenu
    host_.UnlockJob();

    // A greyed item cannot be chosen; a chooser that picks one anyway gets nothing.
    const bool cureOk = state.cure;
    const bool actionsOk = state.actions;
    switch (chosen) {
    case kListCmdCureDelete:
    case kListCmdCureRename:
    case kListCmdCureMove:
        if (cureOk)
            RunCommand(ListCommand::kCure,
                       chosen == kListCmdCureDelete   ? config::kActionDelete
                       : chosen == kListCmdCureRename ? config::kActionRename
                                                      : config::kActionMove,
                       false);
        break;
    case kListCmdDelete:
    case kListCmdRename:
    case kListCmdMove:
        if (actionsOk)
            RunCommand(chosen == kListCmdDelete   ? ListCommand::kDelete
                       : chosen == kListCmdRename ? ListCommand::kRename
                                                  : ListCommand::kMove,
                       0, false);
        break;
    case kListCmdCheckSelected:
        if (actionsOk && host_.TryLockJob()) {
            ApplyMarks(CheckSelectedMarks(Facts()));
            host_.UnlockJob();
        }
        break;
    case kListCmdSelectAllRows:
        // Selects every row; marks do not change.
        ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
        break;
    default:
        break;
    }
}

int CReportList::AskArchiveQuestion(const Record& record)
{
    PromptBox box;
    box.heading = FilledIn(i18n::kMsgDeleteArchiveQuestion, record.cells[0]);
    box.text = std::string(Message(i18n::kMsgDeleteArchiveText1)) + Message(i18n::kMsgDeleteArchiveText2);
    box.icon = BoxKind::kQuestion;
    box.buttonSet = kButtonSetCustom;
    // From the right: Cancel, No, Yes to all, Yes (the default).
    box.buttonTexts = {Message(i18n::kMsgButtonCancel), Message(i18n::kMsgButtonNo), Message(i18n::kMsgButtonYesToAll),
                       Message(i18n::kMsgButtonYes)};
    // The default and the answer for a box that cannot be shown are both Yes, flag 4, which
    // RunCommand tests.
    box.defaultButton = 4;
    box.defaultAnswer = PressedFlag(4);
    return host_.Prompt(box);
}

void CReportList::RunCommand(ListCommand command, int fallback, bool fromButtons)
{
    if (!host_.TryLockJob())
        return;
    // Targets are kept as Record pointers and each index is looked up again with IndexOf, so a row
    // that moved is still found and one that is gone is skipped.
    const std::vector<size_t> targets = CommandTargets(Facts(), fromButtons);
    std::vector<Record*> rows;
    for (size_t index : targets)
        rows.push_back(RecordAt(static_cast<int>(index)));
    // No session starts for an empty target list; a null session ends the loop before any row.
    std::unique_ptr<ListActionSession> session = rows.empty() ? nullptr : host_.BeginListAction(command, fallback);
    bool yesToAll = false;
    for (Record* record : rows) {
        if (session == nullptr)
            break;
        int index = IndexOf(record);
        if (index < 0)
            continue;
        if (AsksArchiveQuestion(record->item, command, fallback == config::kActionDelete, host_.ArchiveDeleteAllowed(),
                                yesToAll)) {
            // Closing the box without a button answers nothing: that is Cancel.
            const int pressed = AskArchiveQuestion(*record);
            // The answer is a set of flags: No (2) skips only this row; with neither Yes (4) nor
            // Yes to all (3) the command ends and later rows are left alone.
            if ((pressed & PressedFlag(2)) != 0)
                continue;  // No
            if ((pressed & (PressedFlag(4) | PressedFlag(3))) == 0)
                break;  // Cancel, or closed
            // After Yes to all, AsksArchiveQuestion returns false for the rest of this command.
            yesToAll = (pressed & PressedFlag(3)) != 0;
        }
        SendMessageA(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
        // A skipped row is still scrolled into view first.
        if (IsSkippedByCommand(record->item.resultFlags))
            continue;
        // RowExists unmarks a row whose file is gone and may fill its Action cell.
        if (!RowExists(index))
            continue;
        ListActionOrder order;
        order.path = FullObjectPath(record->item, record->cells[0], record->cells[1]);
        order.kind = record->item.kind;
        order.detectionText = record->item.text;
        order.statusText = record->statusBase;
        order.resultFlags = record->item.resultFlags;
        order.container = (record->item.resultFlags & kListArchiveLike) != 0;
        // An archive-like row goes as a container, and as an archive unless its record names
        // another container.
        order.archive = order.container && record->item.container == 0;
        order.identityKnown = record->item.identityKnown;
        order.volume = record->item.volume;
        order.fileIndex = record->item.fileIndex;
        const ListActionResult done = session->Run(order);
        // The row is found again after Run, so the cells and mark go to the row holding this
        // Record.
        index = IndexOf(record);
        record->item.resultFlags = done.resultFlags;
        SetCell(index, kColumnStatus, done.statusText);
        SetCell(index, kColumnAction, done.actionText);
        SetMark(index, false);
        SendMessageA(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
        if (refreshCounts_)
            refreshCounts_();
    }
    // The session ends before the lock is released and the buttons are computed again.
    session.reset();
    host_.UnlockJob();
    UpdateButtons();
}

bool CReportList::AnyPendingRow()
{
    return AnyPending(Facts());
}

void CReportList::DeleteAllRows()
{
    SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0);
    records_.clear();
    lastRow_ = -1;
}

void CReportList::ClearCommand()
{
    if (RowCount() > 0) {
        // An empty list clears without asking; otherwise one question, and a second when pending
        // rows remain, must both be answered Yes.
        PromptBox question = YesNoQuestion(Message(i18n::kMsgClearReportListQuestion), kAnswerYes);
        question.icon = BoxKind::kQuestion;
        if (host_.Prompt(question) != kAnswerYes)
            return;
        if (AnyPendingRow()) {
            PromptBox pending = YesNoQuestion(Message(i18n::kMsgClearListPendingQuestion), kAnswerYes);
            pending.icon = BoxKind::kQuestion;
            if (host_.Prompt(pending) != kAnswerYes)
                return;
        }
    }
    DeleteAllRows();
    // The label is reset first because EnableForScan keeps the current one; Relabel then writes
    // "Select all" and the headings.
    selectNoneLabel_ = false;
    EnableForScan(false);
    Relabel();
    if (clearActivity_)
        clearActivity_();
}

void CReportList::SaveCommand()
{
    std::string path;
    // ChooseSaveFile turns each "|" into NUL, giving the filter's text and "*.csv" as one pair.
    const std::string filter = std::string(Message(i18n::kMsgCsvFilter)) + "|*.csv||";
    if (!choosers_->ChooseSaveFile(view_, Message(i18n::kMsgMenuSaveReportList), filter, kCsvDefaultName, kCsvExtension,
                                   &path))
        return;
    std::vector<std::array<std::string, 4>> rows;
    // Rows up to lastRow_, in the list's current order, and never past the row count.
    const int last = std::min(RowCount() - 1, lastRow_);
    for (int index = 0; index <= last; ++index)
        rows.push_back(Cells(index));
    // Written whole beside the target and renamed over it: a failed export
    // leaves the old file (or none), never half a list. Nothing is said.
    ReplaceFileWhole(path, CsvDocument(rows), FILE_ATTRIBUTE_NORMAL);
    // Buttons are computed again from flags alone, as at the end of a scan.
    EnableForScan(false);
}

}  // namespace zorva::ui
