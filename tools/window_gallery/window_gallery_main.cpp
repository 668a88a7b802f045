// tools/window_gallery/window_gallery_main.cpp
// zorva_window_gallery FOLDER: shows the program's windows one after another
// with sample contents. When a window is up it writes FOLDER\NAME.ready and
// keeps the window up until FOLDER\NAME.done exists (the screenshot script
// takes the picture in between). Not part of the program.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "common/prompt.h"
#include "config/main_settings.h"
#include "core/actions/action_environment.h"
#include "i18n/message_table.h"
#include "system/hosts/hosts_offer.h"
#include "ui/about_dialog_win32.h"
#include "ui/message_box_win32.h"
#include "ui/prompt_dialog_win32.h"
#include "ui/splash_window_win32.h"
#include "common/scan_counters.h"
#include "core/notify/job_window.h"
#include "resources/MainWindowRes.h"
#include "ui/main_frame_win32.h"
#include "ui/main_window_notifier_win32.h"
#include "ui/scan_path_dialog_win32.h"
#include "ui/statistics_page_win32.h"
#include "config/persisted_settings.h"
#include "config/process_settings.h"
#include "config/settings_platform_win32.h"
#include "ui/cure_settings_dialog_win32.h"
#include "ui/settings_sheet_record.h"
#include "ui/settings_sheet_win32.h"

namespace {

// Folder where the .ready and .done marker files go. WinMain sets it once, before any window is
// shown, and Tick builds every marker path from it.
std::string g_folder;
// Name of the window being shown. Tick builds the marker file names from it, so Show sets it
// before the timer starts.
std::string g_current;
// Timer ticks since the current window started. At 100 ms a tick, 3 is about 0.3 s and 600 is
// about one minute.
int g_ticks = 0;

// True for anything at the path, whether a file or a folder.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The top-level visible window of this thread.
BOOL CALLBACK KeepVisible(HWND window, LPARAM found)
{
    // Hidden windows are skipped. The first visible one is stored, and returning FALSE stops the
    // enumeration.
    if (!IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Served by the shown window's message loop: announces the window once it has
// painted, and ends it when the picture is taken (or after a minute).
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
    // The third tick, about 300 ms after the timer starts, gives the window time to paint before
    // the script is told to take the picture. CREATE_ALWAYS leaves an empty file and truncates any
    // old one.
    if (g_ticks == 3) {
        const HANDLE file = CreateFileA((g_folder + "\\" + g_current + ".ready").c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    }
    // No close happens before the tick that wrote .ready. If .done never appears, tick 601 (about
    // a minute at 100 ms) closes the window anyway.
    if (g_ticks > 3 && (Exists(g_folder + "\\" + g_current + ".done") || g_ticks > 600)) {
        HWND shown = nullptr;
        // The timer belongs to the thread and knows no window, so the thread's windows are
        // searched. Posting WM_CLOSE lets the window's own loop end it.
        EnumThreadWindows(GetCurrentThreadId(), &KeepVisible, reinterpret_cast<LPARAM>(&shown));
        if (shown != nullptr)
            PostMessageA(shown, WM_CLOSE, 0, 0);
    }
}

void Show(const std::string& name, const std::function<void()>& show)
{
    g_current = name;
    g_ticks = 0;
    // This thread timer has no window, so its WM_TIMER reaches whatever message loop runs inside
    // show, which dispatches it to Tick. show blocks until the window is gone, and then the timer
    // is killed before the next window begins.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &Tick);
    show();
    KillTimer(nullptr, timer);
}

// Only these five fields are set. Every other PromptBox field, such as window, buttonTexts and
// defaultButton, keeps its default.
zorva::PromptBox Box(int set, zorva::BoxKind kind, std::string heading, std::string text, std::string note)
{
    zorva::PromptBox box;
    box.buttonSet = set;
    box.icon = kind;
    box.heading = std::move(heading);
    box.text = std::move(text);
    box.note = std::move(note);
    return box;
}

void ShowBox(const std::string& name, const zorva::PromptBox& box)
{
    // Capturing box by reference is valid because Show runs the lambda before it returns. The
    // box's window field picks the message box or the prompt dialog.
    Show(name, [&] {
        if (box.window == zorva::PromptWindow::kMessageBox)
            zorva::ui::ShowMessageBox(box, nullptr);
        else
            zorva::ui::ShowPromptDialog(box, nullptr);
    });
}

// The statistics page in a tab control of its own size, with counters of a
// scan that ran for a while, until the picture is taken.
void ShowStatisticsPage(const std::string& name)
{
    // Static, because the lambda below has an empty capture list and reaches the counters only
    // through static storage. The German run reuses the same object and writes the same values
    // again.
    static zorva::ScanCounters counters;
    zorva::Statistics& total = counters.RunTotal();
    total.Scanned = 1284377;
    total.Infected = 12;
    total.Modifications = 3;
    total.Suspicious = 41;
    total.Adware = 7;
    total.Dialers = 1;
    total.Jokes = 2;
    total.Riskware = 5;
    total.Hacktools = 4;
    total.Cured = 9;
    total.Deleted = 18;
    total.Renamed = 2;
    total.Moved = 6;
    total.Ignored = 41;
    counters.jobStart = 1000;
    // The job lasted 1 h 23 min 45 s: 3600 + 1380 + 45 = 5025 seconds.
    counters.jobEnd = counters.jobStart + 1 * 3600 + 23 * 60 + 45;
    // Bytes scanned correspond to a steady 3481 KiB per second over those 5025 seconds.
    counters.Current().bytesScanned = uint64_t{3481} * 1024 * (counters.jobEnd - counters.jobStart);

    Show(name, [] {
        // The 800x300 size is provisional. The control is resized to fit the page below.
        const HWND tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, 100, 100, 800,
                                         300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        // Each tab is inserted at the current item count, so tabs are appended. Statistics becomes
        // index 1, which TCM_SETCURSEL selects.
        for (const zorva::i18n::MessageId title : {zorva::i18n::kMsgTabScan, zorva::i18n::kMsgTabStatistics}) {
            item.pszText = const_cast<char*>(zorva::i18n::Message(title));
            SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0)),
                         reinterpret_cast<LPARAM>(&item));
        }
        SendMessageA(tab, TCM_SETCURSEL, 1, 0);
        zorva::ui::CStatDialog page;
        zorva::ui::StatisticsPageServices services;
        services.counters = &counters;
        // A fixed mask with bits 2, 3 and 4 set, so the picture does not depend on this machine's
        // drives.
        services.driveMask = [] { return (1u << 2) | (1u << 3) | (1u << 4); };
        // Without a page, the lambda returns and Show kills the timer.
        if (!page.Create(tab, services))
            return;
        // The page's size in dialog units. MapDialogRect converts it to pixels for the page's
        // font.
        RECT size{0, 0, 380, 113};
        MapDialogRect(page.Handle(), &size);
        // TRUE turns the page's display rectangle into the window rectangle the tab control needs,
        // with tabs and border included.
        SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&size));
        SetWindowPos(tab, nullptr, 0, 0, size.right - size.left, size.bottom - size.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT area{};
        GetClientRect(tab, &area);
        // FALSE goes the other way: it shrinks the client area to the display area, and the page
        // is placed there.
        SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        SetWindowPos(page.Handle(), HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOACTIVATE);
        ShowWindow(tab, SW_SHOW);
        page.SetVisibleView(true);
        MSG message;
        // Runs until the tab window no longer exists, which follows Tick's WM_CLOSE. Tick's
        // WM_TIMER has no window and reaches DispatchMessageA. IsDialogMessageA gives the page
        // keyboard navigation, and messages it handles are not dispatched again.
        while (IsWindow(tab) && GetMessageA(&message, nullptr, 0, 0) > 0) {
            if (!IsDialogMessageA(page.Handle(), &message))
                DispatchMessageA(&message);
        }
    });
}

// The main window's host in the gallery: a queue, the database facts, and
// no job control (closing the window ends it at once).
// The queue of the main window the gallery shows.
zorva::ScanObjectList* g_queue = nullptr;

class GalleryHost : public zorva::ui::MainWindowHost {
public:
    zorva::ScanObjectList& Queue() override { return queue_; }
    bool JobLoopRunning() const override { return false; }
    // Fixed text, not read from any database, so every run's pictures show the same values.
    std::string DatabaseDateText() const override { return "2026-12-10 (06:15)"; }
    uint32_t RecordTotal() const override { return 21638; }

private:
    // Owned by the host. Queue hands it out by reference, and g_queue points at it.
    zorva::ScanObjectList queue_;
};

// The main window, set up by `prepare` once it is up, until the picture is taken.
void ShowMainWindow(const std::string& name, const std::function<void(zorva::ui::CMainFrame&)>& prepare)
{
    // host is declared before frame, so frame, which takes host, is destroyed first.
    Show(name, [&] {
        GalleryHost host;
        zorva::ui::CMainFrame frame(host);
        // Published before prepare runs, so prepare callbacks can add paths to the queue.
        g_queue = &host.Queue();
        if (!frame.Create())
            return;
        ShowWindow(frame.Handle(), SW_SHOW);
        MSG message;
        // The posted first-page command, then what `prepare` does on top.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        // prepare runs only after the pending messages are dispatched, so its changes act on the
        // window's first page.
        prepare(frame);
        while (IsWindow(frame.Handle()) && GetMessageA(&message, nullptr, 0, 0) > 0) {
            // PreTranslate gets the first look at each message. Messages it takes are neither
            // translated nor dispatched.
            if (!frame.PreTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        // The frame's end posted the loop's end: it is this window's, not the gallery's.
        PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    });
}

// A scan under way: the status bar follows a file, the bar has moved, the
// list has rows.
void FillScan(zorva::ui::CMainFrame& frame)
{
    // SendMessageA runs the page's handler before returning, so this step is done before the
    // notifier calls below.
    const HWND page = frame.View().ScanPage().Handle();
    SendMessageA(page, zorva::notify::kMsgPrepareJob, 0, 0);
    zorva::notify::JobWindow& window = *frame.Notifier();
    window.SetProgressRange(1000);
    // A range of 1000 with position 420 puts the bar at 42 %.
    window.SetProgressPosition(420);
    window.SetStatusText(zorva::notify::kStatusActivity, "C:\\Users\\Anna\\Downloads\\setup-tools-2026.zip", true);
    window.SetStatusText(zorva::notify::kStatusDetections, "3", false);
    window.SetStatusText(zorva::notify::kStatusScanned, "18204", false);
    // Each row is path, name column and action text, in the order the loop reads them.
    const char* rows[][3] = {
        {"C:\\Users\\Anna\\Downloads\\setup.exe", "infected with EICAR-Test-File", "Deleted"},
        {"C:\\Users\\Anna\\Downloads\\tools.zip/keygen.exe", "is a riskware Riskware.Keygen.a", "Reported"},
        {"C:\\Windows\\Temp\\~df41.tmp", "probably infected with Trojan.Generic", "Moved"},
    };
    for (const auto& row : rows) {
        zorva::notify::ReportRow report;
        report.objectPath = row[0];
        report.nameColumn = row[1];
        report.actionText = row[2];
        window.AddReportRow(report);
    }
    // Flushed once, after every status text and row has been handed to the notifier.
    frame.View().FlushPending();
}

// The settings sheet's host in the gallery: the battery check usable, no
// chooser opens (the pictures show the pages, not the shell's dialogs).
class GallerySheetHost : public zorva::ui::SettingsSheetHost {
public:
    // Reported as readable, so the sheet shows the battery option usable.
    bool BatteryStateReadable() const override { return true; }
};

class NoChoosers : public zorva::ui::SettingsChoosers {
public:
    // Both return false without touching the output string, as a cancelled choice would.
    bool ChooseFolder(void*, const std::string&, std::string*) override { return false; }
    bool ChooseFile(void*, const zorva::ui::FileChooserRequest&, std::string*) override { return false; }
};

// The settings with sample contents for the sheet's pictures.
void PrepareSheetSettings()
{
    // Static, so the address passed to SetSettingsPlatform stays valid after this function
    // returns.
    static zorva::config::Win32SettingsPlatform platform({"C:\\Program Files\\Zorva\\", "zorva32w.exe"});
    zorva::config::SetSettingsPlatform(&platform);
    // Reset before the sample values are applied, so the pictures start from the defaults.
    zorva::config::ResetProcessSettings();
    zorva::ui::SetListEntries(zorva::config::CurrentScanSettings().ExcludePaths,
                              {"C:\\pagefile.sys", "%WINDIR%\\Installer", "D:\\Backup\\Images"});
    zorva::ui::SetListEntries(zorva::config::CurrentScanSettings().ExcludeFiles, {"C:\\hiberfil.sys", "*.iso"});
    zorva::config::CurrentScanSettings().ScanFiles = zorva::config::kScanByFileType;
    zorva::config::PersistRunSettings();
}

void ShowSheetPage(const std::string& name, int page)
{
    // page is captured by value. Run blocks until Tick's WM_CLOSE ends the sheet.
    Show(name, [page] {
        GallerySheetHost host;
        NoChoosers choosers;
        zorva::ui::CZorvaPropertySheet sheet(host, choosers);
        sheet.Run(nullptr, page);
    });
}

void ShowSheet(const std::string& suffix)
{
    // The names must follow the sheet's page indices 0 to 4. With a suffix they become names such
    // as settings-general-deutsch.
    const char* const pages[] = {"scanning", "file-types", "actions", "log-file", "general"};
    for (int page = 0; page < 5; ++page)
        ShowSheetPage(std::string("settings-") + pages[page] + suffix, page);
    // Shown after the five pages with the same host type; its name takes the same suffix.
    Show("cure-settings" + suffix, [] {
        GallerySheetHost host;
        zorva::ui::CCureSettingsDlg(host, zorva::config::kRebootNoPrompt).Run(nullptr);
    });
}

// The report list after a scan, with a row of every kind: a file nothing was
// done to yet (marked), an archive member, the archive's summary, a file
// acted on, a cured one, and one whose file went away meanwhile.
void FillReportList(zorva::ui::CMainFrame& frame)
{
    // GetTempPathA's result ends in a backslash, so the folder name is appended directly. The zero
    // fill leaves an empty string if the call fails.
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "Zorva gallery";
    // The result is ignored, so an existing folder from an earlier run is fine.
    CreateDirectoryA(folder.c_str(), nullptr);
    struct Row {
        std::string path;
        const char* status;
        const char* action;
        int32_t kind;
        uint32_t flags;
        int depth;
    };
    // A flags word with bit 0x1000 marks a container. depth 1 marks the archive member. The last
    // path lies outside the folder and is never created.
    const Row rows[] = {
        {folder + "\\setup.exe", "infected with EICAR-Test-File", "", 1, 0x1, 0},
        {folder + "\\tools.zip/keygen.exe", "is a riskware Riskware.Keygen.a", "", 7, 0x1, 1},
        {folder + "\\tools.zip", "Archive contains infected objects", "", 0, 0x1001, 0},
        {folder + "\\report.doc", "infected with Macro.Generic", "Deleted.", 1, 0x201, 0},
        {folder + "\\readme.com", "infected with EICAR-Test-File", "Cured.", 1, 0x9, 0},
        {"C:\\Old downloads\\gone.exe", "infected with EICAR-Test-File", "", 1, 0x1, 0},
    };
    zorva::notify::JobWindow& window = *frame.Notifier();
    for (const Row& row : rows) {
        // Only top-level rows under the temporary folder get a real, empty file. The archive
        // member and the outside path get none, so the last row names a file that does not exist.
        if (row.depth == 0 && row.path.find(folder) == 0) {
            HANDLE file = CreateFileA(row.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            CloseHandle(file);
        }
        zorva::notify::ReportRow report;
        report.objectPath = row.path;
        report.nameColumn = row.status;
        report.actionText = row.action;
        report.kind = row.kind;
        // The whole flags word becomes resultWord. Of these rows, only the tools.zip summary
        // (0x1001) has bit 0x1000, which also sets container and archive.
        report.resultWord = static_cast<int32_t>(row.flags);
        report.depth = row.depth;
        report.container = (row.flags & 0x1000) != 0;
        report.archive = report.container;
        window.AddReportRow(report);
    }
    // Fixed texts, not counted from the rows above.
    window.SetStatusText(zorva::notify::kStatusDetections, "5", false);
    window.SetStatusText(zorva::notify::kStatusScanned, "1204", false);
    frame.View().FlushPending();
    frame.View().EnableActionButtons(true);
    // "Select all" marks what can be acted on and finds the file that went away.
    const HWND view = frame.View().Handle();
    // A WM_COMMAND with BN_CLICKED and the button's own handle, just as the button sends when
    // clicked.
    SendMessageA(view, WM_COMMAND, MAKEWPARAM(IDC_SELECT_ALL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(view, IDC_SELECT_ALL)));
    // Tall enough to show every row.
    RECT place{};
    GetWindowRect(frame.Handle(), &place);
    // 80 pixels taller, keeping position and z order.
    SetWindowPos(frame.Handle(), nullptr, 0, 0, place.right - place.left, place.bottom - place.top + 80,
                 SWP_NOMOVE | SWP_NOZORDER);
    // Scrolls the list so row 0 is fully visible. FALSE rules out partial visibility.
    SendMessageA(frame.View().Report().List(), LVM_ENSUREVISIBLE, 0, FALSE);
    // RDW_UPDATENOW paints before this returns, so the window is drawn before the message loop
    // starts.
    RedrawWindow(frame.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    // ICC_WIN95_CLASSES registers the tab, list view, tree view and progress classes that the
    // windows use.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The whole command line, as it stands, is the folder: no quotes are removed.
    g_folder = commandLine;
    using zorva::BoxKind;

    // Each name becomes the base of that picture's .ready and .done files.
    ShowBox("box-set0-close", Box(zorva::kButtonSetClose, BoxKind::kError, "Updater launch error",
                                  "The Updater cannot be found or it is corrupted. Try reinstalling the program.", ""));
    ShowBox("box-set1-ok", Box(zorva::kButtonSetOk, BoxKind::kInformation, "",
                               "Path C:\\Documents and Settings\\All Users\\Application Data\\Some Vendor\\Some "
                               "Product\\a-rather-long-file-name-without-blanks-to-break-at.exe does not exist.",
                               ""));
    ShowBox("box-set2-cancel-ok", Box(zorva::kButtonSetCancelOk, BoxKind::kWarning, "", "Clear report list?", ""));
    ShowBox("box-set3-ok-cancel", Box(zorva::kButtonSetOkCancel, BoxKind::kQuestion, "Restore the HOSTS file?",
                                      "The HOSTS file was modified. The modified file is saved in the quarantine "
                                      "folder and the default file takes its place.",
                                      ""));
    ShowBox("box-set4-no-yes",
            Box(zorva::kButtonSetNoYes, BoxKind::kQuestion, "Are you sure you want to close the application?",
                "Closing the application will lead to termination of the scanning process. It is recommended to wait "
                "for the scanning process to end before closing the application.",
                ""));
    ShowBox("box-set5-yes-no", Box(zorva::kButtonSetYesNo, BoxKind::kInformation, "Virus databases are out of date",
                                   "Last update: 2026-10-02\n\nWould you like to launch the Updater now?",
                                   "NOTE: updating requires a working Internet connection."));
    ShowBox("box-hosts-restore", zorva::hosts::BuildHostsRestoreBox());
    zorva::PromptBox custom = Box(zorva::kButtonSetCustom, BoxKind::kWarning, "C:\\Temp\\setup.exe",
                                  "is infected with EICAR-Test-File. What should be done with it?", "");
    // A custom button set takes its texts from buttonTexts.
    custom.buttonTexts = {"Skip", "Delete", "Cure", "Cure all"};
    custom.defaultButton = 3;
    ShowBox("box-set6-custom", custom);
    // Built from the object's path, its description and the proposed action.
    ShowBox("action-question",
            zorva::actions::ActionQuestionBox({"C:\\Users\\Anna\\Downloads\\setup.exe",
                                               "C:\\Users\\Anna\\Downloads\\setup.exe infected with EICAR-Test-File",
                                               zorva::config::kActionDelete}));
    // A path too long for the object's area: the area scrolls.
    ShowBox("action-question-long",
            zorva::actions::ActionQuestionBox(
                {"C:\\Documents and Settings\\All Users\\Application Data\\Some Vendor\\Some Product\\Cache\\"
                 "Downloads\\2026\\November\\a-rather-long-folder-name-without-blanks-to-break-at\\another-one-"
                 "just-as-long-as-the-first\\and-a-third-to-make-sure\\a-fourth-to-be-really-sure-it-does-not-fit\\a-"
                 "fifth-and-then\\a-sixth-for-good-measure\\a-seventh\\an-eighth-that-is-rather-long-as-well\\a-ninth-"
                 "to-pass-the-end-of-the-area\\setup-with-a-long-name.exe",
                 "archive member setup.exe/payload.bin infected with EICAR-Test-File", zorva::config::kActionCure}));
    ShowBox("action-question-write-protected",
            zorva::actions::WriteProtectedQuestionBox(
                {"Cannot delete A:\\setup.exe.", "Device is write-protected", zorva::config::kActionDelete}));
    ShowBox("box-internal-error",
            Box(zorva::kButtonSetOk, BoxKind::kError, "",
                "App: ZorvaGUI v5.0.9\nError:\tInternal error (8)\nFile:\tcore\\startup\\app.cpp\nTime:\tNov 16 "
                "2026 10:00:00\nLine:\t412",
                ""));

    zorva::ui::AboutFacts facts;
    facts.engineLoaded = true;
    facts.engineVersion = "1.00.0.00001";
    facts.engineDate = "2026-11-16";
    facts.programDate = "2026-11-16";
    // The third entry gives the dialog a zero and a negative value to display.
    facts.databases = {{"zorva.vdb", 512, "2026-11-10 (08:30)", 20431},
                       {"zorva-addon1.vdb", 103, "2026-11-12 (17:05)", 1207},
                       {"old.vdb", 0, "2025-01-01 (00:00)", -2}};
    // facts is captured by reference and lives until Show returns.
    Show("about", [&] { zorva::ui::CAboutDlg(facts).Show(nullptr); });

    ShowStatisticsPage("statistics-page");

    // An empty prepare shows the window as it opens.
    ShowMainWindow("main-express", [](zorva::ui::CMainFrame&) {});
    ShowMainWindow("main-complete", [](zorva::ui::CMainFrame& frame) {
        // BM_CLICK acts like a user click, so the page's own handlers switch the mode.
        SendMessageA(GetDlgItem(frame.View().ScanPage().Handle(), IDC_MODE_COMPLETE), BM_CLICK, 0, 0);
    });
    ShowMainWindow("main-custom", [](zorva::ui::CMainFrame& frame) {
        SendMessageA(GetDlgItem(frame.View().ScanPage().Handle(), IDC_MODE_CUSTOM), BM_CLICK, 0, 0);
        // Two folders marked, one of them opened: its drive shows as partly marked.
        zorva::ui::CDiskTree& tree = frame.View().ScanPage().Tree();
        char windows[MAX_PATH] = {};
        GetWindowsDirectoryA(windows, sizeof windows);
        const std::string system = std::string(windows) + "\\system32";
        // Both folders are revealed in the tree and added to the queue. Marks are redrawn once
        // both are in.
        for (const std::string& path : {std::string(windows) + "\\Fonts", system}) {
            tree.Reveal(path);
            g_queue->Add(path);
        }
        tree.Remark();
        const HWND control = GetDlgItem(frame.View().ScanPage().Handle(), IDC_DRIVE_TREE);
        // Reveal's result serves as the tree item, so the item for system32 is scrolled into view.
        SendMessageA(control, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(tree.Reveal(system)));
        frame.View().ScanPage().UpdateButtons();
    });
    Show("scan-path", [] {
        std::string path;
        zorva::ui::RunScanPathDialog(nullptr, &path);
    });
    ShowMainWindow("main-scanning", FillScan);
    ShowMainWindow("main-report-list", FillReportList);
    ShowMainWindow("main-statistics", [](zorva::ui::CMainFrame& frame) {
        // These are the shared counters, not the static ones of ShowStatisticsPage. 4 min 31 s is
        // 271 s, the same 271 used in bytes scanned at 3481 KiB per second.
        zorva::ScanCounters& counters = zorva::TheScanCounters();
        counters.RunTotal().Scanned = 18204;
        counters.RunTotal().Infected = 2;
        counters.RunTotal().Riskware = 1;
        counters.RunTotal().Deleted = 1;
        counters.RunTotal().Moved = 1;
        counters.jobStart = 1000;
        counters.jobEnd = 1000 + 4 * 60 + 31;
        counters.Current().bytesScanned = uint64_t{3481} * 1024 * 271;
        // Order matters: FillScan first, then the job's end on the scan page, then the switch to
        // the statistics view.
        FillScan(frame);
        SendMessageA(frame.View().ScanPage().Handle(), zorva::notify::kMsgJobEnded, 0, 0);
        SendMessageA(frame.Handle(), WM_COMMAND, ID_VIEW_STATISTICS, 0);
    });
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string languageFile = program;
    // Everything up to and including the last backslash of the program's path, followed by
    // "deutsch.lng".
    languageFile = languageFile.substr(0, languageFile.find_last_of('\\') + 1) + "deutsch.lng";
    // Prepared once; the English and the German sheet runs both use these settings.
    PrepareSheetSettings();
    ShowSheet("");
    // The German pictures are taken only when the table starts and the file loads. Otherwise they
    // are skipped without a message.
    if (zorva::i18n::InitMessageTable() && zorva::i18n::LoadLanguageFile(languageFile)) {
        ShowStatisticsPage("statistics-page-deutsch");
        ShowSheet("-deutsch");
        zorva::i18n::InstallBuiltInTexts();
    }

    // The splash ends at its first tick; here it waits for its picture.
    Show("splash", [] {
        zorva::ui::CSplashWnd splash;
        if (!splash.Show(nullptr))
            return;
        MSG message;
        while (IsWindow(splash.Handle()) && GetMessageA(&message, nullptr, 0, 0) > 0) {
            // The splash's own timer messages are dropped so it cannot end itself. Tick's timer
            // has no window and still passes.
            if (message.message == WM_TIMER && message.hwnd == splash.Handle())
                continue;
            if (message.message == WM_CLOSE && message.hwnd == splash.Handle()) {
                // Tick's WM_CLOSE is caught here and the splash destroyed directly. IsWindow then
                // ends the loop.
                splash.Destroy();
                continue;
            }
            DispatchMessageA(&message);
        }
    });
    // The exit code is always 0.
    return 0;
}
