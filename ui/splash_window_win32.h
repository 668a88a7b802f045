// ui/splash_window_win32.h
// CSplashWnd: the splash bitmap in a borderless window centred on the screen
// while the program starts. It removes itself at the first tick of its
// 50-millisecond timer, which is served only once the message loop runs (so
// it stays for the whole start-up), or at the first key or mouse button
// pressed anywhere in the program, which it swallows.
#pragma once

#include <windows.h>

#include "ui/platform/window_win32.h"

namespace zorva::ui {

class CSplashWnd final : public CWindow {
public:
    ~CSplashWnd() override;

    // Shows the splash; `repaintAtEnd` (may be null) is repainted when it goes.
    bool Show(HWND repaintAtEnd);

    // For the message loop, before a message is dispatched: true when the
    // message was an input that ended a splash (it then reaches no window).
    static bool EndsSplash(const MSG& message);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override;

private:
    void End();

    HBITMAP bitmap_ = nullptr;
    HWND repaintAtEnd_ = nullptr;
};

}  // namespace zorva::ui
