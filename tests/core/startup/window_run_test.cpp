// tests/core/startup/window_run_test.cpp
// The built program with its main window: a run without QU stays at its
// window after start-up and after its scan, and ends when the window is
// closed. The test finds the program's window among the desktop's and reads
// it through the messages every process may send it.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "program_run_fixture.h"

namespace zorva::test {
namespace {

// Passed to the EnumWindows callback through its LPARAM: the process id to look for goes in, and
// the matching window comes out.
struct FoundWindow {
    DWORD processId;
    HWND window;
};

BOOL CALLBACK FindFrame(HWND window, LPARAM context)
{
    auto* found = reinterpret_cast<FoundWindow*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    // A window is chosen only if it belongs to the started process and has the frame's class;
    // returning FALSE ends the enumeration at the first match.
    if (owner == found->processId && std::string(name) == "ZorvaMainFrame") {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// Returns nullptr while the process has not yet created its frame, so callers must poll.
HWND FrameOf(DWORD processId)
{
    FoundWindow found{processId, nullptr};
    EnumWindows(&FindFrame, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

struct FoundChild {
    std::string className;
    std::string text;
    HWND window;
};

BOOL CALLBACK FindChild(HWND window, LPARAM context)
{
    auto* found = reinterpret_cast<FoundChild*>(context);
    char name[64] = {};
    char text[256] = {};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, text, sizeof text);
    // Class names are compared without regard to case; an empty wanted text matches a child with
    // any text.
    if (_stricmp(name, found->className.c_str()) == 0 && (found->text.empty() || found->text == text)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// EnumChildWindows walks every descendant of the frame, not only its direct children, and the
// first match is returned.
HWND ChildOf(HWND frame, const std::string& className, const std::string& text = "")
{
    FoundChild found{className, text, nullptr};
    EnumChildWindows(frame, &FindChild, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// The status bar's first part (its window text) of a frame.
std::string ActivityOf(HWND frame)
{
    const HWND bar = ChildOf(frame, STATUSCLASSNAMEA);
    char text[512] = {};
    // Sent, not GetWindowText: that reads another process's window title,
    // which a status bar does not keep.
    if (bar != nullptr)
        SendMessageA(bar, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    // An empty string is returned when the frame has no status bar yet.
    return text;
}

// Every window test starts with the engine and the database beside the program.
class WindowRun : public ProgramRun {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        CopyBuilt("zorva32.dll");
        CopyBuilt("zorva.vdb");
    }
};

TEST_F(WindowRun, WithoutObjectsTheWindowOpensAtTheSelectionPageAndTheRunEndsWhenItCloses)
{
    bool seen = false;
    bool expressChecked = false;
    bool statisticsTab = false;
    // Start calls this function with the process id; it returns early until the frame and its
    // Express scan button are visible, and seen keeps it from acting more than once.
    const DWORD exitCode = Start("\"" + program + "\\zorva32w.exe\" /GO /TM- /TS-", nullptr, [&](DWORD processId) {
        const HWND frame = FrameOf(processId);
        if (seen || frame == nullptr || !IsWindowVisible(frame))
            return;
        const HWND express = ChildOf(frame, "Button", "Express scan");
        if (express == nullptr || !IsWindowVisible(express))
            return;
        seen = true;
        expressChecked = SendMessageA(express, BM_GETCHECK, 0, 0) == BST_CHECKED;
        statisticsTab = ChildOf(frame, WC_TABCONTROLA) != nullptr;
        // The message is posted, not sent, so the callback does not wait on the program's window
        // thread.
        PostMessageA(frame, WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(seen) << "the main window never showed its selection page";
    EXPECT_TRUE(expressChecked);
    EXPECT_TRUE(statisticsTab);
    // Closing the window ends the run, and a run that scanned nothing still exits with 0.
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(LogHas("Total session statistics")) << log;
}

TEST_F(WindowRun, WithObjectsTheWindowScansThemAndStaysUntilClosed)
{
    WriteAll(program + "\\sample.txt", "nothing to find here");
    std::string activityAtEnd;
    bool visibleAfterScan = false;
    int closes = 0;
    const DWORD exitCode = Start("\"" + program + "\\zorva32w.exe\" /GO /TM- /TS- \"" + program + "\\sample.txt\"",
                                 nullptr, [&](DWORD processId) {
                                     const HWND frame = FrameOf(processId);
                                     // The closes counter keeps the callback from posting a second
                                     // WM_CLOSE while the window is shutting down.
                                     if (closes > 0 || frame == nullptr)
                                         return;
                                     const std::string activity = ActivityOf(frame);
                                     // rfind with position 0 tests for a prefix: the callback
                                     // waits until the status text begins with "Done".
                                     if (activity.rfind("Done", 0) != 0)
                                         return;
                                     activityAtEnd = activity;
                                     visibleAfterScan = IsWindowVisible(frame) != FALSE;
                                     ++closes;
                                     PostMessageA(frame, WM_CLOSE, 0, 0);
                                 });
    EXPECT_EQ(activityAtEnd, "Done - no viruses found");
    EXPECT_TRUE(visibleAfterScan) << "without QU the window stays after the scan";
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(LogHas("Scan statistics")) << "the window closed the scan's section: " << log;
}

}  // namespace
}  // namespace zorva::test
