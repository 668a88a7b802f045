// system/processes/suspended_threads.h
// Threads of other processes suspended while an action works on the file
// they run (so a running program cannot rewrite or restart it meanwhile).
// When the action did not remove the file (it failed, or the delete is only
// scheduled for the next start), the threads are resumed: left suspended,
// they would freeze the program (often Explorer) for good. Platform-
// independent; the suspending and resuming go through ThreadControl.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorva::processes {

class ThreadControl {
public:
    virtual ~ThreadControl() = default;
    virtual bool Suspend(uint32_t threadId) = 0;
    virtual void Resume(uint32_t threadId) = 0;
};

class SuspendedThreads {
public:
    explicit SuspendedThreads(ThreadControl& control) : control_(control) {}
    // Resumes whatever is still suspended: an action that did not say it
    // removed the file did not.
    ~SuspendedThreads() { EndAction(false); }
    SuspendedThreads(const SuspendedThreads&) = delete;
    SuspendedThreads& operator=(const SuspendedThreads&) = delete;

    // Suspends the thread; true when it was suspended (and will be resumed).
    bool Suspend(uint32_t threadId);
    size_t Count() const { return threads_.size(); }
    // The action is over: resumes every thread unless the file is gone.
    void EndAction(bool fileRemoved);

private:
    ThreadControl& control_;
    std::vector<uint32_t> threads_;
};

}  // namespace zorva::processes
