// core/jobs/engine_reload_thread_win32.h
// The engine reload thread: waits on the named manual-reset event
// "ZorvaEREvent" (any process may signal it, e.g. the updater after new
// databases arrived) and then, once no job runs, reloads the engine and the
// databases through the program's reload step.
//
// The thread also waits on a private stop event. Closing a handle that
// another thread waits on does not end that wait on Windows, and signalling
// the named event would make every running instance reload: the stop event
// ends only this thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "core/jobs/task_thread_platform.h"

namespace zorva::jobs {

constexpr char kEngineReloadEventName[] = "ZorvaEREvent";

class EngineReloadThread {
public:
    EngineReloadThread() = default;
    ~EngineReloadThread();
    EngineReloadThread(const EngineReloadThread&) = delete;
    EngineReloadThread& operator=(const EngineReloadThread&) = delete;

    // Creates (or opens) the named event; on the NT family with a null access
    // list so that any process may signal it. False when it cannot be made.
    bool CreateReloadEvent(bool ntFamily);

    // Starts the thread (created suspended, its handle duplicated and kept,
    // then resumed). `jobLock` is taken around every reload, so a reload
    // waits for a running job; `reload` does the work.
    bool Start(JobLock* jobLock, std::function<void()> reload);

    // Lets the thread end (from any thread; the task thread at exit).
    void RequestStop();

    // Exit step 4: ends the thread, waits for it in steps of 1000 ms and
    // closes the named event.
    void Stop();

    // True while the thread runs.
    bool Running() const { return thread_ != nullptr && WaitForSingleObject(thread_, 0) == WAIT_TIMEOUT; }

    // Completed reloads (for diagnostics and tests).
    unsigned ReloadCount() const { return reloads_; }

private:
    static DWORD WINAPI Entry(void* self);
    void Run();

    HANDLE event_ = nullptr;      // ZorvaEREvent
    HANDLE stopEvent_ = nullptr;  // private, manual-reset
    HANDLE thread_ = nullptr;     // the duplicated handle the program keeps
    JobLock* jobLock_ = nullptr;
    std::function<void()> reload_;
    std::atomic<unsigned> reloads_{0};
};

}  // namespace zorva::jobs
