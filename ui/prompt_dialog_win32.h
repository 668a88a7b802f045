// ui/prompt_dialog_win32.h
// The prompt window that asks about an action on one object, before a cure,
// delete, rename or move: the program's picture, the object in a large
// read-only area, what was found in a small one, the question, and the
// buttons "&Yes", "&No", "Yes to &All" and "N&o to All" as the box offers
// them. CPromptDialog gives an area a scroll bar when, and only when, its
// text does not fit; CPromptWPDialog, the write-protected form, never does.
// Both answer with the box's pressed flag, 0 when closed without a button.
#pragma once

#include <windows.h>

#include "common/prompt.h"
#include "ui/platform/dialog_win32.h"

namespace zorva::ui {

class CPromptDialog : public CDialog {
public:
    explicit CPromptDialog(const PromptBox& box);
    ~CPromptDialog() override;

    // Shows the window over `owner` (may be null) until a button or the
    // close box ends it; the box's default answer when it cannot be shown.
    int Show(HWND owner);

protected:
    // Whether an area whose text does not fit gets a scroll bar.
    virtual bool ScrollsLongTexts() const { return true; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void ShowText(int areaId, const std::string& text);
    void ArrangeButtons();
    void OnCommand(int id);

    PromptBox box_;
};

class CPromptWPDialog final : public CPromptDialog {
public:
    using CPromptDialog::CPromptDialog;

protected:
    bool ScrollsLongTexts() const override { return false; }
};

// The prompt routine's window for a box of the prompt window kinds.
int ShowPromptDialog(const PromptBox& box, HWND owner);

}  // namespace zorva::ui
