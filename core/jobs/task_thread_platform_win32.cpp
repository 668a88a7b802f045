// core/jobs/task_thread_platform_win32.cpp
#include "core/jobs/task_thread_platform_win32.h"

#include <windows.h>

#include <utility>

#include "common/report_sink.h"
#include "util/catch_all.h"

namespace zorva::jobs {
namespace {

class Win32Event final : public TaskEvent {
public:
    Win32Event() : handle_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
    ~Win32Event() override
    {
        if (handle_ != nullptr)
            CloseHandle(handle_);
    }
    void Set() override { SetEvent(handle_); }
    void Wait() override { WaitForSingleObject(handle_, INFINITE); }

private:
    HANDLE handle_;
};

class Win32Semaphore final : public JobLock {
public:
    Win32Semaphore() : handle_(CreateSemaphoreA(nullptr, 1, 1, nullptr)) {}
    ~Win32Semaphore() override
    {
        if (handle_ != nullptr)
            CloseHandle(handle_);
    }
    void Take() override { WaitForSingleObject(handle_, INFINITE); }
    bool TryTake() override { return WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }
    void Release() override { ReleaseSemaphore(handle_, 1, nullptr); }

private:
    HANDLE handle_;
};

class Win32Thread final : public TaskWorker {
public:
    explicit Win32Thread(std::function<void()> body) : body_(std::move(body))
    {
        handle_ = CreateThread(nullptr, 0, &Win32Thread::Entry, this, 0, nullptr);
    }
    ~Win32Thread() override
    {
        if (handle_ != nullptr) {
            // The body refers to this object: it must have ended first.
            WaitForSingleObject(handle_, INFINITE);
            CloseHandle(handle_);
        }
    }
    bool Started() const { return handle_ != nullptr; }
    bool Wait(uint32_t milliseconds) override
    {
        return WaitForSingleObject(handle_, milliseconds == kWaitForever ? INFINITE : milliseconds) ==
               WAIT_OBJECT_0;
    }

private:
    static DWORD WINAPI Entry(void* self)
    {
        CallCatchingAll(ZORVA_ENTRY_POINT("job thread", -1), [self] { static_cast<Win32Thread*>(self)->body_(); });
        return 0;
    }

    std::function<void()> body_;
    HANDLE handle_ = nullptr;
};

}  // namespace

int Win32ThreadPriority(ThreadPriority priority)
{
    switch (priority) {
    case ThreadPriority::kIdle: return THREAD_PRIORITY_IDLE;
    case ThreadPriority::kLowest: return THREAD_PRIORITY_LOWEST;
    case ThreadPriority::kBelowNormal: return THREAD_PRIORITY_BELOW_NORMAL;
    case ThreadPriority::kNormal: return THREAD_PRIORITY_NORMAL;
    case ThreadPriority::kAboveNormal: return THREAD_PRIORITY_ABOVE_NORMAL;
    case ThreadPriority::kHighest: return THREAD_PRIORITY_HIGHEST;
    case ThreadPriority::kTimeCritical: return THREAD_PRIORITY_TIME_CRITICAL;
    case ThreadPriority::kUnchanged: break;
    }
    return THREAD_PRIORITY_NORMAL;
}

std::unique_ptr<TaskEvent> Win32TaskPlatform::CreateRequestEvent() { return std::make_unique<Win32Event>(); }

std::unique_ptr<JobLock> Win32TaskPlatform::CreateJobLock() { return std::make_unique<Win32Semaphore>(); }

std::unique_ptr<TaskWorker> Win32TaskPlatform::StartThread(std::function<void()> body)
{
    auto thread = std::make_unique<Win32Thread>(std::move(body));
    if (!thread->Started())
        return nullptr;
    return thread;
}

void Win32TaskPlatform::SetCurrentThreadPriority(ThreadPriority priority)
{
    if (priority != ThreadPriority::kUnchanged)
        SetThreadPriority(GetCurrentThread(), Win32ThreadPriority(priority));
}

bool Win32TaskPlatform::RunsOnBattery(int* chargePercent)
{
    SYSTEM_POWER_STATUS status{};
    if (!GetSystemPowerStatus(&status) || status.ACLineStatus != 0)
        return false;
    *chargePercent = status.BatteryLifePercent <= 100 ? status.BatteryLifePercent : 0;
    return true;
}

bool Win32TaskPlatform::AskYesNo(const std::string& text)
{
    return Reports().Prompt(YesNoQuestion(text, kAnswerYes)) == kAnswerYes;
}

}  // namespace zorva::jobs
