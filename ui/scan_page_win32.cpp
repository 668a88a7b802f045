// ui/scan_page_win32.cpp
#include "ui/scan_page_win32.h"

#include <commctrl.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "core/jobs/job_request.h"
#include "core/notify/job_window.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/MainWindowRes.h"
#include "resources/ProgramRes.h"
#include "ui/express_places_win32.h"
#include "ui/main_window_notifier_win32.h"

namespace zorva::ui {
namespace {

using i18n::Message;

// Run queue: two start requests must not interleave.
std::mutex g_startLock;

// One row per button: its control and the bitmap resources for its enabled ("on") and disabled
// ("off") look.
struct ButtonImages {
    int control;
    int on;
    int off;
};
// Start, Pause, Stop: this order also lays out images_ (row i's on image at 2i, off image at
// 2i+1), the states array in UpdateButtons and the tip texts in Relabel, so all four must change
// together.
constexpr ButtonImages kButtonImages[] = {{IDC_SCAN_START, IDB_SCAN_START_ON, IDB_SCAN_START_OFF},
                                          {IDC_SCAN_PAUSE, IDB_SCAN_PAUSE_ON, IDB_SCAN_PAUSE_OFF},
                                          {IDC_SCAN_STOP, IDB_SCAN_STOP_ON, IDB_SCAN_STOP_OFF}};

}  // namespace

CScanDialog::CScanDialog(MainWindowHost& host, ScanPageOwner& owner) : host_(host), owner_(owner) {}

// The dialog is destroyed before the bitmaps are freed, so no button still shows a bitmap when it
// is deleted; a slot stays null if its image failed to load or the dialog was never initialised.
CScanDialog::~CScanDialog()
{
    Destroy();
    for (HBITMAP image : images_) {
        if (image != nullptr)
            DeleteObject(image);
    }
}

bool CScanDialog::Create(HWND parent)
{
    // The template comes from the executable's own module, the one GetModuleHandleA(nullptr)
    // returns.
    return CreateModeless(parent, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SCAN_PAGE)});
}

LRESULT CScanDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    // Only a notification the tree claims gets a result; FALSE leaves every other one to the
    // default processing.
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (tree_.HandleNotify(reinterpret_cast<const NMHDR*>(lParam), &result)) {
            SetMessageResult(result);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == GetDlgItem(Handle(), IDC_DRIVE_TREE)) {
            // The two halves of lParam are signed screen coordinates, so each is cast to short
            // first: 0xFFF6 becomes -10, as on a monitor left of the primary one.
            tree_.ShowContextMenu(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return TRUE;
        }
        return FALSE;
    // Custom is recorded before the owner's steps, so the Object done messages of this job can be
    // matched to the tree; the selection is disabled whatever the owner answers, and the answer
    // goes back as 1 (start the job) or 0.
    case notify::kMsgPrepareJob: {
        customJob_ = mode_ == ScanMode::kCustom;
        const bool starts = owner_.OnScanStarted();
        EnableSelection(false);
        UpdateButtons();
        SetMessageResult(starts ? 1 : 0);
        return TRUE;
    }
    // Both flags are cleared so Object done messages after the end no longer touch the tree; the
    // run state is caught up with the idle job before the buttons are recomputed.
    case notify::kMsgJobEnded:
        owner_.OnScanFinished();
        customJob_ = false;
        scanPathJob_ = false;
        UpdateRunState();
        UpdateButtons();
        return TRUE;
    case notify::kMsgPauseState:
        UpdateButtons();
        return TRUE;
    case notify::kMsgBusyState:
        // While busy, all three buttons go off without asking the rules, and busy_ also masks
        // every later UpdateButtons; only the not-busy message lets the rules decide again.
        busy_ = wParam != 0;
        if (busy_) {
            for (const ButtonImages& button : kButtonImages)
                EnableWindow(GetDlgItem(Handle(), button.control), FALSE);
            for (const ButtonImages& button : kButtonImages)
                SetButtonImage(button.control, false);
        } else {
            UpdateButtons();
        }
        return TRUE;
    case kMsgObjectDone:
        // lParam carries a pointer to the finished object's path; Express and Complete jobs leave
        // the tree alone.
        if (customJob_ || scanPathJob_)
            tree_.ObjectDone(*reinterpret_cast<const std::string*>(lParam));
        return TRUE;
    case kMsgRunQueue:
        // Posted by the owner's Scan path command and by the other Run queue sources.
        RunQueue();
        return TRUE;
    default:
        return CDialog::HandleMessage(message, wParam, lParam);
    }
}

void CScanDialog::OnInitDialog()
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    int index = 0;
    // Two images per row, on then off, in kButtonImages order: the layout SetButtonImage indexes.
    for (const ButtonImages& button : kButtonImages) {
        images_[index++] = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(button.on), IMAGE_BITMAP, 0, 0, 0));
        images_[index++] =
            static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(button.off), IMAGE_BITMAP, 0, 0, 0));
    }
    SendDlgItemMessageA(Handle(), IDC_SCAN_PICTURE, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconA(module, MAKEINTRESOURCEA(IDI_PROGRAM))), 0);
    // TTS_ALWAYSTIP shows the tips even while the window is inactive; the tools get empty text
    // here and their real text from Relabel.
    tooltips_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, module, nullptr);
    for (const ButtonImages& button : kButtonImages) {
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        // TTF_IDISHWND makes uId the control's window handle, and TTF_SUBCLASS lets the tooltip
        // watch the control's mouse messages itself.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(Handle(), button.control));
        tool.lpszText = const_cast<char*>("");
        SendMessageA(tooltips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    DiskTreeServices services;
    services.queue = &host_.Queue();
    services.jobBusy = [this] { return host_.JobBusy(); };
    // A toggle in the tree changes the queue, so the run state and the buttons follow it at once.
    services.queueChanged = [this] {
        UpdateRunState();
        UpdateButtons();
    };
    services.scanPathCommand = [this] { owner_.ScanPathCommand(); };
    tree_.Attach(GetDlgItem(Handle(), IDC_DRIVE_TREE), services);
    tree_.ReadStoredFlag();
    // The description's lines are "*", a tab and the object: a narrow tab stop.
    const UINT tabStop = 12;
    // Tab stops are in dialog template units, a quarter of an average character each, so 12 puts
    // the object three characters after the "*".
    SendDlgItemMessageA(Handle(), IDC_MODE_DESCRIPTION, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
    // The tools must exist before Relabel gives them text; SetMode then checks Express and
    // relabels once more with the mode set.
    Relabel();
    CheckRadioButton(Handle(), IDC_MODE_EXPRESS, IDC_MODE_CUSTOM, IDC_MODE_EXPRESS);
    SetMode(ScanMode::kExpress);
}

void CScanDialog::Relabel()
{
    SetDlgItemTextA(Handle(), IDC_MODE_EXPRESS, Message(i18n::kMsgExpressScan));
    SetDlgItemTextA(Handle(), IDC_MODE_COMPLETE, Message(i18n::kMsgCompleteScan));
    SetDlgItemTextA(Handle(), IDC_MODE_CUSTOM, Message(i18n::kMsgCustomScan));
    // Same order as kButtonImages: Start, Pause, Stop.
    const i18n::MessageId tips[] = {i18n::kMsgStartScanning, i18n::kMsgPauseScanning, i18n::kMsgStopScanning};
    int index = 0;
    for (const ButtonImages& button : kButtonImages) {
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = Handle();
        // A tool is found by the same window and uId it was added with in OnInitDialog.
        tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(Handle(), button.control));
        tool.lpszText = const_cast<char*>(Message(tips[index++]));
        SendMessageA(tooltips_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Custom shows the tree instead, so its hidden description is left as it was.
    if (mode_ != ScanMode::kCustom)
        SetDlgItemTextA(Handle(), IDC_MODE_DESCRIPTION, ModeDescription(mode_).c_str());
}

void CScanDialog::OnCommand(int id, int code)
{
    switch (id) {
    case IDC_MODE_EXPRESS:
    case IDC_MODE_COMPLETE:
    case IDC_MODE_CUSTOM:
        // Only a click switches mode; Start, Pause and Stop act on any notification code, each
        // guarding itself on its button's state.
        if (code == BN_CLICKED)
            SetMode(id == IDC_MODE_EXPRESS    ? ScanMode::kExpress
                    : id == IDC_MODE_COMPLETE ? ScanMode::kComplete
                                              : ScanMode::kCustom);
        break;
    case IDC_SCAN_START:
        Start();
        break;
    case IDC_SCAN_PAUSE:
        Pause();
        break;
    case IDC_SCAN_STOP:
        Stop();
        break;
    default:
        break;
    }
}

void CScanDialog::SetMode(ScanMode mode)
{
    mode_ = mode;
    const int radio = mode == ScanMode::kExpress    ? IDC_MODE_EXPRESS
                      : mode == ScanMode::kComplete ? IDC_MODE_COMPLETE
                                                    : IDC_MODE_CUSTOM;
    // The radio is checked here too, so a call from the main window's keys matches what a click
    // would show.
    CheckRadioButton(Handle(), IDC_MODE_EXPRESS, IDC_MODE_CUSTOM, radio);
    // The tree is brought up to date only on entering Custom, the one mode that shows it.
    if (mode == ScanMode::kCustom)
        tree_.Refresh();
    ShowModeControls();
    Relabel();
    // The buttons depend on the mode, so they are recomputed last, after the controls and texts.
    UpdateButtons();
}

void CScanDialog::ShowModeControls()
{
    const bool custom = mode_ == ScanMode::kCustom;
    ShowWindow(GetDlgItem(Handle(), IDC_DRIVE_TREE), custom ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(Handle(), IDC_MODE_DESCRIPTION), custom ? SW_HIDE : SW_SHOW);
}

JobView CScanDialog::CurrentJob() const
{
    // A fresh snapshot each call from the owner's scanning flag and the host's job control and
    // queue.
    JobView job;
    job.scanning = owner_.Scanning();
    job.busy = host_.JobBusy();
    job.paused = host_.JobPaused();
    job.memoryPending = host_.MemoryTestPending();
    job.loopRunning = host_.JobLoopRunning();
    job.queueEmpty = host_.Queue().Empty();
    return job;
}

void CScanDialog::UpdateRunState()
{
    // Qualified, because this member hides the free function of the same name.
    runState_ = ::zorva::ui::UpdateRunState(runState_, CurrentJob());
}

bool CScanDialog::StartEnabled() const
{
    // These read the window's own state, which UpdateButtons set, so each command acts only when
    // its button was enabled as shown.
    return IsWindowEnabled(GetDlgItem(Handle(), IDC_SCAN_START)) != FALSE;
}

bool CScanDialog::PauseEnabled() const
{
    return IsWindowEnabled(GetDlgItem(Handle(), IDC_SCAN_PAUSE)) != FALSE;
}

bool CScanDialog::StopEnabled() const
{
    return IsWindowEnabled(GetDlgItem(Handle(), IDC_SCAN_STOP)) != FALSE;
}

void CScanDialog::SetButtonImage(int id, bool enabled)
{
    int index = 0;
    for (const ButtonImages& button : kButtonImages) {
        if (button.control == id) {
            // Rows step by two images: Stop disabled is row 2, so images_[5]; an id not in the
            // table sets no image.
            HBITMAP image = images_[index + (enabled ? 0 : 1)];
            SendDlgItemMessageA(Handle(), id, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
        }
        index += 2;
    }
}

void CScanDialog::UpdateButtons()
{
    // Nothing to do before Create or after the window is gone.
    if (Handle() == nullptr)
        return;
    const ScanButtons buttons = ComputeScanButtons(mode_, CurrentJob());
    const bool states[] = {buttons.start, buttons.pause, buttons.stop};
    int index = 0;
    for (const ButtonImages& button : kButtonImages) {
        // busy_ overrides the rules, so a recompute during a busy phase cannot enable a button.
        const bool enabled = states[index++] && !busy_;
        EnableWindow(GetDlgItem(Handle(), button.control), enabled ? TRUE : FALSE);
        SetButtonImage(button.control, enabled);
    }
}

void CScanDialog::EnableSelection(bool on)
{
    for (int id : {IDC_MODE_EXPRESS, IDC_MODE_COMPLETE, IDC_MODE_CUSTOM})
        EnableWindow(GetDlgItem(Handle(), id), on ? TRUE : FALSE);
    tree_.Enable(on);
}

void CScanDialog::RebuildQueue()
{
    // Express and Complete replace the whole queue; Custom leaves it as the tree built it.
    if (mode_ == ScanMode::kExpress) {
        // An injected source (a test's) takes precedence over the platform's folders.
        const ExpressPlaces places = expressPlaces_ ? expressPlaces_() : QueryExpressPlaces();
        host_.Queue().Clear();
        for (const std::string& path : ExpressPaths(places))
            host_.AddToQueue(path);
    } else if (mode_ == ScanMode::kComplete) {
        host_.Queue().Clear();
        tree_.Remark();
        // The default asks the platform for the "X:\" root; its answers are the values of the
        // kDrive constants, and GetLogicalDrives sets bit 0 for A.
        const DriveKindSource kinds = driveKinds_ ? driveKinds_ : [](char letter) {
            const char root[] = {letter, ':', '\\', '\0'};
            return static_cast<int>(GetDriveTypeA(root));
        };
        for (const std::string& root : CompleteRoots(GetLogicalDrives(), kinds))
            host_.AddToQueue(root);
        tree_.Remark();
    }
}

void CScanDialog::Start()
{
    // The run state is caught up first so both the guard and the rules see the job as it is now; a
    // disabled Start also ignores a key forwarded from the main window.
    UpdateRunState();
    if (!StartEnabled())
        return;
    // The rebuild comes before OnStart, so the emptiness OnStart sees is that of the rebuilt
    // queue.
    if (StartRebuildsQueue(mode_, runState_))
        RebuildQueue();
    const PageStep step = OnStart(mode_, runState_, host_.Queue().Empty());
    if (step.selectObjectText)
        owner_.ShowActivity(Message(i18n::kMsgSelectObjectForScanning));
    if (step.requests != 0)
        host_.PostRequests(step.requests);
    // The run state takes the rules' answer even when nothing was posted.
    runState_ = step.next;
    UpdateButtons();
}

void CScanDialog::Pause()
{
    UpdateRunState();
    if (!PauseEnabled())
        return;
    const PageStep step = OnPause(runState_);
    if (step.requests != 0)
        host_.PostRequests(step.requests);
    runState_ = step.next;
    UpdateButtons();
}

void CScanDialog::Stop()
{
    UpdateRunState();
    if (!StopEnabled())
        return;
    const PageStep step = OnStop(runState_, host_.Queue().Empty());
    // The owner hears of the stop before the requests reach the job control, and only when there
    // is something to post.
    if (step.requests != 0) {
        owner_.OnStopRequested();
        host_.PostRequests(step.requests);
    }
    runState_ = step.next;
    UpdateButtons();
}

void CScanDialog::RunQueue()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The lock covers the decision and the post, so two Run queue calls cannot both see an idle
    // job control and both post a start.
    std::lock_guard<std::mutex> hold(g_startLock);
    // Decided from the job control's and the queue's state alone, not from the page's run state or
    // mode.
    const PageStep step = OnRunQueue(host_.JobBusy(), host_.Queue().Empty());
    if (step.selectObjectText)
        owner_.ShowActivity(Message(i18n::kMsgSelectObjectForScanning));
    if (step.requests != 0)
        host_.PostRequests(step.requests);
    // The tree is re-marked and the buttons recomputed whatever was posted.
    tree_.Remark();
    UpdateButtons();
}

void CScanDialog::OnDeviceChange(WPARAM event, LPARAM data)
{
    // Drive arrivals and removals concern only the tree.
    tree_.OnDeviceChange(event, data);
}

}  // namespace zorva::ui
