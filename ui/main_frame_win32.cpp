// ui/main_frame_win32.cpp
#include "ui/main_frame_win32.h"

#include <commctrl.h>
#include <dbt.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/path_rules.h"
#include "common/scan_counters.h"
#include "config/settings_lifecycle.h"
#include "core/jobs/job_request.h"
#include "core/scan/detection_kinds.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/MainWindowRes.h"
#include "resources/ProgramRes.h"
#include "ui/change_settings_command_win32.h"
#include "ui/main_window_rules.h"
#include "ui/scan_path_dialog_win32.h"

namespace zorva::ui {
namespace {

using i18n::Message;

constexpr char kFrameClass[] = "ZorvaMainFrame";
// The view's layout is 396 x 230 dialog units.
constexpr int kViewWidthUnits = 396;
constexpr int kViewHeightUnits = 230;

// Sizes the view's dialog units take in the view's font.
SIZE ViewPixels(HWND view)
{
    RECT r{0, 0, kViewWidthUnits, kViewHeightUnits};
    MapDialogRect(view, &r);
    return SIZE{r.right, r.bottom};
}

}  // namespace

// view_ is built from the host and from this frame as its ScanPageOwner, so the scan page reports
// the start and end of a scan back to OnScanStarted and OnScanFinished here.
CMainFrame::CMainFrame(MainWindowHost& host) : host_(host), view_(host, *this) {}

// Destroy runs before the accelerator table is freed, so no message reaches TranslateAcceleratorA
// in PreTranslate after the table is gone.
CMainFrame::~CMainFrame()
{
    Destroy();
    if (accelerators_ != nullptr)
        DestroyAcceleratorTable(accelerators_);
}

bool CMainFrame::Create()
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.hInstance = module;
    windowClass.hIcon = LoadIconA(module, MAKEINTRESOURCEA(IDI_PROGRAM));
    windowClass.hIconSm = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 16, 16, 0));
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    // Win32 takes a system colour as a class brush when it is given as the colour index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFrameClass;
    if (!RegisterWindowClass(windowClass))
        return false;
    // The accelerator table and the menu share one resource id; a null table is allowed, since
    // PreTranslate and the destructor check for it.
    accelerators_ = LoadAcceleratorsA(module, MAKEINTRESOURCEA(IDR_MAINFRAME));
    menu_ = LoadMenuA(module, MAKEINTRESOURCEA(IDR_MAINFRAME));
    // WS_VISIBLE is not passed, so the frame stays hidden until start-up shows it; the extended
    // styles match those SizeToView gives AdjustWindowRectEx.
    if (!CWindow::Create(kFrameClass, Message(i18n::kMsgWindowTitle), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                         WS_EX_ACCEPTFILES | WS_EX_CONTROLPARENT))
        return false;
    // The menu is attached here rather than through the window class, then OnCreate is called
    // directly instead of from WM_CREATE, so it runs with both the handle and the menu in place.
    SetMenu(Handle(), menu_);
    OnCreate();
    return true;
}

void CMainFrame::OnCreate()
{
    // The seam must exist before ApplyMenuTexts and BuildLanguageMenu, and OnCommand later hands
    // it to the language menu.
    menuSeam_ = std::make_unique<CMenuSeam>(Handle(), menu_);
    if (!host_.UpdaterFound()) {
        // The Update item and the separator after it exist only with the updater.
        HMENU file = GetSubMenu(menu_, 0);
        for (int position = 0; position < GetMenuItemCount(file); ++position) {
            if (GetMenuItemID(file, position) == i18n::kCmdUpdate) {
                // The same position is deleted twice: after the Update item goes, the separator
                // that followed it moves into its place.
                DeleteMenu(file, static_cast<UINT>(position), MF_BYPOSITION);
                DeleteMenu(file, static_cast<UINT>(position), MF_BYPOSITION);
                break;
            }
        }
    }
    i18n::ApplyMenuTexts(*menuSeam_, MenuOptions());
    i18n::BuildLanguageMenu(*menuSeam_, host_.LanguageFileSetting());
    // The view must exist before SizeToView, which measures the view's dialog units in the view's
    // own font.
    view_.Create(Handle());
    SizeToView();
    ShowWindow(view_.Handle(), SW_SHOW);
    // Posted rather than called, so the Selection view is chosen through OnCommand once the
    // message loop runs; CommandEnabled returns true for this id.
    PostMessageA(Handle(), WM_COMMAND, ID_VIEW_DISK_TREE, 0);
}

void CMainFrame::SizeToView()
{
    const SIZE view = ViewPixels(view_.Handle());
    RECT frame{0, 0, view.cx, view.cy};
    // The difference between the adjusted frame and the view is the caption, borders and menu bar;
    // for a 600 x 400 view adjusted to 616 x 459 this gives a non-client size of 16 x 59.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, WS_EX_ACCEPTFILES | WS_EX_CONTROLPARENT);
    const Size viewSize{view.cx, view.cy};
    const Size nonClient{(frame.right - frame.left) - view.cx, (frame.bottom - frame.top) - view.cy};
    const Size minimum = MinimumTrackingSize(viewSize, nonClient);
    minimumSize_ = POINT{minimum.width, minimum.height};
    // The stored layout is read with the screen size, and the stored width and height are client
    // sizes saved from lastSize_ in OnDestroy.
    config::ReadWindowLayoutValues(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), &layout_);
    const Size size = InitialFrameSize(viewSize, Size{layout_.width, layout_.height}, nonClient);
    // Centres the frame: on a 1920-pixel-wide screen an 800-pixel frame gets left = 560; std::max
    // keeps the top-left corner on screen when the frame is larger than the screen.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - size.width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - size.height) / 2;
    SetWindowPos(Handle(), nullptr, std::max(0, left), std::max(0, top), size.width, size.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos on a hidden window may not yet have placed the view, so OnSize is called
    // directly to fit the view into the new client area.
    OnSize();
}

void CMainFrame::RestorePlacement()
{
    if (!layout_.hasPlacement)
        return;
    WINDOWPLACEMENT placement{};
    // The profile keeps the placement as raw bytes, so they are copied only when the sizes agree.
    static_assert(sizeof(placement) == sizeof(layout_.placement), "the stored record is a WINDOWPLACEMENT");
    std::memcpy(&placement, &layout_.placement, sizeof(placement));
    // SetWindowPlacement fails unless length holds the structure size.
    placement.length = sizeof(placement);
    // Start-up shows the window afterwards.
    placement.showCmd = SW_HIDE;
    SetWindowPlacement(Handle(), &placement);
}

bool CMainFrame::PreTranslate(MSG& message)
{
    if (Handle() == nullptr)
        return false;
    // Messages for other top-level windows, such as a modal dialog, are left to their own
    // handling.
    const bool ours = message.hwnd == Handle() || IsChild(Handle(), message.hwnd);
    if (!ours)
        return false;
    // Accelerators come before IsDialogMessageA, so shortcut keys win over the view's Tab and
    // arrow navigation.
    if (accelerators_ != nullptr && TranslateAcceleratorA(Handle(), accelerators_, &message))
        return true;
    return view_.Handle() != nullptr && IsDialogMessageA(view_.Handle(), &message);
}

LRESULT CMainFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return 0;
    case WM_INITMENUPOPUP:
        UpdateMenu(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_SIZE:
        // Minimising is skipped, so the view keeps its size and lastSize_ keeps the last visible
        // client size.
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
            OnSize();
        return 0;
    case WM_GETMINMAXINFO:
        OnMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_DEVICECHANGE:
        view_.ScanPage().OnDeviceChange(wParam, lParam);
        // Returning TRUE grants device change queries after the scan page has seen them.
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // The focus is remembered on deactivation and given back on reactivation; returning 0
            // keeps the default handler from moving the focus elsewhere.
            rememberedFocus_ = GetFocus();
        } else if (rememberedFocus_ != nullptr && IsWindow(rememberedFocus_)) {
            SetFocus(rememberedFocus_);
            return 0;
        }
        return CWindow::HandleMessage(message, wParam, lParam);
    case kMsgUpdaterStarted:
        host_.UpdaterStartEnded(wParam != 0);
        return 0;
    case kMsgRestoreFrame:
        if (IsIconic(Handle()))
            ShowWindow(Handle(), SW_RESTORE);
        return 0;
    default:
        return CWindow::HandleMessage(message, wParam, lParam);
    }
}

void CMainFrame::OnSize()
{
    if (view_.Handle() == nullptr)
        return;
    RECT client{};
    GetClientRect(Handle(), &client);
    SetWindowPos(view_.Handle(), nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsIconic(Handle()))
        lastSize_ = SIZE{client.right, client.bottom};
}

void CMainFrame::OnMinMaxInfo(MINMAXINFO* info)
{
    // WM_GETMINMAXINFO arrives during creation, before SizeToView has computed a minimum, and an
    // unset (zero) minimum leaves the system's default in place.
    if (minimumSize_.x > 0)
        info->ptMinTrackSize = minimumSize_;
}

bool CMainFrame::CommandEnabled(uint32_t command)
{
    // The state is recomputed from live inputs on every call, so menus and accelerators always see
    // the current scan, list and host state.
    MenuInputs inputs;
    inputs.scanning = scanning_;
    inputs.listEmpty = view_.ReportRowCount() == 0;
    inputs.updaterFound = host_.UpdaterFound();
    inputs.updaterLaunching = host_.UpdaterLaunching();
    inputs.agentActive = host_.AgentActive();
    inputs.changesAllowed = host_.ChangesAllowed();
    inputs.iniWritable = host_.IniWritable();
    const MenuState state = ComputeMenuState(inputs);
    switch (command) {
    case i18n::kCmdScanPath:
        return state.scanPath;
    case i18n::kCmdClearReportList:
        return state.clearList;
    case i18n::kCmdSaveReportList:
        return state.saveList;
    case i18n::kCmdUpdate:
        return state.update;
    case i18n::kCmdExit:
        return state.exit;
    case i18n::kCmdChangeSettings:
        return state.changeSettings;
    case i18n::kCmdSaveSettings:
        return state.saveSettings;
    case ID_SCAN_MEMORY:
        return state.memory;
    case ID_TEST_STARTUP:
        return state.startup;
    case ID_SCAN_STOP:
        return state.stop;
    default:
        // Commands not listed, such as the view switches, Start, Pause and Help, are always
        // enabled.
        return true;
    }
}

void CMainFrame::UpdateMenu(HMENU popup)
{
    const int count = GetMenuItemCount(popup);
    for (int position = 0; position < count; ++position) {
        const UINT command = GetMenuItemID(popup, position);
        // Separators report 0 and submenus report -1 as their id; both are skipped.
        if (command == 0 || command == static_cast<UINT>(-1))
            continue;
        EnableMenuItem(popup, command, MF_BYCOMMAND | (CommandEnabled(command) ? MF_ENABLED : MF_GRAYED));
    }
    // The Language popup is greyed as a whole while the agent link is active.
    HMENU settings = GetSubMenu(menu_, 1);
    if (popup == settings) {
        // The Language popup has no command id, so it is found by position as the last item of the
        // second top-level menu.
        EnableMenuItem(settings, static_cast<UINT>(GetMenuItemCount(settings) - 1),
                       MF_BYPOSITION | (host_.AgentActive() ? MF_GRAYED : MF_ENABLED));
    }
}

void CMainFrame::OnCommand(uint32_t command)
{
    // Language commands are handled before the CommandEnabled gate, because ComputeMenuState has
    // no entry for them.
    if (command >= i18n::kCmdEnglishBuiltIn && command < i18n::kCmdFirstLanguageFile + i18n::kMaxLanguageFiles) {
        if (!host_.AgentActive())
            i18n::ProcessLanguageMenu().Choose(command, *menuSeam_, *this);
        return;
    }
    // Accelerators bypass menu greying, so each command is checked again here.
    if (!CommandEnabled(command))
        return;
    CScanDialog& page = view_.ScanPage();
    switch (command) {
    case i18n::kCmdScanPath:
        ScanPathCommand();
        break;
    case i18n::kCmdUpdate:
        if (!host_.AgentActive())
            host_.LaunchUpdater(Handle());
        break;
    case i18n::kCmdExit:
        // Exit posts WM_CLOSE, so it passes through the same questions in OnClose as the close box
        // does.
        PostMessageA(Handle(), WM_CLOSE, 0, 0);
        break;
    case i18n::kCmdChangeSettings:
        RunChangeSettingsCommand(Handle(), host_, layout_);
        break;
    case i18n::kCmdClearReportList:
        view_.Report().ClearCommand();
        break;
    case i18n::kCmdSaveReportList:
        view_.Report().SaveCommand();
        break;
    case i18n::kCmdSaveSettings:
        host_.SaveSettings();
        break;
    case i18n::kCmdHelpTopics:
        host_.OpenHelp();
        break;
    case i18n::kCmdAbout:
        host_.ShowAbout(Handle());
        break;
    case ID_VIEW_DISK_TREE:
        view_.ShowView(ViewMode::kSelection);
        break;
    case ID_VIEW_STATISTICS:
        view_.ShowView(ViewMode::kStatistics);
        break;
    case ID_SCAN_START:
        page.Start();
        break;
    case ID_SCAN_STOP:
        page.Stop();
        break;
    case ID_SCAN_PAUSE:
        page.Pause();
        break;
    case ID_SCAN_MEMORY:
        host_.PostRequests(jobs::kRequestMemory);
        break;
    case ID_TEST_STARTUP:
        host_.PostRequests(jobs::kRequestStartup);
        break;
    case ID_NEXT_PANE:
        NextPane();
        break;
    case ID_CONTEXT_HELP:
    case ID_HELP_F1:
        host_.OpenHelp();
        break;
    default:
        break;
    }
}

void CMainFrame::ScanPathCommand()
{
    // When another job holds the lock the command does nothing; once the lock is taken, UnlockJob
    // runs on every path below.
    if (!host_.TryLockJob())
        return;
    std::string path;
    if (RunScanPathDialog(Handle(), &path)) {
        // A path that does not exist only brings a warning; the queue may still hold earlier
        // entries, which are then run.
        if (!host_.AddToQueue(path)) {
            char text[600];
            // snprintf cuts an overlong message down to the 600-byte buffer.
            std::snprintf(text, sizeof(text), Message(i18n::kMsgPathDoesNotExist), path.c_str());
            host_.Prompt(PlainBox(text, BoxKind::kWarning));
        }
        if (!host_.Queue().Empty()) {
            view_.ScanPage().MarkScanPathJob();
            PostRunQueue();
        }
    }
    host_.UnlockJob();
}

void CMainFrame::PostRunQueue()
{
    PostMessageA(view_.ScanPage().Handle(), kMsgRunQueue, 0, 0);
}

void CMainFrame::OnDropFiles(HDROP drop)
{
    // Even when the drop is refused, DragFinish must free the drop handle.
    if (host_.JobBusy()) {
        DragFinish(drop);
        return;
    }
    SetActiveWindow(Handle());
    // An index of 0xFFFFFFFF asks DragQueryFileA for the number of dropped files.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[kMaxPathLength + 1] = {};
        if (DragQueryFileA(drop, i, path, sizeof(path)) == 0)
            continue;
        host_.AddToQueue(path);
    }
    DragFinish(drop);
    // The lock is held only while the request is posted; the queue itself runs later, when the
    // scan page handles kMsgRunQueue.
    if (!host_.Queue().Empty() && host_.TryLockJob()) {
        PostRunQueue();
        host_.UnlockJob();
    }
}

void CMainFrame::NextPane()
{
    // Tab 1 is Statistics and 0 is Selection, as in the view's tab control.
    const int tab = view_.Mode() == ViewMode::kStatistics ? 1 : 0;
    switch (ui::NextPane(tab, view_.ReportRowCount() > 0, view_.FocusInListOrButtons())) {
    case Pane::kStatisticsPage:
        view_.ShowView(ViewMode::kStatistics);
        view_.FocusPage(ViewMode::kStatistics);
        break;
    case Pane::kReportList:
        view_.FocusList();
        break;
    case Pane::kScanPage:
        view_.ShowView(ViewMode::kSelection);
        view_.FocusPage(ViewMode::kSelection);
        break;
    }
}

void CMainFrame::ShowActivity(const std::string& text)
{
    view_.SetStatusText(notify::kStatusActivity, text);
}

bool CMainFrame::OnScanStarted()
{
    // interrupted_ is reset here and set by OnStopRequested, so OnScanFinished learns whether this
    // scan was stopped.
    scanning_ = true;
    interrupted_ = false;
    view_.EnableActionButtons(false);
    view_.ScanPage().EnableSelection(false);
    host_.BeginScanSection();
    view_.SetStatusText(notify::kStatusActivity, Message(i18n::kMsgScanning));
    view_.FollowScan(true);
    view_.StatisticsPage().Refresh();
    return true;
}

void CMainFrame::OnScanFinished()
{
    // Following stops first, which also flushes the last pending status, so the end-of-scan texts
    // below are not overwritten by queued progress.
    view_.FollowScan(false);
    host_.PlaySound(config::kSoundFinish);
    host_.EndScanSection();
    const uint64_t total = scan::TotalDetections(TheScanCounters().RunTotal());
    // lastFinishTotal_ is passed by pointer, so EndOfScan can compare with and update the total
    // from the previous scan.
    const EndOfScanText end = EndOfScan(total, &lastFinishTotal_, interrupted_);
    if (end.logIt)
        host_.LogBetweenSeparators(end.status);
    view_.SetStatusText(notify::kStatusActivity, end.status);
    view_.SetStatusText(notify::kStatusDetections, std::to_string(total));
    view_.SetStatusText(notify::kStatusScanned, std::to_string(TheScanCounters().RunTotal().Scanned));
    // scanning_ is cleared before the selection and buttons are re-enabled, so CommandEnabled sees
    // the scan as ended.
    scanning_ = false;
    interrupted_ = false;
    CScanDialog& page = view_.ScanPage();
    // Only a custom scan keeps its queue for the next run; every other mode clears it.
    if (page.Mode() != ScanMode::kCustom)
        host_.Queue().Clear();
    page.EnableSelection(true);
    view_.EnableActionButtons(true);
    page.Tree().Remark();
    view_.StatisticsPage().Refresh();
}

void CMainFrame::OnClose()
{
    // Job control has ended its loop: nothing runs any more, the frame goes.
    if (!host_.JobLoopRunning()) {
        closing_ = true;
        DestroyWindow(Handle());
        return;
    }
    // When closing_ is already set, a repeated close skips the questions and only asks job control
    // again to exit.
    if (!closing_) {
        const CloseConfirmation question = ChooseCloseConfirmation(closing_, host_.ClosesWithoutQuestion(),
                                                                   host_.JobBusy(), view_.Report().AnyPendingRow());
        if (question != CloseConfirmation::kNone) {
            PromptBox box;
            box.heading = Message(i18n::kMsgCloseQuestion);
            box.text = CloseConfirmationText(question);
            box.buttonSet = kButtonSetNoYes;
            box.icon = BoxKind::kQuestion;
            box.defaultAnswer = kAnswerYes;
            // The default answer is Yes; any other answer cancels the close, and closing_ stays
            // false.
            if (host_.Prompt(box) != kAnswerYes)
                return;
        }
    }
    closing_ = true;
    // Job control stops a running job first and closes the frame again when
    // its loop has ended.
    host_.DiscardRequests();
    host_.SetClosePending();
    host_.PostRequests(jobs::kRequestExit);
}

void CMainFrame::OnDestroy()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (GetWindowPlacement(Handle(), &placement)) {
        std::memcpy(&layout_.placement, &placement, sizeof(placement));
        layout_.hasPlacement = true;
    }
    // The stored size is the last non-minimised client size, which SizeToView reads back as the
    // wanted view size.
    layout_.width = lastSize_.cx;
    layout_.height = lastSize_.cy;
    // The report list columns are saved into the same layout record before it is written.
    view_.Report().StoreColumns(layout_.reportListFactors, layout_.columnWidths);
    config::WriteWindowLayoutValues(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), layout_,
                                    !host_.Hidden());
    // Destroying the frame ends the message loop.
    PostQuitMessage(0);
}

std::string CMainFrame::LanguageFileSetting()
{
    return host_.LanguageFileSetting();
}

void CMainFrame::SetLanguageFileSetting(const std::string& path)
{
    host_.SetLanguageFileSetting(path);
}

void CMainFrame::RefreshTexts()
{
    view_.Relabel();
    // The activity text is in the old language, so it is cleared rather than translated.
    view_.SetStatusText(notify::kStatusActivity, "");
}

void CMainFrame::HelpFileChanged(const std::string& /*path*/, bool /*html*/) {}

i18n::MenuTextOptions CMainFrame::MenuOptions()
{
    i18n::MenuTextOptions options;
    options.updaterPresent = host_.UpdaterFound();
    options.agentMode = host_.AgentActive();
    return options;
}

}  // namespace zorva::ui
