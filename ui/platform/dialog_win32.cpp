// ui/platform/dialog_win32.cpp
#include "ui/platform/dialog_win32.h"

namespace zorva::ui {

INT_PTR CDialog::RunModal(HWND parent, const DialogTemplate& layout)
{
    // A dialog that is already running is not shown again and answers -1, the same as a failed
    // show.
    if (Handle() != nullptr)
        return -1;
    // The binding lets the dialog's first message attach this object. Restoring the previous
    // binding afterwards leaves an outer creation on this thread as it was.
    CWindow* previous = BeginBinding();
    const INT_PTR result =
        layout.memory != nullptr
            ? DialogBoxIndirectParamA(GetModuleHandleA(nullptr), layout.memory, parent, &CDialog::DialogProcedure, 0)
            : DialogBoxParamA(layout.module, layout.name, parent, &CDialog::DialogProcedure, 0);
    EndBinding(previous);
    return result;
}

bool CDialog::CreateModeless(HWND parent, const DialogTemplate& layout)
{
    if (Handle() != nullptr)
        return false;
    CWindow* previous = BeginBinding();
    const HWND dialog =
        layout.memory != nullptr
            ? CreateDialogIndirectParamA(GetModuleHandleA(nullptr), layout.memory, parent, &CDialog::DialogProcedure, 0)
            : CreateDialogParamA(layout.module, layout.name, parent, &CDialog::DialogProcedure, 0);
    EndBinding(previous);
    return dialog != nullptr;
}

void CDialog::End(INT_PTR result)
{
    if (Handle() != nullptr)
        EndDialog(Handle(), result);
}

void CDialog::SetMessageResult(LRESULT result)
{
    if (Handle() != nullptr)
        SetWindowLongPtrA(Handle(), DWLP_MSGRESULT, result);
}

LRESULT CDialog::DefaultAnswer(UINT message, WPARAM, LPARAM) noexcept
{
    // Not handled: the dialog manager's own handling, and at WM_INITDIALOG
    // its choice of the first control to focus.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

INT_PTR CALLBACK CDialog::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before the object is bound, or after WM_NCDESTROY, answer FALSE and so
    // go to the dialog manager.
    return static_cast<INT_PTR>(
        Dispatch(window, message, wParam, lParam, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return FALSE; }));
}

}  // namespace zorva::ui
