// core/jobs/task_thread.h
// ZorvaTaskThread: the single owner of all scanning work. Every thread only
// posts request bits; the task thread takes them one at a time, runs one job
// at a time under the job lock, and handles pause, stop and exit. The parts
// of a job that other modules own (database loading, memory test, startup
// check, the scan job, the HOSTS restore, the controller statuses) are
// reached through JobServices, so a job begins and ends correctly whatever
// stands behind them. Platform-independent.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/scan_object_list.h"
#include "core/notify/job_window.h"
#include "core/jobs/job_request.h"
#include "core/jobs/task_thread_platform.h"
#include "core/jobs/temp_file_lists.h"

namespace zorva::jobs {

class ZorvaTaskThread;

// What a running job watches: the stop flag, and the pause. A paused job
// waits at its next object, where it holds none of the program's locks, so
// that nothing it might hold can block the threads that go on running.
class JobSignals {
public:
    explicit JobSignals(const ZorvaTaskThread* owner) : owner_(owner) {}
    bool StopRequested() const;
    // Returns at once unless the job is paused; then when it is resumed.
    void WaitWhilePaused() const;
    // Reports progress (`emit` sends the progress messages) once the job is
    // not paused. A pause and its notification happen together with respect
    // to it, so no progress reaches the window between "paused" and "running".
    void Progress(const std::function<void()>& emit) const;

private:
    const ZorvaTaskThread* owner_;
};

// Controller statuses sent around the memory test (controller pipe).
constexpr int kControllerStatusMemory = 6;
constexpr int kControllerStatusScanning = 3;

struct JobServices {
    // Databases: whether any are loaded, and loading them (true when any loaded).
    std::function<bool()> databasesLoaded = [] { return true; };
    std::function<bool()> loadDatabases = [] { return false; };
    std::function<void()> playErrorSound = [] {};
    // The memory test; the default answers -1.
    std::function<int()> runMemoryTest = [] { return -1; };
    // The startup-object check, run on the task thread; the default checks
    // nothing. The files it adds to the scan object list are scanned in the
    // same job (before the express paths of an express scan).
    std::function<void(const JobSignals& signals)> runStartupCheck = [](const JobSignals&) {};
    // The scan job over `objects` on the scan thread; the default ends at once.
    std::function<void(const std::vector<std::string>& objects, const JobSignals& signals)> runScanJob =
        [](const std::vector<std::string>&, const JobSignals&) {};
    // The HOSTS check's finding and its restore.
    std::function<bool()> hostsFileChanged = [] { return false; };
    std::function<void()> restoreHosts = [] {};
    std::function<void(int status)> sendControllerStatus = [](int) {};
    // The battery prompt is wanted (the window's CheckBattery value).
    std::function<bool()> checkBattery = [] { return true; };
    // Closes the engine reload event, which ends the reload thread.
    std::function<void()> endReloadThread = [] {};
};

class ZorvaTaskThread {
public:
    // `window` and `frame` receive the notifications (the frame only the close).
    // `objects` is the process's scan object list; a scan job takes a
    // snapshot of it when it starts.
    ZorvaTaskThread(TaskPlatform* platform, notify::JobWindow* window, ScanObjectList* objects, JobServices services,
                    TempFileSystem* files, const std::string& programFolder, bool anotherInstance);
    // Ends the loop (as exit would, but without touching the window) and waits for it.
    ~ZorvaTaskThread();
    ZorvaTaskThread(const ZorvaTaskThread&) = delete;
    ZorvaTaskThread& operator=(const ZorvaTaskThread&) = delete;

    // Starts the loop; false when the thread cannot start (an internal error).
    bool Start();
    // True once the loop has ended (after an exit request).
    bool Ended();
    // Waits for the loop to end.
    void Join();

    // Post (bits): ORs the bits into the request word and wakes the loop.
    void Post(uint32_t bits);
    // The window discards pending requests when it closes.
    void DiscardRequests();
    // The window asked to close while a job ran.
    void SetClosePending();
    // Is busy: a scan thread exists or the startup check runs.
    bool IsBusy() const;
    bool Paused() const;
    uint32_t PendingRequests() const;
    // The next job starts with the memory test, or a memory test runs now.
    bool MemoryTestPending() const { return memoryFirst_; }
    // The loop takes requests (from Start until an exit ends it).
    bool LoopRunning() const { return running_; }

    // The window: replaced (or cleared at its destruction) under the window lock.
    void SetWindow(notify::JobWindow* window);

    // Taken by a job for its whole run, and briefly by the reload thread and the start-up.
    JobLock* TheJobLock() { return jobLock_.get(); }
    TempFileLists& TempFiles() { return tempFiles_; }
    // The scan job's stop flag.
    bool StopRequested() const { return stopFlag_; }
    // Blocks the calling job while it is paused.
    void WaitWhilePaused() const;
    void Progress(const std::function<void()>& emit) const;

private:
    void Loop();
    void Handle(uint32_t bit);
    void ClearBits(uint32_t bits);
    bool TryStart();
    bool WindowAccepts();
    void HandleMemory();
    void HandleStartup(bool express);
    bool BatteryAllowsScan();
    void HandleScan();
    void HandleStop();
    void HandlePause();
    void HandleExit();
    void EndJob(bool stopped);
    void SetPaused(bool paused);
    void StartScanThread(bool memoryOnly);
    void ScanThreadBody(std::vector<std::string> objects, bool memoryOnly);
    void RestoreExpressSettings();
    notify::JobWindow* Window();

    TaskPlatform* platform_;
    ScanObjectList* objects_;
    JobServices services_;
    std::unique_ptr<TaskEvent> requestEvent_;
    std::unique_ptr<JobLock> jobLock_;
    std::unique_ptr<TaskWorker> thread_;

    mutable std::mutex requestLock_;
    uint32_t requestWord_ = 0;

    std::mutex windowLock_;
    notify::JobWindow* window_;

    std::mutex scanStartLock_;
    std::unique_ptr<TaskWorker> scanThread_;  // touched by the task thread only
    std::atomic<bool> scanThreadExists_{false};
    std::atomic<bool> startupRunning_{false};
    std::atomic<bool> stopFlag_{false};
    mutable std::mutex pauseLock_;
    mutable std::condition_variable pauseChanged_;
    bool paused_ = false;
    std::atomic<bool> pausedView_{false};  // read by the window without the pause lock
    std::atomic<bool> running_{false};
    std::atomic<bool> ended_{false};
    bool exitPending_ = false;
    std::atomic<bool> closePending_{false};
    std::atomic<bool> memoryFirst_{false};
    bool startupJob_ = false;  // the running job is a startup check
    bool expressJob_ = false;  // the running job scans generated paths, which go at its end
    std::vector<std::string> savedObjects_;
    bool objectsSaved_ = false;
    bool expressSaved_ = false;
    int savedCheckArchives_ = 0;
    int savedCheckEMailFiles_ = 0;
    TempFileLists tempFiles_;
};

}  // namespace zorva::jobs
