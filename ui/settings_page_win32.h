// ui/settings_page_win32.h
// CSettingsPage: the base of the settings sheet's pages. A page is a child
// dialog of the sheet, created the first time it is shown, when it loads its
// controls from the sheet's working copy; on Apply and OK it stores them
// back (a value it refuses keeps the sheet open). Every edit marks the page
// modified, which the sheet shows by enabling Apply.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "i18n/message_ids.h"
#include "ui/platform/dialog_win32.h"
#include "ui/settings_sheet_host.h"
#include "ui/settings_sheet_record.h"

namespace zorva::ui {

// What the pages share: the working copy, the host and the choosers.
struct SettingsPageContext {
    SheetRecord* record = nullptr;
    SettingsSheetHost* host = nullptr;
    SettingsChoosers* choosers = nullptr;
    std::function<void()> modified;
};

class CSettingsPage : public CDialog {
public:
    CSettingsPage(SettingsPageContext& context, int templateId, i18n::MessageId title);
    ~CSettingsPage() override;

    i18n::MessageId Title() const { return title_; }
    // Creates the page (hidden) as a child of `sheet` at `bounds`.
    bool CreatePage(HWND sheet, const RECT& bounds);
    // Writes the controls into the working copy. False when a value is
    // refused: the page has told the user and put the focus on the field.
    virtual bool Store() = 0;
    // After the sheet handed the changes to the program (`changedKeys`, INI key names).
    virtual void AfterApply(const std::vector<std::string>& /*changedKeys*/) {}

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // WM_INITDIALOG: the texts and the values from the working copy.
    virtual void Load() = 0;
    // WM_COMMAND from a control; true when handled.
    virtual bool OnCommand(int control, int code) = 0;
    // Any other message; true when handled, with the dialog procedure's answer in `answer`.
    virtual bool OnOtherMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* /*answer*/)
    {
        return false;
    }

    // Helpers over the page's controls.
    void SetText(int control, i18n::MessageId text) const;
    void SetCheck(int control, bool on) const;
    bool Checked(int control) const;
    std::string TextOf(int control) const;
    void Enable(int control, bool on) const;
    // Refuses a value: the message box, then the focus on the control.
    void Refuse(int control, i18n::MessageId text) const;
    void Modified() const;

    SettingsPageContext& context_;

private:
    int templateId_;
    i18n::MessageId title_;
    bool loading_ = false;
};

}  // namespace zorva::ui
