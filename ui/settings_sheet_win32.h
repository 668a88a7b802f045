// ui/settings_sheet_win32.h
// CZorvaPropertySheet: the settings sheet of "Change settings", a tab for
// each of its five pages above OK, Cancel, Apply and Help. The pages edit a
// working copy of the settings (ui/settings_sheet_record.h); Apply and OK
// store every page that was shown and hand the changed values to the
// program, Cancel and the close box store nothing.
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "ui/platform/dialog_win32.h"
#include "ui/settings_page_win32.h"
#include "ui/settings_sheet_host.h"
#include "ui/settings_sheet_record.h"

namespace zorva::ui {

class CZorvaPropertySheet final : public CDialog {
public:
    CZorvaPropertySheet(SettingsSheetHost& host, SettingsChoosers& choosers);
    ~CZorvaPropertySheet() override;

    // Shows the sheet modally at `firstPage`: IDOK when OK closed it, IDCANCEL otherwise.
    INT_PTR Run(HWND owner, int firstPage = 0);
    // The same sheet without a loop of its own, for the window tests; Closed
    // and Result tell how it ended.
    bool Open(HWND owner, int firstPage = 0);
    bool Closed() const { return closed_; }
    INT_PTR Result() const { return result_; }

    void SelectPage(int index);
    int CurrentPage() const { return current_; }
    // A page's window, null until the page was first shown.
    HWND PageWindow(int index) const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void Layout();
    // Stores the shown pages and hands the changes on; false when a page refused a value.
    bool Apply();
    void Close(INT_PTR result);
    void SetModified(bool modified);

    SettingsSheetHost& host_;
    SettingsChoosers& choosers_;
    SheetRecord loaded_;
    SheetRecord edited_;
    SettingsPageContext context_;
    std::array<std::unique_ptr<CSettingsPage>, kSheetPageCount> pages_;
    RECT pageBounds_{};
    unsigned shown_ = 0;
    int current_ = -1;
    int firstPage_ = 0;
    bool modal_ = false;
    bool closed_ = false;
    INT_PTR result_ = IDCANCEL;
};

}  // namespace zorva::ui
