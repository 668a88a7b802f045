// tests/ui/main_window_win32_test.cpp
// The main window on real windows: created with a host that records what the
// window asks of the program, driven with the messages a user's keys, clicks
// and job control send, and read back from its controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <string>
#include <vector>

#include "box_driver_win32.h"
#include "core/jobs/job_request.h"
#include "core/notify/job_window.h"
#include "i18n/language_menu.h"
#include "resources/MainWindowRes.h"
#include "ui/main_frame_win32.h"

namespace zorva::ui {
namespace {

// Implements MainWindowHost without job control. It records every request mask, prompt, log line
// and lock, and its public fields let a test set busy, loop running, updater, agent and the
// prompt's answer before or during a test.
class RecordingHost : public MainWindowHost {
public:
    ScanObjectList& Queue() override { return queue; }
    bool AddToQueue(const std::string& path) override
    {
        // Only paths that exist on disk join the queue, so queue contents in the tests are always
        // real folders.
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return false;
        queue.Add(path);
        return true;
    }
    void PostRequests(uint32_t bits) override { requests.push_back(bits); }
    void DiscardRequests() override { ++discards; }
    bool JobBusy() const override { return busy; }
    bool JobLoopRunning() const override { return loopRunning; }
    bool UpdaterFound() const override { return updater; }
    bool AgentActive() const override { return agent; }
    std::string DatabaseDateText() const override { return "2026-12-01"; }
    uint32_t RecordTotal() const override { return 20431; }
    // Every prompt is kept for later inspection, and the preset answer is returned at once, so no
    // dialog ever appears.
    int Prompt(const PromptBox& box) override
    {
        boxes.push_back(box);
        return answer;
    }
    void LogBetweenSeparators(const std::string& text) override { logged.push_back(text); }
    // Locking always succeeds. The count shows how many times the window asked for the lock, and
    // locked shows whether it still holds it.
    bool TryLockJob() override
    {
        ++locks;
        locked = true;
        return true;
    }
    void UnlockJob() override { locked = false; }

    // ORs every posted mask into one. No posts gives 0, and a single kRequestExit post gives
    // kRequestExit.
    uint32_t AllRequests() const
    {
        uint32_t all = 0;
        for (uint32_t bits : requests)
            all |= bits;
        return all;
    }

    ScanObjectList queue;
    std::vector<uint32_t> requests;
    std::vector<PromptBox> boxes;
    std::vector<std::string> logged;
    int discards = 0;
    int locks = 0;
    std::atomic<bool> locked{false};
    bool busy = false;
    // Starts as true, so the frame treats job control's loop as running: a user's close then posts
    // an exit request instead of destroying the window.
    bool loopRunning = true;
    bool updater = false;
    bool agent = false;
    int answer = kAnswerYes;
};

// Serves what the window posted to itself.
void Pump()
{
    MSG message;
    // PM_REMOVE takes each message off this thread's queue without blocking, and the loop ends
    // once the queue is empty. This lets messages the window posted to itself run before the test
    // checks the result.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::string StatusPart(const CMainFrame& frame, int part)
{
    char text[512] = {};
    // View() is reached through a non-const frame, hence the cast. The text is read from the
    // status bar part into a 512-byte zeroed buffer.
    SendMessageA(const_cast<CMainFrame&>(frame).View().StatusBar(), SB_GETTEXTA, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(text));
    return text;
}

bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

bool Visible(HWND dialog, int id)
{
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers the common control classes, such as the tree view and the status bar, before
        // any window that contains them is created.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
    }

    // Kept out of SetUp so a test can set the host's updater or agent fields before the frame
    // reads them at creation. The ASSERT_TRUE inside ends only this helper, not the calling test.
    void Open()
    {
        frame = std::make_unique<CMainFrame>(host);
        ASSERT_TRUE(frame->Create());
        ShowWindow(frame->Handle(), SW_SHOW);
        Pump();
        page = frame->View().ScanPage().Handle();
    }

    void TearDown() override
    {
        // A test may already have destroyed the window through job control's close, so the handle
        // is checked first. The final pump serves anything posted during destruction.
        if (frame != nullptr && IsWindow(frame->Handle()))
            DestroyWindow(frame->Handle());
        frame.reset();
        Pump();
    }

    void Command(uint32_t id)
    {
        // Sends WM_COMMAND with the id and a zero lParam, as a menu item or an accelerator does,
        // then serves what the command posted.
        SendMessageA(frame->Handle(), WM_COMMAND, id, 0);
        Pump();
    }

    // What job control does for a job: the start, then the end.
    void RunJob()
    {
        // A job is allowed to start only when the page answers 1 to the prepare message. The end
        // message then runs the end-of-scan handling.
        ASSERT_EQ(SendMessageA(page, notify::kMsgPrepareJob, 0, 0), 1);
        SendMessageA(page, notify::kMsgJobEnded, 0, 0);
        Pump();
    }

    RecordingHost host;
    std::unique_ptr<CMainFrame> frame;
    HWND page = nullptr;
};

TEST_F(MainWindowTest, OpensAtTheSelectionPageInExpressModeWithTheDatabaseFactsInTheStatusBar)
{
    Open();
    EXPECT_EQ(frame->View().Mode(), ViewMode::kSelection);
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(frame->View().ScanPage().Mode(), ScanMode::kExpress);
    EXPECT_TRUE(Visible(page, IDC_MODE_DESCRIPTION));
    EXPECT_FALSE(Visible(page, IDC_DRIVE_TREE));
    EXPECT_TRUE(Enabled(page, IDC_SCAN_START));
    EXPECT_FALSE(Enabled(page, IDC_SCAN_PAUSE));
    EXPECT_FALSE(Enabled(page, IDC_SCAN_STOP));
    EXPECT_EQ(StatusPart(*frame, notify::kStatusDate), "2026-12-01");
    EXPECT_EQ(StatusPart(*frame, notify::kStatusRecords), "20431");
    char title[128] = {};
    GetWindowTextA(frame->Handle(), title, sizeof title);
    EXPECT_STREQ(title, "Zorva Scanner for Windows");
    // F4 and F3 switch the pages.
    Command(ID_VIEW_STATISTICS);
    EXPECT_EQ(frame->View().Mode(), ViewMode::kStatistics);
    EXPECT_FALSE(IsWindowVisible(page));
    Command(ID_VIEW_DISK_TREE);
    EXPECT_TRUE(IsWindowVisible(page));
}

TEST_F(MainWindowTest, CustomModeWithAnEmptyQueueStartsNothing)
{
    Open();
    SendMessageA(GetDlgItem(page, IDC_MODE_CUSTOM), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(frame->View().ScanPage().Mode(), ScanMode::kCustom);
    EXPECT_TRUE(Visible(page, IDC_DRIVE_TREE));
    EXPECT_FALSE(Enabled(page, IDC_SCAN_START));
    // With Start disabled, its accelerator posts nothing either.
    Command(ID_SCAN_START);  // Ctrl+F5
    EXPECT_TRUE(host.requests.empty());
    // Run queue with nothing queued says so and starts nothing.
    SendMessageA(page, kMsgRunQueue, 0, 0);
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(StatusPart(*frame, notify::kStatusActivity), "Select object for scanning!");
}

TEST_F(MainWindowTest, ExpressStartQueuesItsFoldersThatExistAndAsksForTheExpressJob)
{
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    std::string existing = temp;
    // Drops the trailing backslash that GetTempPathA appends, so the path compares equal to the
    // entry stored in the queue.
    existing.pop_back();
    Open();
    // Only the system folder here exists; the temp path does not. The existence check is the file
    // system's own, so the queue should end up holding just the one folder.
    frame->View().ScanPage().SetExpressPlaces([existing] {
        ExpressPlaces places;
        places.systemFolder = existing;
        places.userTemp = "C:\\no\\such\\temp";
        places.exists = [](const std::string& path) {
            return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        };
        return places;
    });
    SendMessageA(GetDlgItem(page, IDC_SCAN_START), BM_CLICK, 0, 0);
    Pump();
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0], jobs::kRequestExpress);
    EXPECT_EQ(host.queue.Snapshot(), std::vector<std::string>{existing});
    // The express queue was made for this scan: its end empties it.
    RunJob();
    EXPECT_TRUE(host.queue.Empty());
}

TEST_F(MainWindowTest, WhileJobControlIsBusyTheScanButtonsAreDisabledAndIdleGivesThemBack)
{
    Open();
    // wParam 1 reports job control as busy, and 0 reports it idle again.
    SendMessageA(page, notify::kMsgBusyState, 1, 0);
    EXPECT_FALSE(Enabled(page, IDC_SCAN_START));
    EXPECT_FALSE(Enabled(page, IDC_SCAN_PAUSE));
    EXPECT_FALSE(Enabled(page, IDC_SCAN_STOP));
    SendMessageA(page, notify::kMsgBusyState, 0, 0);
    EXPECT_TRUE(Enabled(page, IDC_SCAN_START));
}

TEST_F(MainWindowTest, AScanDisablesTheSelectionAndItsEndSaysWhetherItFoundAnything)
{
    Open();
    // A successful prepare puts the frame into scanning, which disables the mode selection and the
    // path and settings commands until the job ends.
    ASSERT_EQ(SendMessageA(page, notify::kMsgPrepareJob, 0, 0), 1);
    EXPECT_TRUE(frame->Scanning());
    EXPECT_FALSE(Enabled(page, IDC_MODE_CUSTOM));
    EXPECT_EQ(StatusPart(*frame, notify::kStatusActivity), "Scanning...");
    EXPECT_FALSE(frame->CommandEnabled(i18n::kCmdScanPath));
    EXPECT_FALSE(frame->CommandEnabled(i18n::kCmdChangeSettings));
    SendMessageA(page, notify::kMsgJobEnded, 0, 0);
    EXPECT_FALSE(frame->Scanning());
    EXPECT_TRUE(Enabled(page, IDC_MODE_CUSTOM));
    EXPECT_TRUE(frame->CommandEnabled(i18n::kCmdScanPath));
    EXPECT_EQ(StatusPart(*frame, notify::kStatusActivity), "Done - no viruses found");
}

TEST_F(MainWindowTest, ClosingWhileIdleWithAnEmptyListAsksNothingAndWaitsForJobControl)
{
    Open();
    // Idle with nothing pending: no question is asked, exit is requested, and the window stays
    // open until job control closes it.
    SendMessageA(frame->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.AllRequests(), jobs::kRequestExit);
    EXPECT_TRUE(IsWindow(frame->Handle())) << "job control closes the frame once its loop ends";
    // Job control's own close, after its loop ended.
    host.loopRunning = false;
    // The handle is saved before the close, because the window is destroyed by it and must still
    // be checked afterwards.
    const HWND window = frame->Handle();
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MainWindowTest, ClosingDuringAScanAsksOnceAndNoKeepsTheScanRunning)
{
    Open();
    host.busy = true;
    host.answer = kAnswerNo;
    SendMessageA(frame->Handle(), WM_CLOSE, 0, 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].heading, "Are you sure you want to close the application?");
    EXPECT_EQ(host.boxes[0].text,
              "Closing the application will lead to termination of the scanning process. It is recommended to wait "
              "for the scanning process to end before closing the application.");
    EXPECT_EQ(host.boxes[0].buttonSet, kButtonSetNoYes);
    EXPECT_TRUE(host.requests.empty()) << "No keeps the scan running";
    host.answer = kAnswerYes;
    // The Yes answer sets the confirmed-close state, so the later close from job control gets
    // kNone and no second box.
    SendMessageA(frame->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.AllRequests(), jobs::kRequestExit);
    // Job control's close after it stopped the job: no second question.
    SendMessageA(frame->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(host.boxes.size(), 2u);
}

TEST_F(MainWindowTest, WithoutTheUpdaterTheUpdateItemAndItsSeparatorAreAbsent)
{
    Open();
    HMENU file = GetSubMenu(GetMenu(frame->Handle()), 0);
    std::vector<UINT> ids;
    // Separators report an item ID of 0, so the expected list places 0 where each separator sits.
    for (int i = 0; i < GetMenuItemCount(file); ++i)
        ids.push_back(GetMenuItemID(file, i));
    EXPECT_EQ(ids, (std::vector<UINT>{i18n::kCmdScanPath, 0, i18n::kCmdClearReportList, i18n::kCmdSaveReportList, 0,
                                      i18n::kCmdExit}));
    Command(i18n::kCmdUpdate);  // F8
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(MainWindowTest, DroppedFoldersAreScannedWhenIdleAndIgnoredDuringAScan)
{
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    std::string folder = temp;
    folder.pop_back();
    // A drop as the shell delivers it: a DROPFILES record and the paths.
    const auto drop = [&] {
        // GHND zero-fills the block, so the two extra bytes after the path stay zero: the path's
        // terminator and the list's closing terminator. fWide stays zero, marking the paths as
        // ANSI.
        const size_t size = sizeof(DROPFILES) + folder.size() + 2;
        HGLOBAL memory = GlobalAlloc(GHND, size);
        auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
        // pFiles is the offset from the record's start to the first path, here directly after the
        // DROPFILES header.
        files->pFiles = sizeof(DROPFILES);
        memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), folder.c_str(), folder.size());
        GlobalUnlock(memory);
        SendMessageA(frame->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
        Pump();
    };
    Open();
    host.busy = true;
    drop();
    EXPECT_TRUE(host.queue.Empty());
    EXPECT_TRUE(host.requests.empty());
    host.busy = false;
    drop();
    EXPECT_EQ(host.queue.Snapshot(), std::vector<std::string>{folder});
    EXPECT_EQ(host.AllRequests(), jobs::kRequestScan);
}

std::string MenuText(HMENU menu, UINT item, UINT by)
{
    char text[128] = {};
    GetMenuStringA(menu, item, text, sizeof text, by);
    return text;
}

TEST_F(MainWindowTest, TheMenuTakesItsTextsFromTheTableAndMarksTheLanguageInForce)
{
    host.updater = true;
    Open();
    HMENU bar = GetMenu(frame->Handle());
    EXPECT_EQ(MenuText(bar, 0, MF_BYPOSITION), "&File");
    EXPECT_EQ(MenuText(bar, i18n::kCmdScanPath, MF_BYCOMMAND), "Scan &path\tF5");
    EXPECT_EQ(MenuText(bar, i18n::kCmdUpdate, MF_BYCOMMAND), "&Update");
    HMENU settings = GetSubMenu(bar, 1);
    // The language submenu is the Settings menu's last item; the built-in language, first in that
    // submenu, carries a radio check.
    HMENU language = GetSubMenu(settings, GetMenuItemCount(settings) - 1);
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(MenuText(language, 0, MF_BYPOSITION), "English (Built-in)");
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STATE | MIIM_FTYPE;
    GetMenuItemInfoA(language, 0, TRUE, &item);
    EXPECT_TRUE(item.fState & MFS_CHECKED);
    EXPECT_TRUE(item.fType & MFT_RADIOCHECK);
}

TEST_F(MainWindowTest, WhileTheAgentLinkIsActiveUpdateIsDisabledAndTheLanguageMenuGreyed)
{
    host.updater = true;
    host.agent = true;
    Open();
    EXPECT_FALSE(frame->CommandEnabled(i18n::kCmdUpdate));
    HMENU bar = GetMenu(frame->Handle());
    HMENU settings = GetSubMenu(bar, 1);
    // The frame greys items when a popup opens, so the test sends the message with the Settings
    // menu handle and its position 1 in the bar.
    SendMessageA(frame->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(settings), 1);
    const UINT state = GetMenuState(settings, static_cast<UINT>(GetMenuItemCount(settings) - 1), MF_BYPOSITION);
    EXPECT_TRUE(state & MF_GRAYED);
    host.agent = false;
    // The command state is computed from the host on each query, so clearing the agent flag
    // re-enables Update without reopening the window.
    EXPECT_TRUE(frame->CommandEnabled(i18n::kCmdUpdate));
}

TEST_F(MainWindowTest, MarkingAFolderInTheTreeQueuesItAndStartScansIt)
{
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    std::string folder = temp;
    folder.pop_back();
    Open();
    SendMessageA(GetDlgItem(page, IDC_MODE_CUSTOM), BM_CLICK, 0, 0);
    Pump();
    CDiskTree& tree = frame->View().ScanPage().Tree();
    // Reveal expands the tree down to the folder and returns its item, or null when the folder
    // cannot be reached.
    const HTREEITEM item = tree.Reveal(folder);
    ASSERT_NE(item, nullptr) << folder;
    // A click on the item's label.
    HWND control = GetDlgItem(page, IDC_DRIVE_TREE);
    TreeView_EnsureVisible(control, item);
    RECT label{};
    // TRUE limits the rectangle to the label text, and the click lands at its centre.
    ASSERT_TRUE(TreeView_GetItemRect(control, item, &label, TRUE));
    const LPARAM at = MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
    SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(control, WM_LBUTTONUP, 0, at);
    Pump();
    ASSERT_TRUE(host.queue.Contains(folder));
    EXPECT_EQ(tree.Model().Walk(folder)->item.state, kTreeMarked);
    EXPECT_TRUE(Enabled(page, IDC_SCAN_START));
    SendMessageA(GetDlgItem(page, IDC_SCAN_START), BM_CLICK, 0, 0);
    EXPECT_EQ(host.AllRequests(), jobs::kRequestScan);
    // Custom mode keeps its queue after the scan; the worker's Object done
    // takes the mark off.
    ASSERT_EQ(SendMessageA(page, notify::kMsgPrepareJob, 0, 0), 1);
    const std::string done = folder;
    // The lParam carries the address of the finished object's path, and the handler reads it
    // during the send.
    SendMessageA(page, kMsgObjectDone, 0, reinterpret_cast<LPARAM>(&done));
    EXPECT_EQ(tree.Model().Walk(folder)->item.state, kTreeUnmarked);
    SendMessageA(page, notify::kMsgJobEnded, 0, 0);
    EXPECT_TRUE(host.queue.Contains(folder));
}

TEST_F(MainWindowTest, ChangeSettingsOpensTheSettingsSheetWhileHoldingTheJobLock)
{
    Open();
    ASSERT_TRUE(frame->CommandEnabled(i18n::kCmdChangeSettings));
    bool found = false;
    bool lockedWhileOpen = false;
    std::string title;
    // The first callable sends the command that opens the modal sheet. The second receives the
    // sheet's handle while it is open, reads its title and lock state, and cancels it. found
    // reports whether the sheet ever appeared.
    test::RunDriven(
        [&] {
            Command(i18n::kCmdChangeSettings);
            return 0;
        },
        [&](HWND sheet) {
            title = test::TextOf(sheet);
            lockedWhileOpen = host.locked;
            SendMessageA(GetDlgItem(sheet, IDCANCEL), BM_CLICK, 0, 0);
        },
        &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(title, "Zorva Scanner settings");
    EXPECT_TRUE(lockedWhileOpen);
    EXPECT_FALSE(host.locked);
    EXPECT_EQ(host.locks, 1);
}

}  // namespace
}  // namespace zorva::ui
