// ui/platform/window_win32.cpp
#include "ui/platform/window_win32.h"

#include "util/catch_all.h"

namespace zorva::ui {
namespace {

// The object whose window is being created on this thread. The system sends
// a window messages before CreateWindowEx returns (some even before
// WM_NCCREATE), so the object is taken from here at the window's first message.
thread_local CWindow* t_binding = nullptr;

}  // namespace

CWindow::~CWindow()
{
    Destroy();
}

bool CWindow::RegisterWindowClass(WNDCLASSEXA windowClass)
{
    // The structure is taken by value, so filling in the size, the procedure and the module leaves
    // the caller's copy unchanged.
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &CWindow::WindowProcedure;
    if (windowClass.hInstance == nullptr)
        windowClass.hInstance = GetModuleHandleA(nullptr);
    return RegisterClassExA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindow::Create(const char* className, const char* title, DWORD style, DWORD exStyle, HWND parent,
                     const RECT* bounds)
{
    // An object that is already bound to a window does not create a second one.
    if (window_ != nullptr)
        return false;
    const int x = bounds != nullptr ? bounds->left : CW_USEDEFAULT;
    const int y = bounds != nullptr ? bounds->top : CW_USEDEFAULT;
    const int width = bounds != nullptr ? bounds->right - bounds->left : CW_USEDEFAULT;
    const int height = bounds != nullptr ? bounds->bottom - bounds->top : CW_USEDEFAULT;
    CWindow* previous = BeginBinding();
    CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, nullptr, GetModuleHandleA(nullptr),
                    nullptr);
    EndBinding(previous);
    // Success is read from window_, which ObjectOf sets at the window's first message, not from
    // the result of CreateWindowExA.
    return window_ != nullptr;
}

void CWindow::Destroy()
{
    if (window_ != nullptr)
        DestroyWindow(window_);  // WM_NCDESTROY clears window_
}

LRESULT CWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultAnswer(message, wParam, lParam);
}

LRESULT CWindow::DefaultAnswer(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return DefWindowProcA(window_, message, wParam, lParam);
}

CWindow* CWindow::BeginBinding()
{
    CWindow* previous = t_binding;
    t_binding = this;
    return previous;
}

void CWindow::EndBinding(CWindow* previous)
{
    t_binding = previous;
}

CWindow* CWindow::ObjectOf(HWND window)
{
    auto* self = reinterpret_cast<CWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The waiting object is taken only if it has no window yet. Clearing t_binding means a later
    // window created on this thread cannot take the same object.
    if (self == nullptr && t_binding != nullptr && t_binding->window_ == nullptr) {
        self = t_binding;
        t_binding = nullptr;
        self->window_ = window;
        // Once the object is stored in the window's user data, later messages find it without the
        // binding.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    return self;
}

LRESULT CWindow::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UnboundAnswer unbound) noexcept
{
    CWindow* self = ObjectOf(window);
    if (self == nullptr)
        return unbound(window, message, wParam, lParam);
    LRESULT answer = 0;
    try {
        answer = self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        ReportEscapedException(ZORVA_ENTRY_POINT("window message", static_cast<long long>(message)));
        // A handler that threw gets its message answered the way an unhandled message is answered.
        answer = self->DefaultAnswer(message, wParam, lParam);
    }
    // The handle is unbound before OnFinalMessage, so an object that deletes itself there leaves
    // no pointer in the window; self is not used after that call.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        CallCatchingAll(ZORVA_ENTRY_POINT("window final message", -1), [self] { self->OnFinalMessage(); });
    }
    return answer;
}

LRESULT CALLBACK CWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window with no object gets the system's default handling.
    return Dispatch(window, message, wParam, lParam, [](HWND unboundWindow, UINT unboundMessage, WPARAM w, LPARAM l) {
        return DefWindowProcA(unboundWindow, unboundMessage, w, l);
    });
}

}  // namespace zorva::ui
