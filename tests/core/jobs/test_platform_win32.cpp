// tests/core/jobs/test_platform_win32.cpp
// The Win32 tree runs the task thread's tests on real Win32 events,
// semaphores and threads.
#include "core/jobs/task_thread_platform_win32.h"
#include "tests/core/jobs/test_platform.h"

namespace zorva::jobs::test {

std::unique_ptr<TaskPlatform> MakeRealPlatform() { return std::make_unique<Win32TaskPlatform>(); }

}  // namespace zorva::jobs::test
