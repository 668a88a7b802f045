// ui/message_box_win32.h
// CMessageBox: the program's message box, the window of the one prompt
// routine. It shows a PromptBox modally: title, program icon, a large icon
// by the box's kind, the bold heading, the text, the note, a separator and
// the button row of the box's set, the right-most (or the named custom)
// button being the default button with the focus. It sizes itself to its
// texts.
#pragma once

#include <windows.h>

#include "common/prompt.h"
#include "ui/message_box_buttons.h"
#include "ui/platform/dialog_win32.h"

namespace zorva::ui {

class CMessageBox final : public CDialog {
public:
    explicit CMessageBox(const PromptBox& box);
    ~CMessageBox() override;

    // Shows the box over `owner` (may be null) until a button or the close
    // box ends it, and returns the answer; the box's default answer when the
    // window cannot be shown.
    int Show(HWND owner);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void ArrangeControls();
    void OnCommand(int id);

    PromptBox box_;
    BoxButtonRow row_;
    HFONT headingFont_ = nullptr;
};

// The prompt routine's window: the answer of a CMessageBox for `box`.
int ShowMessageBox(const PromptBox& box, HWND owner);

}  // namespace zorva::ui
