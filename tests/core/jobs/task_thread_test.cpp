// tests/core/jobs/task_thread_test.cpp
// The task thread on real threads, events and semaphores: the order it takes
// requests in, pause, stop and exit, the job notifications, database loading
// before a job, the battery prompt, and a bounded stress of requests posted
// from three threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "config/command_line/run_flags.h"
#include "config/process_settings.h"
#include "core/notify/job_window.h"
#include "core/jobs/task_thread.h"
#include "i18n/message_table.h"
#include "support/recording_sink.h"
#include "tests/core/jobs/memory_files.h"
#include "tests/core/jobs/test_platform.h"

namespace zorva::jobs {
namespace {

// Generous: only a hang makes a wait run out.
constexpr auto kPatience = std::chrono::seconds(60);

// What the window and the jobs did, in the order it happened.
class Timeline {
public:
    // Notifies after releasing the lock, and every waiter rechecks its own count, so one Add can
    // satisfy several waits for different events.
    void Add(const std::string& event)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            events_.push_back(event);
        }
        changed_.notify_all();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(lock_);
        events_.clear();
    }
    // Returns a copy, so callers can search and compare it without holding the lock.
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return events_;
    }
    int Count(const std::string& event) const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return static_cast<int>(std::count(events_.begin(), events_.end(), event));
    }
    // The predicate counts every occurrence since the last Clear, so earlier events count toward
    // the total. It returns false only if kPatience runs out, and tests wrap it in ASSERT_TRUE, so
    // a hang fails the test instead of blocking it.
    bool WaitForCount(const std::string& event, int count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, kPatience,
                                 [&] { return std::count(events_.begin(), events_.end(), event) >= count; });
    }

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

// Stands in for the job window and turns each job notification into a timeline event. Busy and
// idle posts are only counted: they surround every handled request and would crowd the expected
// sequences.
class RecordingWindow final : public notify::JobWindow {
public:
    explicit RecordingWindow(Timeline* timeline) : timeline_(timeline) {}
    // What accept holds is returned as the window's answer. Tests set it to false to see a job
    // refused right after "prepare", with no "ended" to follow.
    bool PrepareJob() override
    {
        timeline_->Add("prepare");
        return accept;
    }
    void JobEnded() override { timeline_->Add("ended"); }
    void NotifyPauseState(bool paused) override { timeline_->Add(paused ? "paused" : "running"); }
    void PostBusyState(bool busy) override { (busy ? busyPosts : idlePosts)++; }
    // The last argument is ignored. The event keeps the part index and the text, for example
    // "status0:Preparing for scanning".
    void SetStatusText(int part, const std::string& text, bool) override
    {
        timeline_->Add("status" + std::to_string(part) + ":" + text);
    }
    void CloseFrame() override { timeline_->Add("close"); }

    // These are atomic because the task thread reads accept and bumps the counters while the test
    // thread sets and reads them.
    std::atomic<bool> accept{true};
    std::atomic<int> busyPosts{0};
    std::atomic<int> idlePosts{0};

private:
    Timeline* timeline_;
};

// Holds a job until the test lets it go.
class Gate {
public:
    // open_ is set under the lock before the notify, so a Wait that checks the flag cannot miss
    // the opening. Once open, the gate stays open for every later Wait.
    void Open()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // There is no timeout here: a job held at a gate the test never opens keeps the task thread
    // waiting.
    void Wait()
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return open_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
};

class TaskThreadTest : public ::testing::Test {
protected:
    // Loads the messages and resets the global settings and run flags, so each test starts from
    // defaults. doNotAsk turns prompts off, and a test turns it back off only where it checks a
    // message box.
    void SetUp() override
    {
        ASSERT_TRUE(i18n::InitMessageTable());
        config::ResetProcessSettings();
        config::ResetRunFlags();
        config::RunFlags().doNotAsk = true;
    }
    // The task is destroyed before the global settings and flags it reads are reset.
    void TearDown() override
    {
        task.reset();
        config::ResetRunFlags();
        config::ResetProcessSettings();
    }

    // Builds the task thread on the fixture's fakes, with "C:\\Zorva\\" as its directory. The
    // temporary list file is named from that directory, "C:\\Zorva\\tmp.files0" in the exit test.
    // A failed Start aborts the test.
    void Start(JobServices services, bool anotherInstance = false)
    {
        task = std::make_unique<ZorvaTaskThread>(&platform, &window, &objects, std::move(services), &files,
                                                 "C:\\Zorva\\", anotherInstance);
        ASSERT_TRUE(task->Start());
    }

    // A scan job that records its run and, when `gate` is given, waits at it.
    JobServices RecordingScan(Gate* gate = nullptr)
    {
        JobServices services;
        // Records "scan:N", where N is the size of the list handed to the job. If a gate was
        // given, the job is held there. It then records whether a stop had been signalled by the
        // time it finished.
        services.runScanJob = [this, gate](const std::vector<std::string>& list, const JobSignals& signals) {
            timeline.Add("scan:" + std::to_string(list.size()));
            if (gate != nullptr)
                gate->Wait();
            timeline.Add(signals.StopRequested() ? "scan stopped" : "scan done");
        };
        return services;
    }

    // Only the exit request leads to "close", so this waits for the loop's end path to reach the
    // window.
    bool WaitForClose() { return timeline.WaitForCount("close", 1); }

    test::TestPlatform platform;
    Timeline timeline;
    RecordingWindow window{&timeline};
    ScanObjectList objects;
    test::MemoryFiles files;
    std::unique_ptr<ZorvaTaskThread> task;
};

// Scan and stop are posted in one word while idle. Stop ranks first, finds no job and drops, and
// then the scan starts. The gate holds the scan so the test can see it begin before any stop could
// reach it.
TEST_F(TaskThreadTest, ScanAndStopPostedTogetherWhileIdleHandleStopFirst)
{
    Gate gate;
    Start(RecordingScan(&gate));
    objects.Add("C:\\a");
    task->Post(kRequestScan | kRequestStop);
    ASSERT_TRUE(timeline.WaitForCount("scan:1", 1));
    // Taken after the scan, the stop would end the job that now runs.
    gate.Open();
    ASSERT_TRUE(timeline.WaitForCount("ended", 1));
    const std::vector<std::string> expected = {"prepare", "scan:1", "scan done", "ended"};
    EXPECT_EQ(timeline.Events(), expected);
    // Not stopped: the objects stay for the next scan.
    EXPECT_FALSE(objects.Empty());
}

// The scan polls StopRequested every millisecond, so it can only end through the stop the test
// posts.
TEST_F(TaskThreadTest, StopWhileScanningStopsTheJobAndEmptiesTheObjects)
{
    JobServices services;
    services.runScanJob = [this](const std::vector<std::string>&, const JobSignals& signals) {
        timeline.Add("scan");
        while (!signals.StopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        timeline.Add("scan stopped");
    };
    Start(std::move(services));
    objects.Add("C:\\a");
    task->Post(kRequestScan);
    ASSERT_TRUE(timeline.WaitForCount("scan", 1));
    task->Post(kRequestStop);
    ASSERT_TRUE(timeline.WaitForCount("ended", 1));
    const std::vector<std::string> expected = {"prepare", "scan", "scan stopped", "ended"};
    EXPECT_EQ(timeline.Events(), expected);
    // A stopped scan clears the object list, unlike the completed scan in the previous test.
    EXPECT_TRUE(objects.Empty());
    // The stop was consumed by the running job: no request bit is left pending.
    EXPECT_EQ(task->PendingRequests(), 0u);
}

// A pause during a scan, then a stop. The stop must resume the job before ending it, and the job
// must report no progress while paused.
TEST_F(TaskThreadTest, StopWhilePausedResumesBeforeStoppingAndNoProgressArrivesWhilePaused)
{
    std::atomic<int> steps{0};
    JobServices services;
    services.runScanJob = [this, &steps](const std::vector<std::string>&, const JobSignals& signals) {
        while (!signals.StopRequested()) {
            // Progress takes a callback. The test counts those callbacks to show that none ran
            // between "paused" and "running".
            signals.Progress([&] {
                timeline.Add("progress");
                ++steps;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        timeline.Add("scan stopped");
    };
    Start(std::move(services));
    objects.Add("C:\\a");
    task->Post(kRequestScan);
    // Waiting for three progress events makes sure the scan's loop is turning before the pause
    // arrives.
    ASSERT_TRUE(timeline.WaitForCount("progress", 3));
    task->Post(kRequestPause);
    ASSERT_TRUE(timeline.WaitForCount("paused", 1));
    EXPECT_TRUE(task->Paused());
    task->Post(kRequestStop);
    ASSERT_TRUE(timeline.WaitForCount("ended", 1));

    const std::vector<std::string> events = timeline.Events();
    const auto paused = std::find(events.begin(), events.end(), "paused");
    const auto running = std::find(events.begin(), events.end(), "running");
    const auto stopped = std::find(events.begin(), events.end(), "scan stopped");
    const auto ended = std::find(events.begin(), events.end(), "ended");
    // find returns end() for a missing event. Asserting the resume is present first keeps the
    // ordering checks below from comparing against end().
    ASSERT_NE(running, events.end()) << "the stop did not resume the job";
    EXPECT_LT(paused, running);
    EXPECT_LT(running, stopped);
    EXPECT_LT(stopped, ended);
    // Counts the progress events strictly between the pause notification and the resume. Zero
    // means the pause held the job.
    EXPECT_EQ(std::count(paused, running, std::string("progress")), 0);
    EXPECT_FALSE(task->Paused());
}

// An exit posted during a job is taken at once but waits for the job. The window closes only after
// the job's "ended".
TEST_F(TaskThreadTest, ExitWhileScanningWaitsForTheJobAndClosesAfterItsEnd)
{
    Gate gate;
    Start(RecordingScan(&gate));
    objects.Add("C:\\a");
    task->Post(kRequestScan);
    ASSERT_TRUE(timeline.WaitForCount("scan:1", 1));
    task->Post(kRequestExit);
    // The exit is taken while the job runs; the loop and the window stay.
    while (task->PendingRequests() != 0)
        std::this_thread::yield();
    EXPECT_EQ(timeline.Count("close"), 0);
    EXPECT_FALSE(task->Ended());

    gate.Open();
    ASSERT_TRUE(WaitForClose());
    // Ended turns true only after the thread has been joined following the close.
    task->Join();
    EXPECT_TRUE(task->Ended());
    const std::vector<std::string> expected = {"prepare", "scan:1", "scan done", "ended", "close"};
    EXPECT_EQ(timeline.Events(), expected);
}

// Unlike the previous test, SetClosePending before the exit makes the exit stop the running job
// instead of waiting for it. The scan returns only because StopRequested turns true.
TEST_F(TaskThreadTest, ExitWithTheWindowClosingStopsTheRunningJob)
{
    JobServices services;
    services.runScanJob = [this](const std::vector<std::string>&, const JobSignals& signals) {
        timeline.Add("scan");
        while (!signals.StopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        timeline.Add("scan stopped");
    };
    Start(std::move(services));
    objects.Add("C:\\a");
    task->Post(kRequestScan);
    ASSERT_TRUE(timeline.WaitForCount("scan", 1));
    task->SetClosePending();
    task->Post(kRequestExit);
    ASSERT_TRUE(WaitForClose());
    const std::vector<std::string> expected = {"prepare", "scan", "scan stopped", "ended", "close"};
    EXPECT_EQ(timeline.Events(), expected);
}

TEST_F(TaskThreadTest, EveryJobHasOnePrepareBeforeAndOneEndAfter)
{
    std::vector<int> archivesDuringJobs;
    std::vector<size_t> objectsDuringCheck;
    JobServices services;
    services.runStartupCheck = [&](const JobSignals&) {
        timeline.Add("check");
        // Records CheckArchives and CheckEMailFiles as each job sees them. The plain startup check
        // sees 1,1, while the express check and its scan see 0,0 each.
        archivesDuringJobs.push_back(config::CurrentScanSettings().CheckArchives);
        archivesDuringJobs.push_back(config::CurrentScanSettings().CheckEMailFiles);
        objectsDuringCheck.push_back(objects.Snapshot().size());
    };
    services.runScanJob = [&](const std::vector<std::string>& list, const JobSignals&) {
        timeline.Add("scan:" + std::to_string(list.size()));
        archivesDuringJobs.push_back(config::CurrentScanSettings().CheckArchives);
        archivesDuringJobs.push_back(config::CurrentScanSettings().CheckEMailFiles);
        timeline.Add("scan done");
    };
    // Both are on before Start, so the 0s seen inside the express job come from the job, and the
    // later checks show it put them back.
    config::CurrentScanSettings().CheckArchives = 1;
    config::CurrentScanSettings().CheckEMailFiles = 1;
    Start(std::move(services));
    objects.Add("C:\\a");
    objects.Add("C:\\b");
    // One word carries four requests. The idle order takes startup, then express, then scan, then
    // exit, which gives two jobs and a single close.
    task->Post(kRequestStartup | kRequestScan | kRequestExpress | kRequestExit);
    ASSERT_TRUE(WaitForClose());

    // The startup check gives the objects back; the express request checks,
    // then scans them in the same job and empties the list, so the scan
    // request finds nothing left to scan.
    const std::vector<std::string> expected = {"prepare",   "status0:Preparing for scanning",
                                               "check",     "ended",
                                               "prepare",   "status0:Preparing for scanning",
                                               "check",     "scan:2",
                                               "scan done", "ended",
                                               "close"};
    EXPECT_EQ(timeline.Events(), expected);
    // The checks ran on an empty list; the express check and scan with archives and mail off.
    EXPECT_EQ(objectsDuringCheck, (std::vector<size_t>{0, 0}));
    EXPECT_EQ(archivesDuringJobs, (std::vector<int>{1, 1, 0, 0, 0, 0}));
    // Restored at the job's end: the two settings.
    EXPECT_EQ(config::CurrentScanSettings().CheckArchives, 1);
    EXPECT_EQ(config::CurrentScanSettings().CheckEMailFiles, 1);
    EXPECT_TRUE(objects.Empty());
    // Every handled request is framed by busy and idle.
    EXPECT_GT(window.busyPosts.load(), 0);
}

// The startup check queues the files Windows starts; they are scanned in the
// same job on the scan thread, ahead of the paths of an express scan, and
// the objects named before the check come back at the job's end.
TEST_F(TaskThreadTest, FilesTheStartupCheckQueuesAreScannedInItsJob)
{
    // Collects each list the scan job receives, in order, one entry per scan.
    std::vector<std::vector<std::string>> scanned;
    JobServices services;
    services.runStartupCheck = [&](const JobSignals&) {
        timeline.Add("check");
        // Adding to the object list from inside the check is how the check queues files for
        // scanning in its own job.
        objects.Add("c:\\windows\\explorer.exe");
        objects.Add("c:\\apps\\tray.exe");
    };
    services.runScanJob = [&](const std::vector<std::string>& list, const JobSignals&) {
        scanned.push_back(list);
        timeline.Add("scan:" + std::to_string(list.size()));
    };
    Start(std::move(services));
    objects.Add("C:\\named");
    task->Post(kRequestStartup);
    ASSERT_TRUE(timeline.WaitForCount("ended", 1));
    // The job's end gives back the object named before the check.
    const std::vector<std::string> named = {"C:\\named"};
    // Polls for up to 500 ticks of 10 ms, because the restored list may not yet be visible when
    // "ended" is recorded.
    for (int tick = 0; tick < 500 && objects.Snapshot() != named; ++tick)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(objects.Snapshot(), named);
    // The list is emptied and refilled with one path. The second expected scan list then shows
    // where the check's two files land relative to it.
    objects.Clear();
    objects.Add("C:\\express");
    task->Post(kRequestExpress | kRequestExit);
    ASSERT_TRUE(WaitForClose());

    ASSERT_EQ(scanned.size(), 2u);
    EXPECT_EQ(scanned[0], (std::vector<std::string>{"c:\\windows\\explorer.exe", "c:\\apps\\tray.exe"}));
    EXPECT_EQ(scanned[1], (std::vector<std::string>{"c:\\windows\\explorer.exe", "c:\\apps\\tray.exe", "C:\\express"}));
    EXPECT_TRUE(objects.Empty()) << "the express job's list goes with it";
}

// An express scan: the startup check, then the queued paths, both with
// archives and mail off; whatever becomes of it, the settings come back and
// the generated paths go.
TEST_F(TaskThreadTest, ExpressChecksThenScansTheQueuedPathsWithArchivesAndMailOff)
{
    // Each case runs a fresh task on the same fixture. events is the expected timeline, and
    // settingsDuringJobs holds the archive and mail values recorded at each job call.
    struct Case {
        const char* name;
        std::vector<std::string> queued;
        bool windowAccepts;
        bool onBattery;  // and the user answers No
        std::vector<std::string> events;
        std::vector<int> settingsDuringJobs;  // CheckArchives, CheckEMailFiles at the check, then at the scan
    };
    const Case cases[] = {
        {"paths queued",
         {"C:\\WINDOWS\\system32", "C:\\boot.ini"},
         true,
         false,
         {"prepare", "status0:Preparing for scanning", "check", "scan:2", "scan done", "ended", "close"},
         {0, 0, 0, 0}},
        {"nothing queued",
         {},
         true,
         false,
         {"prepare", "status0:Preparing for scanning", "check", "ended", "close"},
         {0, 0}},
        {"window refuses", {"C:\\x"}, false, false, {"prepare", "close"}, {}},
        {"on battery, answered No", {"C:\\x"}, true, true, {"close"}, {}},
    };
    // The fixture's timeline, objects, window and platform carry over between cases. Each
    // iteration sets what it needs before Start and clears the timeline and objects at its end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> settings;
        auto record = [&settings] {
            settings.push_back(config::CurrentScanSettings().CheckArchives);
            settings.push_back(config::CurrentScanSettings().CheckEMailFiles);
        };
        JobServices services;
        services.runStartupCheck = [&](const JobSignals&) {
            timeline.Add("check");
            record();
        };
        // Checks that the scan receives exactly the queued paths, in the order they were added.
        services.runScanJob = [&](const std::vector<std::string>& list, const JobSignals&) {
            timeline.Add("scan:" + std::to_string(list.size()));
            EXPECT_EQ(list, c.queued);
            record();
            timeline.Add("scan done");
        };
        config::CurrentScanSettings().CheckArchives = 1;
        config::CurrentScanSettings().CheckEMailFiles = 1;
        window.accept = c.windowAccepts;
        // On battery with answerYes false, the job is refused before the window is asked, so the
        // timeline holds only "close".
        platform.onBattery = c.onBattery;
        platform.answerYes = false;
        for (const std::string& path : c.queued)
            objects.Add(path);
        Start(std::move(services));
        task->Post(kRequestExpress | kRequestExit);
        ASSERT_TRUE(WaitForClose());
        // The task is destroyed at the end of each case, so the next case's Start builds a new
        // one.
        task.reset();
        EXPECT_EQ(timeline.Events(), c.events);
        EXPECT_EQ(settings, c.settingsDuringJobs);
        EXPECT_EQ(config::CurrentScanSettings().CheckArchives, 1);
        EXPECT_EQ(config::CurrentScanSettings().CheckEMailFiles, 1);
        // In every case, refused ones included, the queued paths are gone once the task has
        // exited.
        EXPECT_TRUE(objects.Empty());
        timeline.Clear();
        objects.Clear();
    }
}

// An express scan stopped midway must still put back the exact pair of settings it found and empty
// the list.
TEST_F(TaskThreadTest, AStoppedExpressScanRestoresTheSettingsAndEmptiesTheList)
{
    std::vector<int> duringScan;
    JobServices services;
    services.runScanJob = [&](const std::vector<std::string>&, const JobSignals& signals) {
        duringScan = {config::CurrentScanSettings().CheckArchives, config::CurrentScanSettings().CheckEMailFiles};
        timeline.Add("scan");
        while (!signals.StopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        timeline.Add("scan stopped");
    };
    config::CurrentScanSettings().CheckArchives = 1;
    // Archives on and mail off before the job, so the restore must bring back exactly this mixed
    // pair, not both on.
    config::CurrentScanSettings().CheckEMailFiles = 0;
    Start(std::move(services));
    objects.Add("C:\\WINDOWS\\temp");
    task->Post(kRequestExpress);
    ASSERT_TRUE(timeline.WaitForCount("scan", 1));
    // IsBusy holds while the express scan runs and turns false once it has ended.
    EXPECT_TRUE(task->IsBusy());
    task->Post(kRequestStop);
    ASSERT_TRUE(timeline.WaitForCount("ended", 1));
    EXPECT_EQ(duringScan, (std::vector<int>{0, 0}));
    EXPECT_EQ(config::CurrentScanSettings().CheckArchives, 1);
    EXPECT_EQ(config::CurrentScanSettings().CheckEMailFiles, 0);
    EXPECT_TRUE(objects.Empty());
    EXPECT_FALSE(task->IsBusy());
}

// F6 on an idle program: the memory request alone is a job that tests the
// memory and scans nothing; with a scan to follow it only marks that scan.
TEST_F(TaskThreadTest, TheMemoryRequestAloneRunsAMemoryTestJob)
{
    // Each case runs its own task. events and statuses are what the memory request alone must
    // produce, including when the window refuses.
    struct Case {
        const char* name;
        int testMemory;
        bool windowAccepts;
        std::vector<std::string> events;
        std::vector<int> statuses;
    };
    const Case cases[] = {
        {"TestMemory on", 1, true, {"prepare", "memory", "ended", "close"}, {6, 3}},
        {"TestMemory off: asked for, so tested", 0, true, {"prepare", "memory", "ended", "close"}, {6, 3}},
        {"window refuses", 1, false, {"prepare", "close"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> statuses;
        JobServices services = RecordingScan();
        // Records each controller status sent. The cases expect 6 then 3 when the memory job runs,
        // and none when the window refuses it.
        services.sendControllerStatus = [&statuses](int status) { statuses.push_back(status); };
        services.runMemoryTest = [this] {
            timeline.Add("memory");
            return 0;
        };
        // With TestMemory 0 the explicit request still runs the test, as the second case expects.
        config::Settings().TestMemory = c.testMemory;
        window.accept = c.windowAccepts;
        Start(std::move(services));
        task->Post(kRequestMemory);
        ASSERT_TRUE(timeline.WaitForCount("prepare", 1));
        // Exit only once the memory request is taken: together, the exit would go first.
        while (task->PendingRequests() != 0 || task->IsBusy())
            std::this_thread::yield();
        task->Post(kRequestExit);
        ASSERT_TRUE(WaitForClose());
        task.reset();
        EXPECT_EQ(timeline.Events(), c.events);
        EXPECT_EQ(statuses, c.statuses);
        timeline.Clear();
    }
}

// A memory job the window refuses must not leave the memory test armed for the next scan.
TEST_F(TaskThreadTest, ARefusedMemoryJobLeavesNoMemoryTestForTheNextScan)
{
    JobServices services = RecordingScan();
    services.runMemoryTest = [this] {
        timeline.Add("memory");
        return 0;
    };
    config::Settings().TestMemory = 1;
    window.accept = false;
    Start(std::move(services));
    task->Post(kRequestMemory);
    // The loop reports idle once the request is handled.
    while (window.idlePosts.load() == 0)
        std::this_thread::yield();
    EXPECT_EQ(timeline.Events(), (std::vector<std::string>{"prepare"}));
    // The refusal cleared the pending test, so the scan below runs with no "memory" event.
    EXPECT_FALSE(task->MemoryTestPending());
    window.accept = true;
    objects.Add("C:\\a");
    task->Post(kRequestScan | kRequestExit);
    ASSERT_TRUE(WaitForClose());
    const std::vector<std::string> expected = {"prepare", "prepare", "scan:1", "scan done", "ended", "close"};
    EXPECT_EQ(timeline.Events(), expected);
}

// With a path queued, the memory request marks the coming scan instead of starting a job of its
// own.
TEST_F(TaskThreadTest, TheMemoryRequestWithPathsQueuedWaitsForTheScan)
{
    JobServices services = RecordingScan();
    services.runMemoryTest = [this] {
        timeline.Add("memory");
        return 0;
    };
    config::Settings().TestMemory = 1;
    Start(std::move(services));
    objects.Add("C:\\a");
    task->Post(kRequestMemory);
    // Waits until the memory bit is taken. The task then stays idle, with the test pending until a
    // scan runs.
    while (task->PendingRequests() != 0)
        std::this_thread::yield();
    EXPECT_TRUE(task->MemoryTestPending());
    EXPECT_FALSE(task->IsBusy());
    task->Post(kRequestScan | kRequestExit);
    ASSERT_TRUE(WaitForClose());
    // The memory test runs inside the scan's job, after its prepare and ahead of the scan itself.
    const std::vector<std::string> expected = {"prepare", "memory", "scan:1", "scan done", "ended", "close"};
    EXPECT_EQ(timeline.Events(), expected);
    EXPECT_FALSE(task->MemoryTestPending());
}

// The pending flag stays set while the memory test runs under the gate and clears only once the
// job ends.
TEST_F(TaskThreadTest, MemoryTestPendingLastsUntilTheMemoryTestHasRun)
{
    Gate gate;
    JobServices services;
    services.runMemoryTest = [this, &gate] {
        timeline.Add("memory");
        gate.Wait();
        return 0;
    };
    Start(std::move(services));
    EXPECT_FALSE(task->MemoryTestPending());
    task->Post(kRequestMemory);
    ASSERT_TRUE(timeline.WaitForCount("memory", 1));
    EXPECT_TRUE(task->MemoryTestPending());
    EXPECT_TRUE(task->IsBusy());
    gate.Open();
    ASSERT_TRUE(timeline.WaitForCount("ended", 1));
    EXPECT_FALSE(task->MemoryTestPending());
}

// LoopRunning is false before Start, true once Start returns, and false again after the exit and
// the join.
TEST_F(TaskThreadTest, TheLoopRunsFromStartUntilTheExit)
{
    // An empty JobServices is enough here, since only the exit is posted.
    task = std::make_unique<ZorvaTaskThread>(&platform, &window, &objects, JobServices{}, &files, "C:\\Zorva\\", false);
    EXPECT_FALSE(task->LoopRunning());
    ASSERT_TRUE(task->Start());
    EXPECT_TRUE(task->LoopRunning());
    task->Post(kRequestExit);
    ASSERT_TRUE(WaitForClose());
    task->Join();
    EXPECT_FALSE(task->LoopRunning());
}

// Covers whether a memory test runs in the scan's job depending on TestMemory and whether memory
// was requested. The last case adds the startup bit, as at program start.
TEST_F(TaskThreadTest, MemoryFirstRunsTheMemoryTestWhenTestMemoryIsOn)
{
    struct Case {
        int testMemory;
        bool memoryRequested;
        std::vector<int> statuses;
        int memoryTests;
        bool startupCheckFirst = false;  // as the start-up requests them: memory, startup, scan
    };
    const Case cases[] = {
        {1, true, {6, 3}, 1},
        {0, true, {3}, 0},
        {1, false, {3}, 0},
        {1, true, {6, 3}, 1, true},
    };
    for (const Case& c : cases) {
        std::vector<int> statuses;
        int memoryTests = 0;
        JobServices services = RecordingScan();
        services.sendControllerStatus = [&statuses](int status) { statuses.push_back(status); };
        // Returns -1, yet the expected statuses are still {6, 3} whenever the test runs. The
        // assertions use only how often it ran.
        services.runMemoryTest = [&memoryTests] {
            ++memoryTests;
            return -1;
        };
        config::Settings().TestMemory = c.testMemory;
        Start(std::move(services));
        objects.Add("C:\\a");
        // The memory and startup bits are added only when the case asks for them; scan and exit
        // are always posted. Without the memory bit, or with TestMemory 0, only status 3 is sent.
        task->Post((c.memoryRequested ? uint32_t{kRequestMemory} : 0u) |
                   (c.startupCheckFirst ? uint32_t{kRequestStartup} : 0u) | kRequestScan | kRequestExit);
        ASSERT_TRUE(WaitForClose());
        task.reset();
        EXPECT_EQ(statuses, c.statuses) << c.testMemory << c.memoryRequested << c.startupCheckFirst;
        EXPECT_EQ(memoryTests, c.memoryTests) << c.testMemory << c.memoryRequested << c.startupCheckFirst;
        timeline.Clear();
        objects.Clear();
    }
}

TEST_F(TaskThreadTest, NoDatabasesRefusesTheJobWithTheMessage)
{
    struct Case {
        bool promptsOff;
        size_t boxes;
    };
    // Loops over the two cases by value. With prompts off no box is shown, and with prompts on
    // exactly one. The log line and the error sound come in both.
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        zorva::test::RecordingSink sink;
        config::RunFlags().doNotAsk = c.promptsOff;
        int loads = 0;
        int sounds = 0;
        JobServices services = RecordingScan();
        // With databases reported as not loaded, the task calls loadDatabases once. Its false
        // return refuses the job with the message and the sound.
        services.databasesLoaded = [] { return false; };
        services.loadDatabases = [&loads] {
            ++loads;
            return false;
        };
        services.playErrorSound = [&sounds] { ++sounds; };
        Start(std::move(services));
        objects.Add("C:\\a");
        task->Post(kRequestScan | kRequestExit);
        ASSERT_TRUE(WaitForClose());
        task.reset();
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(sounds, 1);
        EXPECT_EQ(sink.log, "Invalid virus database or invalid path to virus database.\n");
        ASSERT_EQ(sink.boxes.size(), c.boxes);
        if (c.boxes != 0) {
            EXPECT_EQ(sink.boxes[0].text,
                      "Invalid virus database or invalid path to virus database.\n"
                      "Specify correct path to virus databases.");
        }
        // The refused job never reached the window: no prepare, only the close from the exit.
        EXPECT_EQ(timeline.Events(), (std::vector<std::string>{"close"}));
        timeline.Clear();
    }
}

// When none are loaded, loadDatabases sets the flag and returns true, and the job then goes on to
// its scan.
TEST_F(TaskThreadTest, DatabasesLoadedBeforeTheJobWhenNoneWere)
{
    bool loaded = false;
    JobServices services = RecordingScan();
    services.databasesLoaded = [&loaded] { return loaded; };
    services.loadDatabases = [&loaded] { return loaded = true; };
    Start(std::move(services));
    objects.Add("C:\\a");
    task->Post(kRequestScan | kRequestExit);
    ASSERT_TRUE(WaitForClose());
    EXPECT_TRUE(loaded);
    EXPECT_EQ(timeline.Count("scan done"), 1);
}

// A job the window refuses must hand back the job lock and leave the loop able to start the next
// job.
TEST_F(TaskThreadTest, AWindowThatRefusesKeepsTheJobFromStartingAndTheLockFree)
{
    Start(RecordingScan());
    window.accept = false;
    objects.Add("C:\\a");
    task->Post(kRequestScan);
    ASSERT_TRUE(timeline.WaitForCount("prepare", 1));
    while (task->PendingRequests() != 0)
        std::this_thread::yield();
    // The lock went back: another holder gets it at once, and the next job runs.
    task->TheJobLock()->Take();
    task->TheJobLock()->Release();
    // The second post succeeds, which shows the refusal did not stick.
    window.accept = true;
    task->Post(kRequestScan | kRequestExit);
    ASSERT_TRUE(WaitForClose());
    const std::vector<std::string> expected = {"prepare", "prepare", "scan:1", "scan done", "ended", "close"};
    EXPECT_EQ(timeline.Events(), expected);
}

TEST_F(TaskThreadTest, OnBatteryTheUserDecides)
{
    struct Case {
        bool onBattery;
        bool checkBattery;
        bool answerYes;
        size_t questions;
        int scans;
    };
    const Case cases[] = {
        {true, true, false, 1, 0},
        {true, true, true, 1, 1},
        {true, false, false, 0, 1},
        {false, true, false, 0, 1},
    };
    // On battery with the check on, one question is asked and the scan runs only on Yes. With the
    // check off, or not on battery, no question is asked and the scan runs.
    for (const Case& c : cases) {
        platform.onBattery = c.onBattery;
        // The charge shows up in the question text as "charge remaining - 42%".
        platform.charge = 42;
        platform.answerYes = c.answerYes;
        platform.questions.clear();
        JobServices services = RecordingScan();
        services.checkBattery = [&c] { return c.checkBattery; };
        Start(std::move(services));
        objects.Add("C:\\a");
        task->Post(kRequestScan | kRequestExit);
        ASSERT_TRUE(WaitForClose());
        task.reset();
        ASSERT_EQ(platform.questions.size(), c.questions);
        if (c.questions != 0) {
            EXPECT_EQ(platform.questions[0],
                      "Warning! The computer is running on battery (charge remaining - 42%). "
                      "Are you sure you want to start scanning?");
        }
        EXPECT_EQ(timeline.Count("scan done"), c.scans);
        // Prepare counts match the scan counts, so the battery question is settled before the
        // window is asked.
        EXPECT_EQ(timeline.Count("prepare"), c.scans);
        timeline.Clear();
        objects.Clear();
    }
}

// Pause and stop find no job, and the scan finds an empty list, so no job starts and only the
// exit's close appears.
TEST_F(TaskThreadTest, ScanWithNothingQueuedStartsNoJob)
{
    Start(RecordingScan());
    task->Post(kRequestScan | kRequestPause | kRequestStop | kRequestExit);
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(timeline.Events(), (std::vector<std::string>{"close"}));
}

// 36 falls in the highest band, and the vector holds a single entry: the priority was set once,
// for the one job.
TEST_F(TaskThreadTest, ScanPriorityGoesToTheTaskThread)
{
    config::CurrentScanSettings().ScanPriority = 36;
    Start(RecordingScan());
    objects.Add("C:\\a");
    task->Post(kRequestScan | kRequestExit);
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(platform.priorities, (std::vector<ThreadPriority>{ThreadPriority::kHighest}));
}

TEST_F(TaskThreadTest, ExitDeletesTheRunsTemporaryFilesAndEndsTheReloadThread)
{
    int reloadEnds = 0;
    JobServices services;
    services.endReloadThread = [&reloadEnds] { ++reloadEnds; };
    files.files["C:\\T\\zrv1.tmp"] = "x";
    Start(std::move(services));
    // The list file's name comes from the directory given to the task: "C:\\Zorva\\" plus
    // "tmp.files0".
    task->TempFiles().Add("C:\\T\\zrv1.tmp", false);
    task->Post(kRequestExit);
    ASSERT_TRUE(WaitForClose());
    task->Join();
    EXPECT_EQ(task->TempFiles().ListFile(), "C:\\Zorva\\tmp.files0");
    // The exit removes both the listed file and the list file itself, and it ends the reload
    // thread exactly once.
    EXPECT_FALSE(files.Exists("C:\\T\\zrv1.tmp"));
    EXPECT_FALSE(files.Exists("C:\\Zorva\\tmp.files0"));
    EXPECT_EQ(reloadEnds, 1);
}

// A temp-list request while a job runs must rewrite the list file without waiting for the job to
// end.
TEST_F(TaskThreadTest, TempListRequestKeepsTheListFileCurrentDuringAJob)
{
    Gate gate;
    Start(RecordingScan(&gate));
    objects.Add("C:\\a");
    task->Post(kRequestScan);
    ASSERT_TRUE(timeline.WaitForCount("scan:1", 1));
    // The test then waits for the temp-list bit to clear, so adding a file leads to that request,
    // and a busy loop still takes it.
    task->TempFiles().Add("C:\\T\\zrv9.tmp", false);
    while (task->PendingRequests() & kRequestTempList)
        std::this_thread::yield();
    // Written by the task thread while the job still runs.
    std::string text;
    // Spins until the list file can be read, since the bit may clear before the write has
    // happened.
    for (;;) {
        if (files.ReadText("C:\\Zorva\\tmp.files0", &text))
            break;
        std::this_thread::yield();
    }
    EXPECT_EQ(text, "C:\\T\\zrv9.tmp\n");
    // Lets the held scan finish, so the job can end before the fixture destroys the task.
    gate.Open();
}

TEST_F(TaskThreadTest, AJobThatThrowsIsReportedOnceAndEndsLikeEveryJob)
{
    const struct {
        uint32_t request;
        const char* entry;
        int scans;  // scans of the one object: the broken job's, if it is one, and the next
    } cases[] = {
        {kRequestScan, "scan thread", 2},
        {kRequestStartup, "startup check", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        task.reset();
        timeline.Clear();
        objects.Clear();
        zorva::test::RecordingSink sink;
        std::atomic<bool> broken{false};
        JobServices services;
        services.runScanJob = [&](const std::vector<std::string>& list, const JobSignals&) {
            timeline.Add("scan:" + std::to_string(list.size()));
            // exchange returns false only on its first call, so only the first scan throws. The
            // follow-up scan runs normally. In the startup case no scan throws, giving 1.
            if (c.request == kRequestScan && !broken.exchange(true))
                throw std::runtime_error("the job broke");
        };
        services.runStartupCheck = [this](const JobSignals&) {
            timeline.Add("check");
            throw std::runtime_error("the job broke");
        };
        Start(std::move(services));
        objects.Add("C:\\a");
        task->Post(c.request);
        ASSERT_TRUE(timeline.WaitForCount("ended", 1));
        // The job lock went back and the loop goes on: the next job runs to its end.
        task->Post(kRequestScan);
        ASSERT_TRUE(timeline.WaitForCount("ended", 2));
        EXPECT_EQ(timeline.Count("scan:1"), c.scans);
        // Exactly one message box per case. It names the entry, "scan thread" or "startup check",
        // together with the exception's text.
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_NE(sink.boxes[0].text.find(std::string("Internal error: ") + c.entry + ": the job broke"),
                  std::string::npos)
            << sink.boxes[0].text;
    }
}

TEST_F(TaskThreadTest, StressOfRandomRequestsFromThreeThreadsEndsCleanly)
{
    std::atomic<int> jobsRun{0};
    std::atomic<int> scansRun{0};
    std::atomic<int> checksRun{0};
    JobServices services;
    services.runScanJob = [&jobsRun, &scansRun](const std::vector<std::string>&, const JobSignals& signals) {
        ++jobsRun;
        ++scansRun;
        // Up to 20 steps of 200 µs each, ending early on a stop. Jobs stay short but can still be
        // paused or stopped while they run.
        for (int i = 0; i < 20 && !signals.StopRequested(); ++i) {
            signals.Progress([] {});
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    services.runStartupCheck = [&jobsRun, &checksRun](const JobSignals&) {
        ++jobsRun;
        ++checksRun;
    };
    Start(std::move(services));

    // Exit is left out so the loop survives the stress; it is posted only after the settling
    // below.
    const uint32_t bits[] = {kRequestMemory,   kRequestStartup, kRequestScan,   kRequestStop,
                             kRequestTempList, kRequestPause,   kRequestExpress};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::vector<std::thread> posters;
    // Fixed seeds 1 to 3 make each thread's sequence of words repeatable, though the threads'
    // interleaving is not.
    for (unsigned seed = 1; seed <= 3; ++seed)
        posters.emplace_back([&, seed] {
            std::mt19937 random(seed);
            while (std::chrono::steady_clock::now() < until) {
                uint32_t word = 0;
                // Each bit joins the word with a chance of one in three. One round in four queues
                // a path, and one in sixteen adds one of eight temp file names.
                for (uint32_t bit : bits)
                    if (random() % 3 == 0)
                        word |= bit;
                if (random() % 4 == 0)
                    objects.Add("C:\\x");
                if (random() % 16 == 0)
                    task->TempFiles().Add("C:\\T\\zrv" + std::to_string(random() % 8) + ".tmp", random() % 2 == 0);
                task->Post(word);
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
            }
        });
    for (std::thread& poster : posters)
        poster.join();

    // Let the last of the stress settle: a stop still pending would rightly
    // drop a scan posted together with it, and a job left paused waits for
    // the user, so it is stopped (which resumes it first).
    const auto settle = std::chrono::steady_clock::now() + kPatience;
    while ((task->IsBusy() || task->PendingRequests() != 0) && std::chrono::steady_clock::now() < settle) {
        if (task->Paused())
            task->Post(kRequestStop);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(task->IsBusy()) << "paused " << task->Paused() << " pending " << task->PendingRequests();
    ASSERT_EQ(task->PendingRequests(), 0u);

    // Still answering: a scan posted now runs, and the exit ends the loop.
    const int before = jobsRun;
    objects.Add("C:\\last");
    task->Post(kRequestScan | kRequestExit);
    ASSERT_TRUE(WaitForClose());
    task->Join();
    EXPECT_GT(jobsRun.load(), before);
    // The window always accepts here, so every prepare must be matched by an ended, whatever the
    // stress did.
    EXPECT_EQ(timeline.Count("prepare"), timeline.Count("ended"));
    // A scan stopped before its walk began counts as a job without running one.
    // An express job runs a check and then a scan: each at most once per job.
    EXPECT_LE(scansRun.load(), timeline.Count("prepare"));
    EXPECT_LE(checksRun.load(), timeline.Count("prepare"));
    EXPECT_EQ(timeline.Count("close"), 1);
    // Pause notifications alternate, starting with "paused".
    std::string last = "running";
    for (const std::string& event : timeline.Events()) {
        if (event == "paused" || event == "running") {
            EXPECT_NE(event, last);
            last = event;
        }
        // The reset after "ended" lets the next job's first notification be "paused" without
        // counting as a repeat.
        if (event == "ended")
            last = "running";  // a job never ends paused
    }
    EXPECT_FALSE(task->Paused());
}

}  // namespace
}  // namespace zorva::jobs
