// ui/report_list_choosers_win32.h
// The two places where the report list waits for the user outside its own
// window: a pop-up menu (the Cure button's fallback menu and the context
// menu) and the save dialog of the CSV export. Both sit behind this seam so
// that window tests choose for the user instead of opening a modal loop or a
// shell dialog; the list uses the real ones unless a test installs others.
#pragma once

#include <windows.h>

#include <string>

namespace zorva::ui {

class ReportListChoosers {
public:
    virtual ~ReportListChoosers() = default;
    // The command chosen from `menu` shown at the screen point (x, y); 0 for none.
    virtual UINT ChooseFromMenu(HMENU menu, int x, int y, HWND owner);
    // The file to save to, from the save dialog with `title`, the filter
    // (its "|" separated pairs), the default name and extension; false when cancelled.
    virtual bool ChooseSaveFile(HWND owner, const std::string& title, const std::string& filter,
                                const std::string& defaultName, const std::string& defaultExtension, std::string* path);
};

}  // namespace zorva::ui
