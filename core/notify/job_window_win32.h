// core/notify/job_window_win32.h
// Job control's notifications as window messages (WindowJobNotifier), and
// the hidden message-only window that answers them and shows nothing
// (CJobStandInWindow). Any window that handles the same messages can take the
// stand-in's place; job control does not change.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/notify/job_window.h"

namespace zorva::notify {

class WindowJobNotifier final : public JobWindow {
public:
    // `window` receives 0x8015 to 0x8018, `frame` the close, `statusBar` the texts.
    WindowJobNotifier(HWND window, HWND frame, HWND statusBar) : window_(window), frame_(frame), statusBar_(statusBar)
    {
    }
    bool PrepareJob() override;
    void JobEnded() override;
    void NotifyPauseState(bool paused) override;
    void PostBusyState(bool busy) override;
    void SetStatusText(int part, const std::string& text, bool activity) override;
    void CloseFrame() override;

private:
    HWND window_;
    HWND frame_;
    HWND statusBar_;
};

class CJobStandInWindow {
public:
    // What the real window would do at the start and end of a job (clear
    // the statistics, write the end-of-job statistics, play the finish sound).
    struct Hooks {
        std::function<void()> jobPrepared;
        std::function<void()> jobEnded;
        // The window's own steps go to the log ("{DBG: window: ...}"): on when
        // the run has DBG. Its steps lie outside any job (a job is prepared
        // before it takes its settings), so the window keeps the run's value.
        bool traceSteps = false;
    };

    CJobStandInWindow() = default;
    ~CJobStandInWindow() { Destroy(); }
    CJobStandInWindow(const CJobStandInWindow&) = delete;
    CJobStandInWindow& operator=(const CJobStandInWindow&) = delete;

    // Creates the window on the calling thread, which must pump messages.
    // `quitOnClose`: WM_CLOSE ends the thread's message loop, as closing the
    // main frame ends the run.
    bool Create(Hooks hooks, bool quitOnClose);
    void Destroy();
    HWND Handle() const { return window_; }

    // What arrived, for the log and for tests.
    unsigned PreparedCount() const { return prepared_; }
    unsigned EndedCount() const { return ended_; }
    bool Closed() const { return closed_; }
    std::vector<int> PauseStates() const;
    std::string StatusText(int part) const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Trace(const char* what);

    HWND window_ = nullptr;
    Hooks hooks_;
    bool quitOnClose_ = false;
    std::atomic<unsigned> prepared_{0};
    std::atomic<unsigned> ended_{0};
    std::atomic<bool> closed_{false};
    mutable std::mutex lock_;
    std::vector<int> pauseStates_;
    std::string statusTexts_[5];
};

}  // namespace zorva::notify
