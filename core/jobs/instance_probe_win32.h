// core/jobs/instance_probe_win32.h
// Whether another instance of the program runs: every instance keeps a
// hidden top-level window titled " _ " (CExistWnd) that answers the message
// registered under the name " _ " with a fixed pair of numbers. A second
// instance is not refused; it only leaves the temporary-file lists of the
// others alone.
#pragma once

#include <windows.h>

#include <cstdint>

namespace zorva::jobs {

constexpr char kExistWindowTitle[] = " _ ";
constexpr char kExistMessageName[] = " _ ";
constexpr uint32_t kExistQuestion = 0x05A93799u;  // wParam of the probe
constexpr uint32_t kExistAnswer = 0x007A30B5u;    // the answer of a running instance

// Start-up step 4: true when a running instance answered.
bool ProbeOtherInstance();

// The answer to the probe message for `wParam`.
inline LRESULT ExistAnswerFor(WPARAM wParam) { return wParam == kExistQuestion ? kExistAnswer : 0; }

class CExistWnd {
public:
    CExistWnd() = default;
    ~CExistWnd() { Destroy(); }
    CExistWnd(const CExistWnd&) = delete;
    CExistWnd& operator=(const CExistWnd&) = delete;

    // Creates the hidden window on the calling thread, which must pump messages.
    bool Create();
    void Destroy();
    HWND Handle() const { return window_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
};

}  // namespace zorva::jobs
