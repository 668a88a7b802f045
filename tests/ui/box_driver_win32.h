// tests/ui/box_driver_win32.h
// Shows a modal window of this thread while a second thread looks at it and
// acts on it as a user would (BM_CLICK, keys, the close box), so a test reads
// back what the window showed and what it answered. Under Wine on an X server
// without a window manager each window that ends costs about two seconds (Wine
// waits for a manager to withdraw it): tests show few windows.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

namespace zorva::test {

inline BOOL CALLBACK KeepVisibleDialog(HWND window, LPARAM result)
{
    char kind[16] = {};
    GetClassNameA(window, kind, sizeof kind);
    if (std::string(kind) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

// The visible dialog of thread `thread`, or null.
inline HWND VisibleDialogOf(DWORD thread)
{
    HWND found = nullptr;
    EnumThreadWindows(thread, &KeepVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs `show` on this thread; once its dialog is visible, `drive` runs on a
// second thread with it. A dialog the driver left open is closed, so a test
// that failed to end it fails instead of hanging. `found` tells whether the
// dialog appeared.
template <typename Show>
auto RunDriven(Show show, const std::function<void(HWND dialog)>& drive, bool* found = nullptr)
{
    const DWORD ui = GetCurrentThreadId();
    bool appeared = false;
    std::thread driver([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 2000 && dialog == nullptr; ++i) {
            dialog = VisibleDialogOf(ui);
            if (dialog == nullptr)
                Sleep(5);
        }
        if (dialog == nullptr)
            return;
        appeared = true;
        drive(dialog);
        for (int i = 0; i < 400 && IsWindow(dialog); ++i)
            Sleep(5);
        if (IsWindow(dialog))
            PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    auto result = show();
    driver.join();
    if (found != nullptr)
        *found = appeared;
    return result;
}

// The control that has the keyboard focus in thread `thread`.
inline HWND FocusOf(DWORD thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

inline std::string TextOf(HWND window)
{
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A key pressed and released on the control with the focus, through the
// dialog's message loop as the keyboard would send it.
inline void PressKey(HWND focus, WPARAM key)
{
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
}

// Messages of this thread until `done` or five seconds.
template <typename Done>
void PumpUntil(Done done)
{
    const DWORD start = GetTickCount();
    MSG message;
    while (!done() && GetTickCount() - start < 5000) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        else
            Sleep(5);
    }
}

}  // namespace zorva::test
