// ui/report_list_choosers_win32.cpp
#include "ui/report_list_choosers_win32.h"

#include <commdlg.h>

#include <vector>

#include "common/path_rules.h"

namespace zorva::ui {

UINT ReportListChoosers::ChooseFromMenu(HMENU menu, int x, int y, HWND owner)
{
    return static_cast<UINT>(
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, owner, nullptr));
}

bool ReportListChoosers::ChooseSaveFile(HWND owner, const std::string& title, const std::string& filter,
                                        const std::string& defaultName, const std::string& defaultExtension,
                                        std::string* path)
{
    // The dialog takes the filter's pairs separated by NULs and ended by two.
    std::vector<char> filters(filter.begin(), filter.end());
    for (char& c : filters) {
        if (c == '|')
            c = '\0';
    }
    filters.push_back('\0');
    filters.push_back('\0');
    char file[kMaxPathLength + 1] = {};
    // copy writes no terminator, but the buffer is zero-filled and one longer than kMaxPathLength,
    // so the name stays terminated; a longer default name is cut to kMaxPathLength characters.
    defaultName.copy(file, kMaxPathLength);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.data();
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof(file);
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = defaultExtension.c_str();
    // OFN_OVERWRITEPROMPT has the dialog confirm replacing an existing file, and OFN_NOCHANGEDIR
    // leaves the process's current directory as it was.
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&dialog))
        return false;
    *path = file;
    return true;
}

}  // namespace zorva::ui
