// tests/core/jobs/test_platform.h
// The task thread's platform for tests: real events, semaphores and threads
// (Win32 ones in the Win32 tree, standard-library ones natively), with the
// power status, the yes/no box and the priority calls under the test's control.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/jobs/task_thread_platform.h"

namespace zorva::jobs::test {

// The real platform of this tree.
std::unique_ptr<TaskPlatform> MakeRealPlatform();

class TestPlatform final : public TaskPlatform {
public:
    TestPlatform() : real_(MakeRealPlatform()) {}

    std::unique_ptr<TaskEvent> CreateRequestEvent() override { return real_->CreateRequestEvent(); }
    std::unique_ptr<JobLock> CreateJobLock() override { return real_->CreateJobLock(); }
    std::unique_ptr<TaskWorker> StartThread(std::function<void()> body) override
    {
        return real_->StartThread(std::move(body));
    }
    void SetCurrentThreadPriority(ThreadPriority priority) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        priorities.push_back(priority);
    }
    bool RunsOnBattery(int* chargePercent) override
    {
        if (!onBattery)
            return false;
        *chargePercent = charge;
        return true;
    }
    bool AskYesNo(const std::string& text) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        questions.push_back(text);
        return answerYes;
    }

    std::atomic<bool> onBattery{false};
    std::atomic<int> charge{100};
    std::atomic<bool> answerYes{true};
    std::vector<std::string> questions;
    std::vector<ThreadPriority> priorities;

private:
    std::unique_ptr<TaskPlatform> real_;
    std::mutex lock_;
};

}  // namespace zorva::jobs::test
