// core/scan/zorva_scan_thread.cpp
#include "core/scan/zorva_scan_thread.h"

#include <ctime>

#include "core/engine/engine_api.h"
#include "core/notify/controller_link.h"
#include "common/report_sink.h"
#include "i18n/message_format.h"
#include "i18n/message_ids.h"
#include "common/scan_counters.h"
#include "report/log_file.h"

namespace zorva::scan {
namespace {

// Stands in for a missing window: every event is dropped.
notify::SilentJobWindow g_noWindow;

}  // namespace

// With the fallback window, every later call goes through window_ without a null test.
ZorvaScanThread::ZorvaScanThread(const config::JobSettings& job, const ScanJobServices& services)
    : ScanThread(job, services.files, services.boot, services.prompt),
      services_(services),
      window_(services.window != nullptr ? services.window : &g_noWindow)
{
}

uint64_t ZorvaScanThread::Now() const
{
    return services_.now ? services_.now() : static_cast<uint64_t>(std::time(nullptr));
}

void ZorvaScanThread::Emit(const std::function<void()>& emit)
{
    // Without a progress service, the emit runs at once on the scan thread.
    if (services_.progress)
        services_.progress(emit);
    else
        emit();
}

void ZorvaScanThread::SendStatistics()
{
    if (notify::ControllerIsSilent())
        return;  // nobody listens: not even the clock is read
    ScanCounters& counters = TheScanCounters();
    notify::Controller().SendStatistics(counters.RunTotal(), counters.ElapsedSeconds(Now()), progress_.Percentage());
}

void ZorvaScanThread::FileFinished()
{
    // Statistics per file are sent only when a pre-count exists, since their percentage means
    // nothing otherwise.
    if (preCounted_)
        SendStatistics();
}

void ZorvaScanThread::JobBegin()
{
    window_->StartStatisticsTimer(true);
    ScanCounters& counters = TheScanCounters();
    counters.jobStart = Now();
    counters.pausedSeconds = 0;
    // Cleared so each drive's boot sectors and the hard disks' boot records are scheduled at most
    // once in this job.
    bootScanned_.fill(false);
    hardDisksScanned_ = false;
    lastPosition_ = 0;
    RefreshDriveTable();
    // The counter starts at zero even when no pre-count follows.
    progress_.Begin(0);
    preCounted_ = job_.showProgressBar;
    if (preCounted_)
        BeginProgress(CountFiles(objects_.Snapshot()));
    notify::Controller().SendStatus(notify::kControllerScanBegins);
    if (preCounted_)
        SendStatistics();
    // The controller's lost-message count at this point is the baseline JobEnd subtracts, so only
    // losses during this job are logged.
    controllerLostAtBegin_ = notify::Controller().LostMessages();
}

void ZorvaScanThread::BeginProgress(uint32_t counted)
{
    ScanThread::BeginProgress(counted);
    // Reset so the first AdvanceProgress that reaches any nonzero position sends it.
    lastPosition_ = 0;
    const uint32_t maximum = progress_.RangeMaximum();
    // The maximum is captured by value: the lambda sends the value of this call, whenever Emit
    // runs it.
    Emit([this, maximum] {
        window_->SetProgressRange(maximum);
        window_->SetProgressPosition(0);
    });
}

void ZorvaScanThread::AdvanceProgress()
{
    // The base counter advances in every job; only the bar waits for a pre-count.
    ScanThread::AdvanceProgress();
    if (!preCounted_)
        return;
    const uint32_t position = progress_.Position();
    // If the position is, say, 42 on two files in a row, only the first emits.
    if (position == lastPosition_)
        return;  // the bar would not move
    lastPosition_ = position;
    Emit([this, position] { window_->SetProgressPosition(position); });
}

void ZorvaScanThread::JobEnd()
{
    ScanCounters& counters = TheScanCounters();
    const uint64_t now = Now();
    counters.jobEnd = now;
    // One elapsed value, read once, becomes the current scan's time, is added to the run total
    // across jobs and goes to the controller below, so all three agree.
    const uint64_t elapsed = counters.ElapsedSeconds(now);
    counters.Current().scanTime = elapsed;
    counters.RunTotal().scanTime += elapsed;
    window_->StartStatisticsTimer(false);
    Emit([this] { window_->SetProgressPosition(0); });
    window_->RefreshStatistics();
    if (preCounted_)
        notify::Controller().SendStatistics(counters.RunTotal(), elapsed, progress_.Percentage());
    notify::Controller().SendStatus(notify::kControllerScanEnds);
    // An unsigned difference against the baseline taken in JobBegin.
    const uint32_t lost = notify::Controller().LostMessages() - controllerLostAtBegin_;
    if (lost != 0)
        LogFormat((std::string(i18n::MessageFormat(i18n::kMsgControllerMessagesLost)) + "\n").c_str(),
                  static_cast<unsigned>(lost));
}

bool ZorvaScanThread::StopSignalled() const
{
    // Under NS nothing stops the job; with no stop service it is never stopped either.
    if (job_.notStoppable)
        return false;
    return services_.stopRequested && services_.stopRequested();
}

bool ZorvaScanThread::StopRequested()
{
    // A paused job waits here, between entries, where it holds nothing.
    if (services_.waitWhilePaused)
        services_.waitWhilePaused();
    return StopSignalled();
}

bool ZorvaScanThread::FilterFile(const std::string& name, uint64_t size, const uint8_t* data, size_t length)
{
    // The counter moves before the exclusion test, so an excluded or filtered-out file still
    // advances the bar.
    AdvanceProgress();
    if (Excluded(name, true))
        return false;
    return ScanThread::FilterFile(name, size, data, length);
}

int32_t ZorvaScanThread::ScanFile(const std::string& name, uint64_t size)
{
    // Without a handler, every file scans with result 0.
    return services_.handler != nullptr ? services_.handler->ScanFile(name, size) : 0;
}

bool ZorvaScanThread::ScanPath(const std::string& path)
{
    window_->SetStatusText(notify::kStatusActivity, path, true);
    return ScanThread::ScanPath(path);
}

void ZorvaScanThread::ObjectEnd(const std::string& object)
{
    window_->ObjectDone(object);
    // The log is flushed as each object ends, so what is on disk covers every finished object.
    if (report::CLogFile* log = report::ProcessLog())
        log->Flush();
    ScanThread::ObjectEnd(object);
    if (preCounted_)
        SendStatistics();
}

void ZorvaScanThread::FolderNotWalked(const std::string& folder)
{
    ScanThread::FolderNotWalked(folder);
    // The read-error bit goes into the run's result mask after the base has logged the folder.
    if (services_.addRunResult)
        services_.addRunResult(engine::kResReadError);
}

}  // namespace zorva::scan
