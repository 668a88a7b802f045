// core/notify/job_window_win32.cpp
#include "core/notify/job_window_win32.h"

#include <utility>

#include "common/report_sink.h"
#include "util/catch_all.h"

namespace zorva::notify {
namespace {

constexpr char kStandInClass[] = "ZorvaJobStandIn";

}  // namespace

// The window procedure's answer decides: any non-zero value lets the job start.
bool WindowJobNotifier::PrepareJob() { return SendMessageA(window_, kMsgPrepareJob, 0, 0) != 0; }

void WindowJobNotifier::JobEnded() { SendMessageA(window_, kMsgJobEnded, 0, 0); }

void WindowJobNotifier::NotifyPauseState(bool paused)
{
    // Sent, not posted: the scan's progress messages are sent too, and a sent
    // message overtakes a posted one, so a posted "running" could arrive
    // after the first progress of the resumed job.
    SendMessageA(window_, kMsgPauseState, 0, paused ? 1 : 0);
}

// Posted, so the caller does not wait for the window.
void WindowJobNotifier::PostBusyState(bool busy) { PostMessageA(window_, kMsgBusyState, busy ? 1 : 0, 0); }

void WindowJobNotifier::SetStatusText(int part, const std::string& text, bool activity)
{
    // Without a status bar the text is dropped.
    if (statusBar_ == nullptr)
        return;
    // The no-borders flag goes only with part 0: part 0 with `activity` sends 0x100, part 2 with
    // `activity` sends 2.
    const WPARAM index = static_cast<WPARAM>(part) | (activity && part == 0 ? kStatusNoBorders : 0);
    // The pointer stays valid because SendMessageA returns only after the status bar has handled
    // the text.
    SendMessageA(statusBar_, kMsgStatusText, index, reinterpret_cast<LPARAM>(text.c_str()));
}

void WindowJobNotifier::CloseFrame() { PostMessageA(frame_, WM_CLOSE, 0, 0); }

bool CJobStandInWindow::Create(Hooks hooks, bool quitOnClose)
{
    // A second Create keeps the first window and its hooks.
    if (window_ != nullptr)
        return true;
    hooks_ = std::move(hooks);
    quitOnClose_ = quitOnClose;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &CJobStandInWindow::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kStandInClass;
    // A class left registered by an earlier Create is reused.
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // A message-only window (HWND_MESSAGE) receives messages but is never shown; `this` travels as
    // the creation parameter that WindowProc stores.
    window_ = CreateWindowExA(0, kStandInClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    return window_ != nullptr;
}

void CJobStandInWindow::Destroy()
{
    // WM_NCDESTROY already clears window_ when the window goes away by itself; IsWindow guards a
    // handle destroyed some other way.
    if (window_ != nullptr && IsWindow(window_))
        DestroyWindow(window_);
    window_ = nullptr;
}

std::vector<int> CJobStandInWindow::PauseStates() const
{
    // The list is filled on the window's thread and read from others, so it is copied under lock_.
    std::lock_guard<std::mutex> hold(lock_);
    return pauseStates_;
}

std::string CJobStandInWindow::StatusText(int part) const
{
    std::lock_guard<std::mutex> hold(lock_);
    // Parts outside 0..4 give an empty text.
    return part >= 0 && part < 5 ? statusTexts_[part] : std::string();
}

void CJobStandInWindow::Trace(const char* what)
{
    // The real window's work shows in the log through the hooks; the stand-in
    // itself speaks only when diagnostics are on.
    if (hooks_.traceSteps)
        LogFormat("{DBG: window: %s}\n", what);
}

LRESULT CALLBACK CJobStandInWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The object pointer is stored at the first message that carries it; anything arriving before
    // goes to DefWindowProcA.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CJobStandInWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    // No C++ exception may cross into the system's dispatch.
    try {
        if (message == WM_NCDESTROY) {
            // Clearing the stored pointer keeps any later message away from the object.
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            self->window_ = nullptr;
            return DefWindowProcA(window, message, wParam, lParam);
        }
        return self->Handle(window, message, wParam, lParam);
    } catch (...) {
        // The exception is reported and the message answered with 0.
        ReportEscapedException(ZORVA_ENTRY_POINT("job window message", static_cast<long long>(message)));
        return 0;
    }
}

LRESULT CJobStandInWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kMsgPrepareJob:
        ++prepared_;
        Trace("job prepared");
        if (hooks_.jobPrepared)
            hooks_.jobPrepared();
        // Answering 1 lets every job start.
        return 1;
    case kMsgJobEnded:
        ++ended_;
        Trace("job ended");
        if (hooks_.jobEnded)
            hooks_.jobEnded();
        return 0;
    case kMsgPauseState: {
        std::lock_guard<std::mutex> hold(lock_);
        pauseStates_.push_back(lParam != 0 ? 1 : 0);
        return 1;
    }
    case kMsgBusyState:
        return 0;
    case kMsgStatusText: {
        // The low byte is the part; masking drops the 0x100 flag, so 0x100 reads as part 0.
        const int part = static_cast<int>(wParam & 0xFF);
        if (part < 5 && lParam != 0) {
            std::lock_guard<std::mutex> hold(lock_);
            // The text is copied at once, while the sender still waits in SendMessageA.
            statusTexts_[part] = reinterpret_cast<const char*>(lParam);
        }
        return 1;
    }
    case WM_CLOSE:
        closed_ = true;
        Trace("close");
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (quitOnClose_)
            PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace zorva::notify
