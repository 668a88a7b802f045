// core/jobs/task_thread.cpp
#include "core/jobs/task_thread.h"

#include <cstdio>
#include <utility>

#include "config/command_line/run_flags.h"
#include "config/process_settings.h"
#include "i18n/message_format.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "common/report_sink.h"
#include "util/catch_all.h"

namespace zorva::jobs {
namespace {

// Stands in while no window is registered.
notify::SilentJobWindow& TheNoWindow()
{
    static notify::SilentJobWindow window;
    return window;
}

// How long the stop handler lets a finishing scan thread end by itself.
constexpr uint32_t kStopGraceMilliseconds = 100;

}  // namespace

bool JobSignals::StopRequested() const
{
    return owner_->StopRequested();
}

void JobSignals::WaitWhilePaused() const
{
    owner_->WaitWhilePaused();
}

void JobSignals::Progress(const std::function<void()>& emit) const
{
    owner_->Progress(emit);
}

ZorvaTaskThread::ZorvaTaskThread(TaskPlatform* platform, notify::JobWindow* window, ScanObjectList* objects,
                                 JobServices services, TempFileSystem* files, const std::string& programFolder,
                                 bool anotherInstance)
    : platform_(platform),
      objects_(objects),
      services_(std::move(services)),
      requestEvent_(platform->CreateRequestEvent()),
      jobLock_(platform->CreateJobLock()),
      window_(window != nullptr ? window : &TheNoWindow()),
      tempFiles_(files, PickTempListFile(files, programFolder, anotherInstance), [this] { Post(kRequestTempList); })
{
}

ZorvaTaskThread::~ZorvaTaskThread()
{
    if (thread_ == nullptr)
        return;
    // A job still running is stopped first; a paused one is let go so it can see the stop.
    stopFlag_ = true;
    SetPaused(false);
    running_ = false;
    requestEvent_->Set();
    thread_->Wait(kWaitForever);
    if (scanThread_ != nullptr)
        scanThread_->Wait(kWaitForever);
}

bool ZorvaTaskThread::Start()
{
    running_ = true;
    thread_ = platform_->StartThread([this] { Loop(); });
    if (thread_ == nullptr) {
        running_ = false;
        return false;
    }
    return true;
}

bool ZorvaTaskThread::Ended()
{
    return ended_;
}

void ZorvaTaskThread::Join()
{
    if (thread_ != nullptr)
        thread_->Wait(kWaitForever);
}

void ZorvaTaskThread::Post(uint32_t bits)
{
    {
        std::lock_guard<std::mutex> hold(requestLock_);
        requestWord_ |= bits;
    }
    requestEvent_->Set();
}

void ZorvaTaskThread::DiscardRequests()
{
    std::lock_guard<std::mutex> hold(requestLock_);
    requestWord_ = 0;
}

void ZorvaTaskThread::SetClosePending()
{
    closePending_ = true;
}

bool ZorvaTaskThread::IsBusy() const
{
    return scanThreadExists_ || startupRunning_;
}

bool ZorvaTaskThread::Paused() const
{
    // Without the pause lock: the task thread notifies the window while it
    // holds it, and the window thread may ask while handling a message.
    return pausedView_;
}

uint32_t ZorvaTaskThread::PendingRequests() const
{
    std::lock_guard<std::mutex> hold(requestLock_);
    return requestWord_;
}

void ZorvaTaskThread::SetWindow(notify::JobWindow* window)
{
    std::lock_guard<std::mutex> hold(windowLock_);
    window_ = window != nullptr ? window : &TheNoWindow();
}

notify::JobWindow* ZorvaTaskThread::Window()
{
    // Only the pointer is read under the lock: a sent message waits for the
    // window thread, which may itself be waiting for this lock.
    std::lock_guard<std::mutex> hold(windowLock_);
    return window_;
}

void ZorvaTaskThread::WaitWhilePaused() const
{
    std::unique_lock<std::mutex> hold(pauseLock_);
    pauseChanged_.wait(hold, [this] { return !paused_; });
}

void ZorvaTaskThread::Progress(const std::function<void()>& emit) const
{
    std::unique_lock<std::mutex> hold(pauseLock_);
    pauseChanged_.wait(hold, [this] { return !paused_; });
    emit();
}

void ZorvaTaskThread::SetPaused(bool paused)
{
    {
        std::lock_guard<std::mutex> hold(pauseLock_);
        paused_ = paused;
        pausedView_ = paused;
    }
    pauseChanged_.notify_all();
}

void ZorvaTaskThread::ClearBits(uint32_t bits)
{
    std::lock_guard<std::mutex> hold(requestLock_);
    requestWord_ &= ~bits;
}

void ZorvaTaskThread::Loop()
{
    while (running_) {
        requestEvent_->Wait();
        if (!running_)
            break;
        const uint32_t word = PendingRequests();
        if (word == 0)
            continue;
        const uint32_t bit = ChooseRequest(word, IsBusy());
        if (bit == 0)
            continue;  // waits for the job end, which wakes the loop again
        Window()->PostBusyState(true);
        // A request whose handling threw is dropped: kept, it would be taken
        // (and throw) again and again.
        if (!CallCatchingAll(ZORVA_ENTRY_POINT("task thread request", static_cast<long long>(bit)), false, [this, bit] {
                Handle(bit);
                return true;
            }))
            ClearBits(bit);
        Window()->PostBusyState(false);
        const uint32_t rest = PendingRequests();
        if (running_ && ChooseRequest(rest, IsBusy()) != 0)
            requestEvent_->Set();
    }
    ended_ = true;
}

void ZorvaTaskThread::Handle(uint32_t bit)
{
    switch (bit) {
    case kRequestMemory:
        HandleMemory();
        break;
    case kRequestStartup:
        HandleStartup(false);
        break;
    case kRequestExpress:
        HandleStartup(true);
        break;
    case kRequestScan:
        HandleScan();
        break;
    case kRequestStop:
        HandleStop();
        break;
    case kRequestTempList:
        ClearBits(kRequestTempList);
        tempFiles_.WriteListFile();
        break;
    case kRequestPause:
        HandlePause();
        break;
    case kRequestExit:
        HandleExit();
        break;
    default:
        ClearBits(bit);
        break;
    }
}

bool ZorvaTaskThread::TryStart()
{
    if (IsBusy())
        return false;
    if (!services_.databasesLoaded() && !services_.loadDatabases()) {
        services_.playErrorSound();
        const char* text = i18n::Message(i18n::kMsgInvalidVirusDatabase);
        LogFormat("%s\n", text);
        if (!config::RunFlags().PromptsOff())
            Reports().ShowBox(std::string(text) + "\n" + i18n::Message(i18n::kMsgSpecifyDatabasePath),
                              BoxKind::kWarning);
        return false;
    }
    jobLock_->Take();
    return true;
}

bool ZorvaTaskThread::WindowAccepts()
{
    if (Window()->PrepareJob())
        return true;
    // The window keeps the job from starting: the lock goes back at once.
    jobLock_->Release();
    return false;
}

void ZorvaTaskThread::HandleMemory()
{
    memoryFirst_ = true;
    ClearBits(kRequestMemory);
    // With a job to follow (or running), the flag is all: that job begins
    // with the memory test.
    const uint32_t jobRequests = kRequestStartup | kRequestExpress | kRequestScan;
    if (IsBusy() || (PendingRequests() & jobRequests) != 0 || !objects_->Empty())
        return;
    // Alone, the request is a job of its own that tests the memory only.
    if (!TryStart() || !WindowAccepts()) {
        memoryFirst_ = false;
        return;
    }
    StartScanThread(true);
}

void ZorvaTaskThread::HandleStartup(bool express)
{
    const uint32_t bit = express ? kRequestExpress : kRequestStartup;
    // A refused start drops the request; kept, it would be retried forever.
    // The express paths were generated for this request only, so they go with it.
    if ((express && !objects_->Empty() && !BatteryAllowsScan()) || !TryStart() || !WindowAccepts()) {
        ClearBits(bit);
        if (express)
            objects_->Clear();
        return;
    }
    if (express) {
        config::ZorvaMainSettings& scan = config::CurrentScanSettings();
        savedCheckArchives_ = scan.CheckArchives;
        savedCheckEMailFiles_ = scan.CheckEMailFiles;
        expressSaved_ = true;
        scan.CheckArchives = 0;
        scan.CheckEMailFiles = 0;
    }
    if (!objects_->Empty()) {
        savedObjects_ = objects_->Snapshot();
        objectsSaved_ = true;
    }
    objects_->Clear();
    ClearBits(bit);
    stopFlag_ = false;
    startupJob_ = true;
    startupRunning_ = true;
    Window()->SetStatusText(notify::kStatusActivity, i18n::Message(i18n::kMsgPreparingForScanning), false);
    // The check is another module's: whatever it throws ends here, so the job
    // still ends the way every job does.
    CallCatchingAll(ZORVA_ENTRY_POINT("startup check", -1), [this] { services_.runStartupCheck(JobSignals(this)); });
    if (express && objectsSaved_ && !stopFlag_) {
        // The express paths are scanned in the same job after the startup
        // files the check queued, still with archives and mail off; the
        // job's end restores both and empties the list.
        std::vector<std::string> queued = objects_->Snapshot();
        queued.insert(queued.end(), savedObjects_.begin(), savedObjects_.end());
        objects_->Replace(queued);
        savedObjects_.clear();
        objectsSaved_ = false;
        startupJob_ = false;
        expressJob_ = true;
        StartScanThread(false);
        // Only now: until the scan thread exists the check keeps the job busy.
        startupRunning_ = false;
        return;
    }
    if (!objects_->Empty() && !stopFlag_) {
        // The check queued the startup files: they are scanned on the scan
        // thread, where a stop reaches them; the job's end empties the list
        // and gives back the objects saved above.
        StartScanThread(false);
        startupRunning_ = false;
        return;
    }
    // The check has run on this thread; its job ends the way a scan's does.
    Post(kRequestStop);
}

bool ZorvaTaskThread::BatteryAllowsScan()
{
    int charge = 0;
    if (!services_.checkBattery() || !platform_->RunsOnBattery(&charge))
        return true;
    char text[512];
    std::snprintf(text, sizeof(text), i18n::MessageFormat(i18n::kMsgBatteryWarning), charge);
    return platform_->AskYesNo(text);
}

void ZorvaTaskThread::HandleScan()
{
    // Nothing queued: no job, so no job-start notification without its end.
    if (objects_->Empty()) {
        ClearBits(kRequestScan);
        return;
    }
    if (!BatteryAllowsScan()) {
        ClearBits(kRequestScan);
        return;
    }
    if (!TryStart() || !WindowAccepts()) {
        ClearBits(kRequestScan);
        return;
    }
    ClearBits(kRequestScan);
    StartScanThread(false);
}

void ZorvaTaskThread::StartScanThread(bool memoryOnly)
{
    const ThreadPriority priority = ScanThreadPriority(config::CurrentScanSettings().ScanPriority);
    if (priority != ThreadPriority::kUnchanged)
        platform_->SetCurrentThreadPriority(priority);
    stopFlag_ = false;
    SetPaused(false);
    std::vector<std::string> objects = objects_->Snapshot();
    // Busy before the thread runs: the job may be well under way before
    // StartThread returns, and the window must not see it idle meanwhile.
    scanThreadExists_ = true;
    {
        std::lock_guard<std::mutex> hold(scanStartLock_);
        scanThread_ = platform_->StartThread([this, objects, memoryOnly] { ScanThreadBody(objects, memoryOnly); });
    }
    if (scanThread_ == nullptr) {
        // No thread, no job: it ends here so the window and the lock are not left waiting.
        EndJob(false);
        return;
    }
}

void ZorvaTaskThread::ScanThreadBody(std::vector<std::string> objects, bool memoryOnly)
{
    // The job is other modules' work: whatever it throws ends here, and the
    // task thread still cleans up after it.
    CallCatchingAll(ZORVA_ENTRY_POINT("scan thread", -1), [this, &objects, memoryOnly] {
        Window()->PostBusyState(false);
        // TestMemory decides whether a scan begins with the memory; a job
        // asked for the memory alone always tests it.
        if (memoryFirst_ && (memoryOnly || config::Settings().TestMemory)) {
            services_.sendControllerStatus(kControllerStatusMemory);
            services_.runMemoryTest();
        }
        services_.sendControllerStatus(kControllerStatusScanning);
        memoryFirst_ = false;
        if (!stopFlag_ && !memoryOnly) {
            std::lock_guard<std::mutex> hold(scanStartLock_);
            services_.runScanJob(objects, JobSignals(this));
            if (services_.hostsFileChanged() && config::Settings().CheckHOSTSFile)
                services_.restoreHosts();
        }
    });
    Post(kRequestStop);
}

void ZorvaTaskThread::HandleStop()
{
    if (!scanThreadExists_ && !startupJob_) {
        ClearBits(kRequestStop);  // no job: nothing to stop
        return;
    }
    bool stopped = false;
    if (scanThread_ != nullptr) {
        if (Paused()) {
            // Resume first; the pause handler posts the stop again.
            Post(kRequestPause);
            return;
        }
        if (!scanThread_->Wait(kStopGraceMilliseconds)) {
            stopFlag_ = true;
            scanThread_->Wait(kWaitForever);
            // The stopped job's requests go; an exit and the temp list must
            // not, or the program would never end or the list go stale.
            ClearBits(kAllRequests & ~(kRequestExit | kRequestTempList));
        }
        stopped = stopFlag_;
    }
    EndJob(stopped);
}

void ZorvaTaskThread::EndJob(bool stopped)
{
    scanThread_.reset();
    scanThreadExists_ = false;
    startupRunning_ = false;
    if (stopped || startupJob_ || expressJob_)
        objects_->Clear();
    expressJob_ = false;
    ClearBits(kRequestStop);
    RestoreExpressSettings();
    Window()->JobEnded();
    jobLock_->Release();
    if (objectsSaved_) {
        objects_->Replace(std::move(savedObjects_));
        savedObjects_.clear();
        objectsSaved_ = false;
    }
    // The memory test belongs to the next scan job: a startup check that
    // runs first (the start-up requests memory, startup and scan at once)
    // must not swallow it.
    if (!startupJob_)
        memoryFirst_ = false;
    startupJob_ = false;
    SetPaused(false);
    if (exitPending_)
        Post(kRequestExit);
    else if (PendingRequests() != 0)
        requestEvent_->Set();
}

void ZorvaTaskThread::RestoreExpressSettings()
{
    if (!expressSaved_)
        return;
    config::ZorvaMainSettings& scan = config::CurrentScanSettings();
    scan.CheckArchives = savedCheckArchives_;
    scan.CheckEMailFiles = savedCheckEMailFiles_;
    expressSaved_ = false;
}

void ZorvaTaskThread::HandlePause()
{
    ClearBits(kRequestPause);
    if (!scanThreadExists_)
        return;  // only a scan can be paused
    {
        // The state and its notification change together (see Progress). The
        // window thread never takes this lock, so the notification may wait
        // for it here.
        std::lock_guard<std::mutex> hold(pauseLock_);
        paused_ = !paused_;
        pausedView_ = paused_;
        Window()->NotifyPauseState(paused_);
    }
    pauseChanged_.notify_all();
    if (PendingRequests() & kRequestStop)
        Post(kRequestStop);
}

void ZorvaTaskThread::HandleExit()
{
    ClearBits(kRequestExit);
    exitPending_ = true;
    if (IsBusy()) {
        if (closePending_)
            Post(kRequestStop);
        return;
    }
    tempFiles_.DeleteRunFiles();
    running_ = false;
    services_.endReloadThread();
    std::lock_guard<std::mutex> hold(windowLock_);
    window_->CloseFrame();
}

}  // namespace zorva::jobs
