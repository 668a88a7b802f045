// ui/platform/window_win32.h
// CWindow: the base of every window and dialog of the program. Every
// message of each of them passes one dispatch, which finds the object of the
// window and calls its HandleMessage. An exception that leaves a handler
// stops there (the system's dispatch must never see one): it is reported
// through the internal error report and the window answers the message as it
// answers a message it does not handle.
#pragma once

#include <windows.h>

namespace zorva::ui {

class CWindow {
public:
    CWindow() = default;
    // Destroys the window if it still exists (on the thread that created it).
    // By then only CWindow's handlers run: a window whose handlers must see
    // its end destroys it in its own destructor.
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // Registers a window class whose windows are CWindow objects: the
    // procedure is filled in, and the program's module when none is given. A
    // class this process registered before is fine.
    static bool RegisterWindowClass(WNDCLASSEXA windowClass);

    // Creates a window of such a class; this object receives its messages from
    // the first to WM_NCDESTROY. `bounds` null: the system's default place.
    bool Create(const char* className, const char* title, DWORD style, DWORD exStyle = 0, HWND parent = nullptr,
                const RECT* bounds = nullptr);
    void Destroy();
    HWND Handle() const { return window_; }

protected:
    // A message for this window. The default answers as DefaultAnswer.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The answer to a message the window does not handle itself, and to one
    // whose handler threw: the system's default handling.
    virtual LRESULT DefaultAnswer(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    // After WM_NCDESTROY, when the handle is gone; the object may end itself here.
    virtual void OnFinalMessage() {}

    // Makes this object the one the next window created on this thread
    // belongs to, until that window's first message; returns the one before.
    CWindow* BeginBinding();
    static void EndBinding(CWindow* previous);

    // What a window without an object (not yet, or no more) answers.
    using UnboundAnswer = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The message procedure of windows (and, in CDialog, of dialogs): finds
    // the object, calls HandleMessage and catches.
    static LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UnboundAnswer unbound) noexcept;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static CWindow* ObjectOf(HWND window);

    HWND window_ = nullptr;
};

}  // namespace zorva::ui
