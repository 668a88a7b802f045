// tests/core/jobs/test_platform_std.cpp
// Standard-library events, semaphore and threads for the native tree, where
// the task thread's logic runs under the sanitizers.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/core/jobs/test_platform.h"

namespace zorva::jobs::test {
namespace {

// Works as an auto-reset event: a Set made before Wait is not lost, several Sets before one Wait
// count as one, and each Wait lowers the flag it consumed.
class StdEvent final : public TaskEvent {
public:
    void Set() override
    {
        {
            // Changing the flag under the mutex keeps a waiter from missing it between its check
            // and its sleep.
            std::lock_guard<std::mutex> hold(lock_);
            set_ = true;
        }
        changed_.notify_one();
    }
    void Wait() override
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return set_; });
        set_ = false;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool set_ = false;
};

class StdSemaphore final : public JobLock {
public:
    void Take() override
    {
        std::unique_lock<std::mutex> hold(lock_);
        // The predicate sends Take back to sleep on a spurious wake-up, or when another thread got
        // the unit first.
        changed_.wait(hold, [this] { return count_ > 0; });
        --count_;
    }
    bool TryTake() override
    {
        std::lock_guard<std::mutex> hold(lock_);
        // TryTake never blocks: with the unit taken, it returns false and leaves the count at
        // zero.
        if (count_ == 0)
            return false;
        --count_;
        return true;
    }
    void Release() override
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (count_ < 1)  // maximum 1, as the Win32 semaphore
                ++count_;
        }
        changed_.notify_one();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int count_ = 1;
};

// Runs the body on its own thread; done_ is set under the mutex only after the body returns, and
// that is what Wait reports.
class StdWorker final : public TaskWorker {
public:
    explicit StdWorker(std::function<void()> body)
        : thread_([this, body = std::move(body)] {
              body();
              std::lock_guard<std::mutex> hold(lock_);
              done_ = true;
              changed_.notify_all();
          })
    {
    }
    // Joining blocks the destructor until the body returns, so the thread never outlives the
    // members it uses.
    ~StdWorker() override { thread_.join(); }
    bool Wait(uint32_t milliseconds) override
    {
        std::unique_lock<std::mutex> hold(lock_);
        // kWaitForever is handled apart, so it never becomes a wait_for duration.
        if (milliseconds == kWaitForever) {
            changed_.wait(hold, [this] { return done_; });
            return true;
        }
        // Returns the predicate's value: false when the time runs out with the body still running.
        return changed_.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return done_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;  // last: starts once the rest exists
};

// Ignores priorities, never reports battery power and answers every question yes.
class StdPlatform final : public TaskPlatform {
public:
    std::unique_ptr<TaskEvent> CreateRequestEvent() override { return std::make_unique<StdEvent>(); }
    std::unique_ptr<JobLock> CreateJobLock() override { return std::make_unique<StdSemaphore>(); }
    std::unique_ptr<TaskWorker> StartThread(std::function<void()> body) override
    {
        return std::make_unique<StdWorker>(std::move(body));
    }
    void SetCurrentThreadPriority(ThreadPriority) override {}
    bool RunsOnBattery(int*) override { return false; }
    bool AskYesNo(const std::string&) override { return true; }
};

}  // namespace

std::unique_ptr<TaskPlatform> MakeRealPlatform() { return std::make_unique<StdPlatform>(); }

}  // namespace zorva::jobs::test
