// tests/ui/report_list_win32_test.cpp
// The report list on a real main window: rows come in as the scan sends
// them, the test clicks, presses keys and headers with the messages the list
// control sends its parent, chooses from menus and the save dialog through
// the list's choosers, and reads the rows, buttons and files back. The
// program's side of a command is a recording session.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "config/main_settings.h"
#include "core/notify/job_window.h"
#include "i18n/message_ids.h"
#include "resources/MainWindowRes.h"
#include "ui/main_frame_win32.h"
#include "ui/report_list_win32.h"

namespace zorva::ui {
namespace {

// The same flag words as the rule tests: the low bit for an infected file, plus 0x1000 for an
// archive.
constexpr uint32_t kInfected = 0x1;
constexpr uint32_t kArchive = 0x1001;

// One call received by the recording session: the command, its fallback and the order for a single
// row.
struct Ran {
    ListCommand command;
    int fallback;
    ListActionOrder order;
};

// Touches no files. Whatever the command, it reports the row as done with 0x200 added and the text
// "Deleted.", which makes the row non-actionable. The cure test checks only what was recorded.
class RecordingSession : public ListActionSession {
public:
    RecordingSession(std::vector<Ran>* ran, ListCommand command, int fallback)
        : ran_(ran), command_(command), fallback_(fallback)
    {
    }
    ListActionResult Run(const ListActionOrder& order) override
    {
        ran_->push_back(Ran{command_, fallback_, order});
        ListActionResult result;
        result.resultFlags = order.resultFlags | 0x200;
        result.statusText = order.statusText;
        result.actionText = "Deleted.";
        return result;
    }

private:
    std::vector<Ran>* ran_;
    ListCommand command_;
    int fallback_;
};

class ListHost : public MainWindowHost {
public:
    ScanObjectList& Queue() override { return queue; }
    // Records every box. Queued answers are used in order, and once they run out the box's default
    // answer is returned.
    int Prompt(const PromptBox& box) override
    {
        boxes.push_back(box);
        if (answers.empty())
            return box.defaultAnswer;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::unique_ptr<ListActionSession> BeginListAction(ListCommand command, int fallback) override
    {
        return std::make_unique<RecordingSession>(&ran, command, fallback);
    }
    // archiveDeleteAllowed switches off the archive question; `busy` makes the list ignore clicks.
    bool ArchiveDeleteAllowed() const override { return archiveDeleteAllowed; }
    bool JobBusy() const override { return busy; }

    ScanObjectList queue;
    std::vector<PromptBox> boxes;
    std::vector<int> answers;
    std::vector<Ran> ran;
    bool archiveDeleteAllowed = false;
    bool busy = false;
};

// Chooses for the user: the menu item to take (recording which items were
// enabled), and the file to save to.
class TestChoosers : public ReportListChoosers {
public:
    // 1 stands for any submenu entry in `enabled`, followed by that submenu's own items.
    static constexpr UINT kCurePopup = 1;  // the Cure submenu itself
    // Records the menu's state before returning `choice`. With choice 0, no command is taken.
    UINT ChooseFromMenu(HMENU menu, int, int, HWND) override
    {
        enabled.clear();
        Collect(menu);
        return choice;
    }
    // Records the dialog's title, filter and default name. An empty savePath acts as Cancel by
    // returning false.
    bool ChooseSaveFile(HWND, const std::string& title, const std::string& filter, const std::string& name,
                        const std::string& extension, std::string* path) override
    {
        saveTitle = title;
        saveFilter = filter;
        saveName = name + "." + extension;
        if (savePath.empty())
            return false;
        *path = savePath;
        return true;
    }

    UINT choice = 0;
    std::vector<std::pair<UINT, bool>> enabled;  // command, enabled
    std::string savePath;
    std::string saveTitle, saveFilter, saveName;

private:
    // Walks the menu recursively. Entries with ID 0, such as separators, are skipped.
    void Collect(HMENU menu)
    {
        for (int position = 0; position < GetMenuItemCount(menu); ++position) {
            const bool on = (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED) == 0;
            if (HMENU sub = GetSubMenu(menu, position)) {
                enabled.emplace_back(kCurePopup, on);
                Collect(sub);
                continue;
            }
            const UINT id = GetMenuItemID(menu, position);
            if (id != 0)
                enabled.emplace_back(id, on);
        }
    }
};

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

class ReportListTest : public ::testing::Test {
protected:
    // The rows' files go in a per-process temp folder, which TearDown empties and removes.
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "zv-report-list-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        frame = std::make_unique<CMainFrame>(host);
        ASSERT_TRUE(frame->Create());
        ShowWindow(frame->Handle(), SW_SHOW);
        Pump();
        view = frame->View().Handle();
        list().SetChoosers(&choosers);
    }

    void TearDown() override
    {
        if (frame != nullptr && IsWindow(frame->Handle()))
            DestroyWindow(frame->Handle());
        frame.reset();
        Pump();
        for (const std::string& file : files)
            DeleteFileA(file.c_str());
        DeleteFileA((folder + "\\list.csv").c_str());
        RemoveDirectoryA(folder.c_str());
    }

    CReportList& list() { return frame->View().Report(); }

    // A row as the scan sends it; a file row gets a real file.
    void Add(const std::string& name, uint32_t flags, int depth = 0, const std::string& status = "infected: EICAR")
    {
        // A row is built the way the scan sends it. The 0x1000 bit sets both `container` and
        // `archive`.
        notify::ReportRow row;
        row.objectPath = folder + "\\" + name;
        row.nameColumn = status;
        row.kind = 1;
        row.resultWord = static_cast<int32_t>(flags);
        row.depth = depth;
        row.container = (flags & 0x1000) != 0;
        row.archive = row.container;
        row.detectionText = "EICAR-Test-File";
        // Only top-level rows get a real file. Members have none, which does not matter because
        // they are never eligible.
        if (depth == 0) {
            std::ofstream(row.objectPath) << "x";
            files.push_back(row.objectPath);
        }
        frame->Notifier()->AddReportRow(row);
        // The scan's end: the buttons follow the rows' flags.
        frame->View().EnableActionButtons(true);
    }

    // The parent reads a different structure for each notification code: NMLVKEYDOWN for keys,
    // NMLISTVIEW for header clicks, and NMITEMACTIVATE for everything else.
    void Notify(UINT code, int item = -1, WORD key = 0, int column = 0)
    {
        HWND control = list().List();
        if (code == LVN_KEYDOWN) {
            NMLVKEYDOWN down{};
            down.hdr = NMHDR{control, IDC_REPORT_LIST, code};
            down.wVKey = key;
            SendMessageA(view, WM_NOTIFY, IDC_REPORT_LIST, reinterpret_cast<LPARAM>(&down));
        } else if (code == LVN_COLUMNCLICK) {
            NMLISTVIEW click{};
            click.hdr = NMHDR{control, IDC_REPORT_LIST, code};
            click.iItem = -1;
            click.iSubItem = column;
            SendMessageA(view, WM_NOTIFY, IDC_REPORT_LIST, reinterpret_cast<LPARAM>(&click));
        } else {
            NMITEMACTIVATE click{};
            click.hdr = NMHDR{control, IDC_REPORT_LIST, code};
            click.iItem = item;
            SendMessageA(view, WM_NOTIFY, IDC_REPORT_LIST, reinterpret_cast<LPARAM>(&click));
        }
        Pump();
    }
    void Click(int row) { Notify(NM_CLICK, row); }
    void Press(int id)
    {
        SendMessageA(view, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(view, id)));
        Pump();
    }
    // Changes only the control's selection; the marks are left alone.
    void Select(int row, bool on = true)
    {
        ListView_SetItemState(list().List(), row, on ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(view, id)) != FALSE; }
    std::string Label(int id)
    {
        char text[64] = {};
        GetDlgItemTextA(view, id, text, sizeof text);
        return text;
    }
    bool Marked(int row) { return list().Item(row)->Marked(); }
    // Overlay image 1 is how the list shows a mark on a row.
    bool OverlayShown(int row)
    {
        return (ListView_GetItemState(list().List(), row, LVIS_OVERLAYMASK) & LVIS_OVERLAYMASK) ==
               INDEXTOOVERLAYMASK(1);
    }
    // The archive question's pressed flag of the button counted from the right.
    static int Pressed(int position) { return PressedFlag(position); }

    ListHost host;
    TestChoosers choosers;
    std::unique_ptr<CMainFrame> frame;
    HWND view = nullptr;
    std::string folder;
    std::vector<std::string> files;
};

TEST_F(ReportListTest, RowsShowTheirCellsAndArchiveMembersAloneKeepEveryButtonDisabled)
{
    Add("a.zip/inner/x.exe", kInfected, 1);
    Add("a.zip/y.exe", kInfected, 2);
    ASSERT_EQ(list().RowCount(), 2);
    const auto cells = list().Cells(0);
    // The split happens at the last backslash, so the member path after the folder stays in the
    // object cell.
    EXPECT_EQ(cells[0], "a.zip/inner/x.exe");  // split at the last backslash: a member keeps its container
    EXPECT_EQ(cells[1], folder);
    for (int id : {IDC_SELECT_ALL, IDC_CURE, IDC_RENAME, IDC_MOVE, IDC_DELETE})
        EXPECT_FALSE(Enabled(id)) << id;
    // A click on a member changes no marks.
    Click(0);
    EXPECT_FALSE(Marked(0));
}

TEST_F(ReportListTest, MarkingAnArchiveDisablesOnlyCureAndTheLabelFollowsTheMarks)
{
    // The archive row keeps the folder as its path cell. Delete stays off until a row is marked,
    // while Select all is on because eligible rows exist.
    Add("a.zip", kArchive, 0, "Archive contains infected objects");
    Add("b.com", kInfected);
    EXPECT_EQ(list().Cells(0)[1], folder);
    EXPECT_TRUE(Enabled(IDC_SELECT_ALL));
    EXPECT_FALSE(Enabled(IDC_DELETE));
    EXPECT_EQ(Label(IDC_SELECT_ALL), "Select all");

    // The marked archive greys only Cure.
    Click(0);
    EXPECT_TRUE(Marked(0));
    EXPECT_TRUE(OverlayShown(0));
    EXPECT_FALSE(Enabled(IDC_CURE));
    EXPECT_TRUE(Enabled(IDC_DELETE) && Enabled(IDC_RENAME) && Enabled(IDC_MOVE));
    EXPECT_EQ(Label(IDC_SELECT_ALL), "Select all");

    // Once every eligible row is marked, the label turns to "Select none". Unmarking row 0 turns
    // it back and re-enables Cure.
    Press(IDC_SELECT_ALL);  // marks the rest: the label turns
    EXPECT_TRUE(Marked(1));
    EXPECT_EQ(Label(IDC_SELECT_ALL), "Select none");
    Click(0);
    EXPECT_FALSE(OverlayShown(0));
    EXPECT_TRUE(Enabled(IDC_CURE));
    EXPECT_EQ(Label(IDC_SELECT_ALL), "Select all");

    // Numeric-pad "*" presses the button; a busy job ignores clicks.
    Notify(LVN_KEYDOWN, -1, VK_MULTIPLY);
    EXPECT_TRUE(Marked(0) && Marked(1));
    Notify(LVN_KEYDOWN, -1, VK_MULTIPLY);
    EXPECT_FALSE(Marked(0) || Marked(1));
    // While the job is busy, the click leaves the marks as they were.
    host.busy = true;
    Click(1);
    EXPECT_FALSE(Marked(1));
}

TEST_F(ReportListTest, SpaceMarksTheSelectedRowsAndUnmarksThemWhenAllWereMarked)
{
    Add("a.com", kInfected);
    Add("b.com", kInfected);
    Add("c.zip/m.exe", kInfected, 1);
    // Row 2 is a selected member, so Space marks only row 0.
    Select(0);
    Select(2);
    Notify(LVN_KEYDOWN, -1, VK_SPACE);
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));
    EXPECT_FALSE(Marked(2));
    // Now only row 0 is selected and it is marked, so Insert toggles it off just as Space would.
    Select(2, false);
    Notify(LVN_KEYDOWN, -1, VK_INSERT);  // every selected row was marked
    EXPECT_FALSE(Marked(0));
}

TEST_F(ReportListTest, TwoArchivesWithYesToAllAskOnceAndCancelLeavesBoth)
{
    Add("one.zip", kArchive, 0, "Archive contains infected objects");
    Add("two.zip", kArchive, 0, "Archive contains infected objects");
    Press(IDC_SELECT_ALL);
    // Cancel on the first archive's box ends the whole command: no session runs, and both marks
    // and flags stay as they were.
    host.answers = {Pressed(1)};  // Cancel
    Press(IDC_DELETE);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].buttonSet, kButtonSetCustom);
    EXPECT_EQ(host.boxes[0].buttonTexts[0], "Cancel");
    EXPECT_EQ(host.boxes[0].buttonTexts[3], "Yes");
    EXPECT_EQ(host.boxes[0].heading, "Are you sure you want to delete the following archive: \"one.zip\"?");
    EXPECT_TRUE(host.ran.empty());
    EXPECT_TRUE(Marked(0) && Marked(1));
    EXPECT_EQ(list().Item(0)->resultFlags, kArchive);

    host.boxes.clear();
    // "Yes to all" answers for both archives with a single box.
    host.answers = {Pressed(3)};  // Yes to all
    Press(IDC_DELETE);
    EXPECT_EQ(host.boxes.size(), 1u);
    ASSERT_EQ(host.ran.size(), 2u);
    EXPECT_TRUE(host.ran[0].order.archive);
    EXPECT_EQ(list().Cells(1)[3], "Deleted.");
    EXPECT_FALSE(Marked(0) || Marked(1));
    EXPECT_FALSE(list().AnyPendingRow());
}

TEST_F(ReportListTest, ClosedArchiveQuestionIsCancelNoSkipsOneRowAndTheSettingAsksNothing)
{
    Add("one.zip", kArchive, 0, "Archive contains infected objects");
    Add("two.zip", kArchive, 0, "Archive contains infected objects");
    Press(IDC_SELECT_ALL);
    // An answer of 0, a closed box, is taken as Cancel.
    host.answers = {0};
    Press(IDC_DELETE);
    EXPECT_TRUE(host.ran.empty());
    // No skips one.zip, which stays marked; Yes deletes two.zip.
    host.answers = {Pressed(2), Pressed(4)};  // No, then Yes
    Press(IDC_DELETE);
    ASSERT_EQ(host.ran.size(), 1u);
    EXPECT_EQ(host.ran[0].order.path, folder + "\\two.zip");
    EXPECT_TRUE(Marked(0));

    host.boxes.clear();
    // With the setting on, no box appears. Only one.zip runs, because two.zip already carries
    // 0x200 and is no longer actionable.
    host.archiveDeleteAllowed = true;
    Press(IDC_DELETE);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.ran.size(), 2u);
}

TEST_F(ReportListTest, VanishedFileIsReportedUnmarkedAndNoLongerPending)
{
    Add("gone.com", kInfected);
    Add("here.com", kInfected);
    Press(IDC_SELECT_ALL);
    // The file disappears after marking but before the command. Rename then runs only on here.com,
    // while gone.com gets the message shown below, loses its mark and stops being pending.
    DeleteFileA((folder + "\\gone.com").c_str());
    Press(IDC_RENAME);
    ASSERT_EQ(host.ran.size(), 1u);
    EXPECT_EQ(host.ran[0].command, ListCommand::kRename);
    EXPECT_EQ(host.ran[0].order.path, folder + "\\here.com");
    EXPECT_EQ(list().Cells(0)[3], "Invalid path to file ");
    EXPECT_FALSE(Marked(0));
    EXPECT_FALSE(list().AnyPendingRow());
    EXPECT_FALSE(Enabled(IDC_SELECT_ALL));
}

TEST_F(ReportListTest, CureMenuRunsCureWithTheChosenFallbackOnTheMarkedRows)
{
    Add("a.com", kInfected);
    Add("b.com", kInfected);
    Click(1);
    // Cure-with-move must reach the session as config::kActionMove, for the one marked row b.com.
    // The row keeps its status text.
    choosers.choice = kListCmdCureMove;
    Press(IDC_CURE);
    ASSERT_EQ(choosers.enabled.size(), 3u);
    ASSERT_EQ(host.ran.size(), 1u);
    EXPECT_EQ(host.ran[0].command, ListCommand::kCure);
    EXPECT_EQ(host.ran[0].fallback, config::kActionMove);
    EXPECT_EQ(host.ran[0].order.path, folder + "\\b.com");
    EXPECT_EQ(host.ran[0].order.statusText, "infected: EICAR");
}

TEST_F(ReportListTest, ContextMenuActsOnTheEligibleSelectedRows)
{
    Add("a.zip", kArchive, 0, "Archive contains infected objects");
    Add("b.com", kInfected);
    Add("c.zip/m.exe", kInfected, 1);
    Select(1);
    Select(2);
    choosers.choice = kListCmdCheckSelected;
    // An lParam of -1 is the keyboard form of the message. The menu acts on rows 1 and 2, but the
    // member at row 2 is not eligible, so only b.com gets marked.
    SendMessageA(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list().List()), static_cast<LPARAM>(-1));
    Pump();
    ASSERT_EQ(choosers.enabled.size(), 9u);  // the popup, its three items, five more
    for (const auto& item : choosers.enabled)
        EXPECT_TRUE(item.second) << item.first;
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(2));

    // With the archive selected, the Cure popup is greyed while Delete stays enabled. After "Yes",
    // Delete runs on the eligible selected rows in row order: a.zip, then b.com, but not the
    // member.
    Select(0);  // an archive among the selected rows greys the Cure submenu
    choosers.choice = kListCmdDelete;
    host.answers = {Pressed(4)};
    SendMessageA(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list().List()), static_cast<LPARAM>(-1));
    Pump();
    for (const auto& item : choosers.enabled) {
        if (item.first == TestChoosers::kCurePopup) {
            EXPECT_FALSE(item.second);
        } else if (item.first == kListCmdDelete) {
            EXPECT_TRUE(item.second);
        }
    }
    ASSERT_EQ(host.ran.size(), 2u);
    EXPECT_EQ(host.ran[0].order.path, folder + "\\a.zip");
    EXPECT_EQ(host.ran[1].order.path, folder + "\\b.com");
}

TEST_F(ReportListTest, ClearAsksTwiceWhilePendingAndOnceWhenEverythingWasActedOn)
{
    Add("a.com", kInfected);
    // While a row is pending, a second question follows. Answering No to it keeps the row.
    host.answers = {kAnswerYes, kAnswerNo};
    frame->View().Report().ClearCommand();
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].text, "Clear report list?");
    EXPECT_EQ(host.boxes[1].text, "No operations performed with some objects in list. Clear list?");
    EXPECT_EQ(list().RowCount(), 1);

    Press(IDC_SELECT_ALL);
    Press(IDC_DELETE);  // the session deletes it
    host.boxes.clear();
    host.answers = {kAnswerYes};
    // The frame's own menu command runs the same clear. With nothing pending after the delete, it
    // asks only once and resets the label.
    SendMessageA(frame->Handle(), WM_COMMAND, i18n::kCmdClearReportList, 0);
    Pump();
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(list().RowCount(), 0);
    EXPECT_EQ(Label(IDC_SELECT_ALL), "Select all");
    EXPECT_FALSE(Enabled(IDC_SELECT_ALL));
}

TEST_F(ReportListTest, SaveWritesTheCsvBytesAndTheActionHeaderSortsBothWays)
{
    Add("low.com", 0x1, 0, "infected; with \"EICAR\"");
    Add("q.com", 0x80000001u, 0, "\"quoted\" start");
    Add("mid.com", 0x11, 0, "plain");

    choosers.savePath = folder + "\\list.csv";
    SendMessageA(frame->Handle(), WM_COMMAND, i18n::kCmdSaveReportList, 0);
    Pump();
    EXPECT_EQ(choosers.saveTitle, "Save report list");
    EXPECT_EQ(choosers.saveFilter, "CSV (*.csv)|*.csv||");
    EXPECT_EQ(choosers.saveName, "Zorva.csv");
    std::string bytes;
    {
        std::ifstream in(choosers.savePath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Each line holds four cells and a trailing ";" before CR LF. The status text is the third
    // cell and the fourth is empty. Quotes inside it are doubled, and a cell containing ";" or
    // starting with a quote is wrapped in quotes.
    EXPECT_EQ(bytes, "low.com;" + folder + ";\"infected; with \"\"EICAR\"\"\";;\r\n" + "q.com;" + folder +
                         ";\"\"\"quoted\"\" start\";;\r\n" + "mid.com;" + folder + ";plain;;\r\n");
    // Cancelling the dialog writes nothing.
    ASSERT_TRUE(DeleteFileA(choosers.savePath.c_str()));
    const std::string saved = choosers.savePath;
    choosers.savePath.clear();
    SendMessageA(frame->Handle(), WM_COMMAND, i18n::kCmdSaveReportList, 0);
    EXPECT_EQ(GetFileAttributesA(saved.c_str()), INVALID_FILE_ATTRIBUTES);

    // Flags are compared as unsigned values, so the order is 0x1, 0x11, 0x80000001. A second click
    // on the same header reverses it.
    Notify(LVN_COLUMNCLICK, -1, 0, kColumnAction);
    EXPECT_EQ(list().Cells(0)[0], "low.com");
    EXPECT_EQ(list().Cells(1)[0], "mid.com");
    EXPECT_EQ(list().Cells(2)[0], "q.com");  // 0x80000001 is the largest unsigned
    Notify(LVN_COLUMNCLICK, -1, 0, kColumnAction);
    EXPECT_EQ(list().Cells(0)[0], "q.com");
    EXPECT_EQ(list().Cells(2)[0], "low.com");
}

}  // namespace
}  // namespace zorva::ui
