// core/jobs/instance_probe_win32.cpp
#include "core/jobs/instance_probe_win32.h"

namespace zorva::jobs {
namespace {

constexpr char kExistWindowClass[] = "ZorvaExistWnd";

UINT ExistMessage()
{
    // Registered once per process on the first call. The same name yields the same number in every
    // process, which lets the probe and the answer agree. A failed registration leaves 0, and that
    // 0 is kept.
    static const UINT message = RegisterWindowMessageA(kExistMessageName);
    return message;
}

}  // namespace

bool ProbeOtherInstance()
{
    // Found by title alone, with any class, so the hidden window of another instance is matched;
    // the first window with that title is the one asked.
    HWND other = FindWindowA(nullptr, kExistWindowTitle);
    if (other == nullptr)
        return false;
    const UINT message = ExistMessage();
    // Without a message number there is nothing to ask, so no other instance is assumed.
    if (message == 0)
        return false;
    // SendMessageA waits until the other window's thread handles the message. A window with the
    // same title that does not answer with kExistAnswer counts as no instance.
    return static_cast<uint32_t>(SendMessageA(other, message, kExistQuestion, 0)) == kExistAnswer;
}

LRESULT CALLBACK CExistWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The 0 test keeps a failed registration from matching message 0.
    if (message != 0 && message == ExistMessage())
        return ExistAnswerFor(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

bool CExistWnd::Create()
{
    // A second Create keeps the existing window.
    if (window_ != nullptr)
        return true;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &CExistWnd::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kExistWindowClass;
    // A class registered before (another CExistWnd of this process) is fine.
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // Registers the message before the window exists, so the first message the window handles does
    // not have to.
    ExistMessage();
    // Top-level and never shown: FindWindow must see it, the user must not.
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW, kExistWindowClass, kExistWindowTitle, WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, instance, nullptr);
    return window_ != nullptr;
}

void CExistWnd::Destroy()
{
    if (window_ != nullptr) {
        DestroyWindow(window_);
        // Cleared so that the destructor does not destroy the window twice and Create can make it
        // again.
        window_ = nullptr;
    }
}

}  // namespace zorva::jobs
