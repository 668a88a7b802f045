// ui/splash_window_win32.cpp
#include "ui/splash_window_win32.h"

#include "resources/SplashWindowRes.h"

namespace zorva::ui {
namespace {

constexpr char kClassName[] = "ZorvaSplash";
constexpr UINT_PTR kTimer = 1;

// The splash of the user-interface thread, while it exists.
CSplashWnd* g_splash = nullptr;

// Only key presses and mouse-button presses, in the client or the non-client area, count as input.
// Mouse moves and button releases do not end the splash.
bool IsInput(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

}  // namespace

CSplashWnd::~CSplashWnd()
{
    Destroy();
    if (bitmap_ != nullptr)
        DeleteObject(bitmap_);
}

bool CSplashWnd::Show(HWND repaintAtEnd)
{
    // A second Show while the window exists fails, and repaintAtEnd_ stays as it was.
    if (Handle() != nullptr)
        return false;
    // The bitmap is loaded once and kept for later shows; only the destructor frees it.
    if (bitmap_ == nullptr)
        bitmap_ = static_cast<HBITMAP>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_SPLASH), IMAGE_BITMAP, 0, 0, 0));
    BITMAP size{};
    if (bitmap_ == nullptr || GetObjectA(bitmap_, sizeof(size), &size) == 0)
        return false;
    WNDCLASSEXA windowClass{};
    windowClass.lpszClassName = kClassName;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    if (!RegisterWindowClass(windowClass))
        return false;
    // The window is centred: on a 1920-pixel-wide screen a 400-pixel bitmap gets left = (1920 -
    // 400) / 2 = 760.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - size.bmWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - size.bmHeight) / 2;
    const RECT bounds{left, top, left + size.bmWidth, top + size.bmHeight};
    if (!Create(kClassName, "", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, &bounds))
        return false;
    repaintAtEnd_ = repaintAtEnd;
    // g_splash is set only after Create succeeds, so EndsSplash acts only on a live window.
    g_splash = this;
    SetTimer(Handle(), kTimer, 50, nullptr);
    // UpdateWindow paints the bitmap at once, before any message loop runs.
    UpdateWindow(Handle());
    return true;
}

bool CSplashWnd::EndsSplash(const MSG& message)
{
    // When this returns true, the caller must not dispatch the message, so the input reaches no
    // other window.
    if (g_splash == nullptr || !IsInput(message.message))
        return false;
    g_splash->End();
    return true;
}

LRESULT CSplashWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        // Any tick ends the splash. Destroying the window also removes its timer, so no KillTimer
        // is needed.
        End();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(Handle(), &paint);
        const HDC memory = CreateCompatibleDC(dc);
        // The bitmap is selected into a memory DC and copied at the origin at full size, since the
        // window has the bitmap's size. The old object is selected back before the DC is deleted.
        const HGDIOBJ previous = SelectObject(memory, bitmap_);
        BITMAP size{};
        GetObjectA(bitmap_, sizeof(size), &size);
        BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        EndPaint(Handle(), &paint);
        return 0;
    }
    default:
        return CWindow::HandleMessage(message, wParam, lParam);
    }
}

void CSplashWnd::End()
{
    Destroy();
}

void CSplashWnd::OnFinalMessage()
{
    // g_splash is cleared only if it still points at this window.
    if (g_splash == this)
        g_splash = nullptr;
    if (repaintAtEnd_ != nullptr) {
        // The window that the splash covered is repainted at once, children included, and then
        // forgotten so it is repainted only once.
        RedrawWindow(repaintAtEnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        repaintAtEnd_ = nullptr;
    }
}

}  // namespace zorva::ui
