// tests/core/startup/updater_launch_win32_test.cpp
// The updater is started on a thread of its own, which tells the window
// whether it started.
#include <gtest/gtest.h>
#include <windows.h>

#include "core/startup/updater_launch_win32.h"
#include "program_run_fixture.h"

namespace zorva {
namespace {

constexpr UINT kDone = WM_APP + 99;

// Waits for the launch's message to this thread; -1 when none came.
int WaitForDone()
{
    for (int tick = 0; tick < 300; ++tick) {
        MSG message;
        if (PeekMessageA(&message, nullptr, kDone, kDone, PM_REMOVE))
            return static_cast<int>(message.wParam);
        Sleep(100);
    }
    return -1;
}

class UpdaterLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }
    HWND window = nullptr;
};

TEST_F(UpdaterLaunchTest, AMissingUpdaterIsReportedAsNotStarted)
{
    UpdaterLaunch launch;
    ASSERT_TRUE(launch.Start("C:\\no\\such\\folder\\zorvaupw.exe", window, kDone));
    EXPECT_EQ(WaitForDone(), 0);
    launch.Wait();
    EXPECT_FALSE(launch.Running());
}

TEST_F(UpdaterLaunchTest, AProgramThatStartsIsReportedAsStartedAndASecondStartMayFollow)
{
    // Any program that ends by itself will do: it is started with "/GO" and
    // not waited for.
    const std::string program = test::BinaryPath("vdbc.exe");
    UpdaterLaunch launch;
    ASSERT_TRUE(launch.Start(program, window, kDone));
    EXPECT_EQ(WaitForDone(), 1);
    launch.Wait();
    ASSERT_TRUE(launch.Start(program, window, kDone)) << "a finished start is discarded";
    EXPECT_EQ(WaitForDone(), 1);
}

}  // namespace
}  // namespace zorva
