// tests/core/jobs/job_control_win32_test.cpp
// Job control on the platform: the task thread driving the hidden stand-in
// window through real window messages, the instance probe with CExistWnd,
// the temporary-file lists on disk with and without another instance, and
// the engine reload thread signalled from another process.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "config/command_line/run_flags.h"
#include "config/process_settings.h"
#include "core/notify/job_window_win32.h"
#include "core/jobs/engine_reload_thread_win32.h"
#include "core/jobs/instance_probe_win32.h"
#include "core/jobs/task_thread.h"
#include "core/jobs/task_thread_impersonation_win32.h"
#include "core/jobs/task_thread_platform_win32.h"
#include "core/jobs/temp_file_lists_win32.h"
#include "i18n/message_table.h"
#include "support/recording_sink.h"

namespace zorva::jobs {
namespace {

// 60 s is far beyond any normal wait, so a test that reaches it has hung rather than run slowly.
constexpr DWORD kPatienceMs = 60000;  // only a hang runs it out
constexpr char kChildVariable[] = "ZORVA_JOBS_SIGNAL_CHILD";

// Polls `done` until it holds or the patience runs out.
bool Eventually(const std::function<bool()>& done)
{
    // Polls every 5 ms, then checks once more after the time runs out, so a condition that turns
    // true at the last moment still passes.
    for (DWORD waited = 0; waited < kPatienceMs; waited += 5) {
        if (done())
            return true;
        Sleep(5);
    }
    return done();
}

// A thread with a message loop that owns the windows made by `create`.
class WindowThread {
public:
    // create runs on the new thread, so the windows it makes belong to that thread and its loop
    // dispatches their messages. The constructor waits on the manual-reset event until creation is
    // done and threadId_ is set.
    explicit WindowThread(std::function<bool()> create)
    {
        ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this, create] {
            created_ = create();
            threadId_ = GetCurrentThreadId();
            SetEvent(ready_);
            MSG message;
            // GetMessageA returns 0 on WM_QUIT and -1 on error, so the loop ends on either.
            while (GetMessageA(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            // LoopEnded tells tests that something inside the loop ended it, such as a closed
            // window. The destructor then skips posting WM_QUIT.
            loopEnded_ = true;
        });
        WaitForSingleObject(ready_, INFINITE);
    }
    ~WindowThread()
    {
        // threadId_ is valid here because the constructor waited for the event, which is set only
        // after threadId_ is stored.
        if (!loopEnded_)
            PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
        CloseHandle(ready_);
    }
    bool Created() const { return created_; }
    bool LoopEnded() const { return loopEnded_; }

private:
    HANDLE ready_;
    std::thread thread_;
    std::atomic<bool> created_{false};
    std::atomic<bool> loopEnded_{false};
    DWORD threadId_ = 0;
};

// Top-level windows need a Wine graphics driver; a prefix without a display
// gets one with HKCU\Software\Wine\Drivers "Graphics"="null".
bool TopLevelWindowsAvailable()
{
    // A zero-sized popup STATIC window is the cheapest top-level window. If it can't be made, the
    // tests that need a CExistWnd are skipped.
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (probe == nullptr)
        return false;
    DestroyWindow(probe);
    return true;
}

// GTEST_SKIP returns from the enclosing function, so the macro only works directly in a test body.
#define REQUIRE_TOP_LEVEL_WINDOWS()                                                                  \
    if (!TopLevelWindowsAvailable())                                                                 \
    GTEST_SKIP() << "no graphics driver for top-level windows (Wine: HKCU\\Software\\Wine\\Drivers " \
                    "Graphics=null)"

class JobControlWin32 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(i18n::InitMessageTable());
        config::ResetProcessSettings();
        config::ResetRunFlags();
        config::RunFlags().doNotAsk = true;
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // The folder name holds the process id and the test name, so concurrent runs and tests
        // never share leftover files.
        folder = std::string(temp) + "zorva_jobs_" + std::to_string(GetCurrentProcessId()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    }
    void TearDown() override
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            // Only plain files directly in the folder are deleted. A subdirectory would stay, and
            // RemoveDirectoryA would then fail.
            do
                DeleteFileA((folder + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
        config::ResetRunFlags();
        config::ResetProcessSettings();
    }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder + name, std::ios::binary) << text;
    }
    bool Exists(const std::string& name) { return GetFileAttributesA((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::string folder;
    Win32TaskPlatform platform;
    Win32TempFileSystem files{true};
    ScanObjectList objects;
};

TEST_F(JobControlWin32, ScanAndExitThroughTheStandInWindowRunOneJobAndCloseTheRun)
{
    notify::CJobStandInWindow standIn;
    std::atomic<int> prepared{0};
    std::atomic<int> ended{0};
    WindowThread ui([&] {
        notify::CJobStandInWindow::Hooks hooks;
        hooks.jobPrepared = [&prepared] { ++prepared; };
        hooks.jobEnded = [&ended] { ++ended; };
        return standIn.Create(hooks, true);
    });
    ASSERT_TRUE(ui.Created());
    notify::WindowJobNotifier notifier(standIn.Handle(), standIn.Handle(), standIn.Handle());

    std::atomic<int> progressWhilePaused{0};
    JobServices services;
    services.runScanJob = [&](const std::vector<std::string>& list, const JobSignals& signals) {
        EXPECT_EQ(list, (std::vector<std::string>{"C:\\a"}));
        while (!signals.StopRequested())
            signals.Progress([&] {
                if (standIn.PauseStates().size() % 2 == 1)
                    ++progressWhilePaused;
                Sleep(1);
            });
    };
    services.runStartupCheck = [](const JobSignals&) {};
    ZorvaTaskThread task(&platform, &notifier, &objects, services, &files, folder, false);
    ASSERT_TRUE(task.Start());

    task.Post(kRequestStartup);
    // The startup request runs a job of its own, which accounts for the first prepared and ended
    // pair counted at the end.
    ASSERT_TRUE(Eventually([&] { return standIn.EndedCount() == 1; }));
    EXPECT_EQ(standIn.StatusText(0), "Preparing for scanning");

    objects.Add("C:\\a");
    task.Post(kRequestScan);
    // The pause is only posted once the scan is busy, so the pause lands inside the running job.
    ASSERT_TRUE(Eventually([&] { return task.IsBusy(); }));
    task.Post(kRequestPause);
    ASSERT_TRUE(Eventually([&] { return standIn.PauseStates().size() == 1; }));
    // Stop and exit together while paused: resume, stop, end the job, close.
    task.Post(kRequestStop | kRequestExit);
    ASSERT_TRUE(Eventually([&] { return ui.LoopEnded(); }));
    task.Join();

    EXPECT_TRUE(standIn.Closed());
    // Two jobs ran, startup and scan, so each count is 2 both in the window and in the hooks.
    EXPECT_EQ(standIn.PreparedCount(), 2u);
    EXPECT_EQ(standIn.EndedCount(), 2u);
    EXPECT_EQ(prepared.load(), 2);
    EXPECT_EQ(ended.load(), 2);
    // Pause states 1 then 0: the pause was recorded, then undone by the resume that comes first in
    // the stop-and-exit request.
    EXPECT_EQ(standIn.PauseStates(), (std::vector<int>{1, 0}));
    EXPECT_EQ(progressWhilePaused.load(), 0);
    EXPECT_TRUE(objects.Empty());  // the job was stopped
}

TEST_F(JobControlWin32, StandInTracesItsStepsByTheLevelItWasGivenNotByTheLiveFlags)
{
    for (const bool trace : {true, false}) {
        test::RecordingSink sink;
        config::RunFlags().debugLevel = trace ? 0 : 1;  // the live flag says the opposite
        notify::CJobStandInWindow standIn;
        WindowThread ui([&] {
            notify::CJobStandInWindow::Hooks hooks;
            hooks.traceSteps = trace;
            return standIn.Create(hooks, false);
        });
        ASSERT_TRUE(ui.Created());
        notify::WindowJobNotifier notifier(standIn.Handle(), standIn.Handle(), nullptr);
        // The notifier calls are made on the test thread while the UI thread's message loop runs
        // the window.
        EXPECT_TRUE(notifier.PrepareJob());
        notifier.JobEnded();
        EXPECT_EQ(sink.log, trace ? "{DBG: window: job prepared}\n{DBG: window: job ended}\n" : "") << trace;
    }
}

TEST_F(JobControlWin32, ProbeFindsARunningInstanceByItsExistWindow)
{
    // ExistAnswerFor answers only kExistQuestion. 0 and the next value both get 0.
    EXPECT_EQ(ExistAnswerFor(kExistQuestion), static_cast<LRESULT>(kExistAnswer));
    EXPECT_EQ(ExistAnswerFor(0), 0);
    EXPECT_EQ(ExistAnswerFor(kExistQuestion + 1), 0);

    // This check runs before the skip, so it still runs without a graphics driver and expects no
    // instance window to be found.
    EXPECT_FALSE(ProbeOtherInstance());
    REQUIRE_TOP_LEVEL_WINDOWS();
    {
        CExistWnd exist;
        WindowThread ui([&] { return exist.Create(); });
        ASSERT_TRUE(ui.Created());
        EXPECT_TRUE(ProbeOtherInstance());
    }
}

TEST_F(JobControlWin32, LeftoverListFileIsCleanedAndReusedWhenAlone)
{
    // Three listed paths, the last ending in CRLF. The expectations show both zrv files deleted
    // while the listed keep.tmp survives.
    Write("tmp.files0", folder + "zrv1.tmp\n" + folder + "keep.tmp\n" + folder + "zrvA.tmp\r\n");
    Write("zrv1.tmp", "x");
    Write("zrvA.tmp", "x");
    Write("keep.tmp", "x");
    ZorvaTaskThread task(&platform, nullptr, &objects, JobServices(), &files, folder, ProbeOtherInstance());
    // Running alone, the task reuses list file 0 after clearing it, so tmp.files0 is gone until a
    // temporary file is added.
    EXPECT_EQ(task.TempFiles().ListFile(), folder + "tmp.files0");
    EXPECT_FALSE(Exists("zrv1.tmp"));
    EXPECT_FALSE(Exists("zrvA.tmp"));
    EXPECT_TRUE(Exists("keep.tmp"));
    EXPECT_FALSE(Exists("tmp.files0"));

    // This run's list file follows its temporary files and goes at exit.
    ASSERT_TRUE(task.Start());
    Write("zrv2.tmp", "x");
    task.TempFiles().Add(folder + "zrv2.tmp", false);
    // Adding a temporary file after Start makes the list file reappear, so a crash would leave the
    // file to be cleaned up next run.
    ASSERT_TRUE(Eventually([&] { return Exists("tmp.files0"); }));
    task.Post(kRequestExit);
    task.Join();
    // At exit both the temporary file and its list file are removed.
    EXPECT_FALSE(Exists("zrv2.tmp"));
    EXPECT_FALSE(Exists("tmp.files0"));
}

TEST_F(JobControlWin32, ASecondInstanceLeavesTheListFilesAlone)
{
    REQUIRE_TOP_LEVEL_WINDOWS();
    Write("tmp.files0", folder + "zrv1.tmp\n");
    Write("zrv1.tmp", "x");
    CExistWnd exist;
    WindowThread ui([&] { return exist.Create(); });
    ASSERT_TRUE(ui.Created());
    const bool another = ProbeOtherInstance();
    EXPECT_TRUE(another);
    ZorvaTaskThread task(&platform, nullptr, &objects, JobServices(), &files, folder, another);
    // With another instance running, this task takes list file 1 and leaves file 0 and the files
    // it lists untouched.
    EXPECT_EQ(task.TempFiles().ListFile(), folder + "tmp.files1");
    EXPECT_TRUE(Exists("tmp.files0"));
    EXPECT_TRUE(Exists("zrv1.tmp"));
}

// Run as a child process by the reload test: signals the event from outside.
TEST(ReloadSignal, FromAnotherProcess)
{
    // The environment variable is set only for the child process, so in a normal run this test
    // skips.
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs only as the reload test's child process";
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, kEngineReloadEventName);
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(SetEvent(event));
    CloseHandle(event);
}

DWORD RunChildSignal()
{
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // The child is this same executable, filtered down to the signalling test.
    std::string command = std::string("\"") + exe + "\" --gtest_filter=ReloadSignal.FromAnotherProcess";
    // The child inherits the variable at CreateProcessA, and it is cleared right after so the
    // parent's environment is restored.
    SetEnvironmentVariableA(kChildVariable, "1");
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &process);
    SetEnvironmentVariableA(kChildVariable, nullptr);
    // 0xFFFFFFFF means the child could not be started. The callers expect 0, the exit code of a
    // passing gtest run.
    if (!started)
        return 0xFFFFFFFFu;
    // If the child hangs past the patience, GetExitCodeProcess reports STILL_ACTIVE, which is not
    // 0, so the caller's assertion fails.
    WaitForSingleObject(process.hProcess, kPatienceMs);
    DWORD code = 0xFFFFFFFFu;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST_F(JobControlWin32, ReloadEventFromAnotherProcessReloadsAndWaitsForARunningJob)
{
    ZorvaTaskThread task(&platform, nullptr, &objects, JobServices(), &files, folder, false);
    std::atomic<int> reloads{0};
    EngineReloadThread reload;
    ASSERT_TRUE(reload.CreateReloadEvent(true));
    // The reload thread shares the task's job lock, and the callback counts each reload.
    ASSERT_TRUE(reload.Start(task.TheJobLock(), [&reloads] { ++reloads; }));

    // Idle: the signal from another process reloads once.
    ASSERT_EQ(RunChildSignal(), 0u);
    ASSERT_TRUE(Eventually([&] { return reloads == 1; }));

    // While a job holds the job lock, the reload waits for it.
    task.TheJobLock()->Take();
    ASSERT_EQ(RunChildSignal(), 0u);
    Sleep(300);  // room for a reload that would wrongly not wait
    EXPECT_EQ(reloads.load(), 1);
    task.TheJobLock()->Release();
    ASSERT_TRUE(Eventually([&] { return reloads == 2; }));

    // One signal, one reload: the event does not stay set.
    Sleep(300);
    EXPECT_EQ(reloads.load(), 2);
    EXPECT_EQ(reload.ReloadCount(), 2u);

    // Exit step 4 ends the thread; no later signal reaches it.
    reload.Stop();
    // The event may already be gone after Stop, so a failed open is tolerated. A signal, if sent,
    // must not cause a reload.
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, kEngineReloadEventName);
    if (event != nullptr) {
        SetEvent(event);
        CloseHandle(event);
    }
    Sleep(100);
    EXPECT_EQ(reloads.load(), 2);
}

TEST_F(JobControlWin32, ExitRequestEndsTheReloadThread)
{
    EngineReloadThread reload;
    ASSERT_TRUE(reload.CreateReloadEvent(true));
    JobServices services;
    // The exit request reaches the reload thread only through this hook, which asks it to stop.
    services.endReloadThread = [&reload] { reload.RequestStop(); };
    ZorvaTaskThread task(&platform, nullptr, &objects, services, &files, folder, false);
    ASSERT_TRUE(reload.Start(task.TheJobLock(), [] {}));
    ASSERT_TRUE(task.Start());
    EXPECT_TRUE(reload.Running());
    task.Post(kRequestExit);
    task.Join();
    // RequestStop doesn't wait for the thread, so the test polls until it has ended.
    EXPECT_TRUE(Eventually([&] { return !reload.Running(); }));
}

TEST(EncryptedFileImpersonation, AServiceWithoutAStoredPasswordLeavesTheThreadAsItWas)
{
    EncryptedFileImpersonation impersonation;
    // Begin fails for a service that doesn't exist and leaves Active false.
    EXPECT_FALSE(impersonation.Begin({"ZorvaNoSuchService", "nobody", "."}));
    EXPECT_FALSE(impersonation.Active());
    HANDLE token = nullptr;
    // OpenThreadToken failing with ERROR_NO_TOKEN shows that the thread is not impersonating
    // anyone.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
    impersonation.End();  // nothing to undo
    EXPECT_FALSE(impersonation.Active());
}

}  // namespace
}  // namespace zorva::jobs
