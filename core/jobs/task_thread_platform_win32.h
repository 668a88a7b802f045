// core/jobs/task_thread_platform_win32.h
// The task thread's platform on Win32: an auto-reset event, a semaphore of
// count 1 and maximum 1, CreateThread threads, thread priorities,
// GetSystemPowerStatus and a yes/no message box.
#pragma once

#include "core/jobs/task_thread_platform.h"

namespace zorva::jobs {

class Win32TaskPlatform final : public TaskPlatform {
public:
    std::unique_ptr<TaskEvent> CreateRequestEvent() override;
    std::unique_ptr<JobLock> CreateJobLock() override;
    std::unique_ptr<TaskWorker> StartThread(std::function<void()> body) override;
    void SetCurrentThreadPriority(ThreadPriority priority) override;
    bool RunsOnBattery(int* chargePercent) override;
    bool AskYesNo(const std::string& text) override;
};

// The Win32 thread priority for a level (THREAD_PRIORITY_*).
int Win32ThreadPriority(ThreadPriority priority);

}  // namespace zorva::jobs
