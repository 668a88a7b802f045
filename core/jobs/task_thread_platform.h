// core/jobs/task_thread_platform.h
// What the task thread needs from the platform: its auto-reset request
// event, the job lock (a semaphore of count 1 so that waiters block without
// spinning), threads that can be suspended and resumed, thread priorities,
// the power status and a yes/no box. The Win32 form is
// task_thread_platform_win32.h. Platform-independent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/jobs/job_request.h"

namespace zorva::jobs {

constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

class TaskEvent {
public:
    virtual ~TaskEvent() = default;
    virtual void Set() = 0;
    // Waits without time-out; the event resets itself when the wait ends.
    virtual void Wait() = 0;
};

class JobLock {
public:
    virtual ~JobLock() = default;
    // Waits until the lock is free and takes it.
    virtual void Take() = 0;
    // Takes the lock only when it is free at once.
    virtual bool TryTake() = 0;
    virtual void Release() = 0;
};

class JobLockGuard {
public:
    explicit JobLockGuard(JobLock* lock) : lock_(lock) { lock_->Take(); }
    ~JobLockGuard() { lock_->Release(); }
    JobLockGuard(const JobLockGuard&) = delete;
    JobLockGuard& operator=(const JobLockGuard&) = delete;

private:
    JobLock* lock_;
};

class TaskWorker {
public:
    virtual ~TaskWorker() = default;
    // True when the thread has ended within `milliseconds`.
    virtual bool Wait(uint32_t milliseconds) = 0;
};

class TaskPlatform {
public:
    virtual ~TaskPlatform() = default;
    virtual std::unique_ptr<TaskEvent> CreateRequestEvent() = 0;
    virtual std::unique_ptr<JobLock> CreateJobLock() = 0;
    // Starts `body` on a new thread at normal priority; null when it cannot.
    virtual std::unique_ptr<TaskWorker> StartThread(std::function<void()> body) = 0;
    virtual void SetCurrentThreadPriority(ThreadPriority priority) = 0;
    // True when the computer runs on battery; `chargePercent` then holds the charge.
    virtual bool RunsOnBattery(int* chargePercent) = 0;
    // A yes/no question through the prompt routine; its default answer is yes.
    virtual bool AskYesNo(const std::string& text) = 0;
};

}  // namespace zorva::jobs
