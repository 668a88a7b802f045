// ui/platform/dialog_win32.h
// CDialog: a dialog on CWindow's message procedure, shown modally or
// modeless. Its layout comes from the dialog's resource script (resources/,
// one XDialog.rc with its XDialogRes.h per dialog) or from a template in
// memory. A message it does not handle, or whose handler threw, goes to the
// dialog manager's own handling.
#pragma once

#include <windows.h>

#include "ui/platform/window_win32.h"

namespace zorva::ui {

// Where the layout of a dialog comes from: a resource of `module` named
// `name` (MAKEINTRESOURCEA of the id in the dialog's XDialogRes.h), or `memory`.
struct DialogTemplate {
    HINSTANCE module = nullptr;
    const char* name = nullptr;
    const DLGTEMPLATE* memory = nullptr;
};

class CDialog : public CWindow {
public:
    // Shows the dialog and returns when it ends: the value End was given,
    // or -1 when it could not be shown.
    INT_PTR RunModal(HWND parent, const DialogTemplate& layout);
    // Creates the dialog and returns at once; Destroy ends it.
    bool CreateModeless(HWND parent, const DialogTemplate& layout);
    // Ends a modal run with `result`.
    void End(INT_PTR result);

protected:
    // HandleMessage answers TRUE for a message it handled, FALSE to leave it
    // to the dialog manager; a handled message that answers with a value
    // sets it here.
    void SetMessageResult(LRESULT result);
    LRESULT DefaultAnswer(UINT message, WPARAM wParam, LPARAM lParam) noexcept override;

private:
    static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace zorva::ui
