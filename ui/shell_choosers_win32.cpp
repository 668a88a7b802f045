// ui/shell_choosers_win32.cpp
#include "ui/shell_choosers_win32.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace zorva::ui {

// Returns false and leaves *folder unchanged when the user cancels or the chosen item has no
// file-system path.
bool ShellChoosers::ChooseFolder(void* owner, const std::string& title, std::string* folder)
{
    BROWSEINFOA browse{};
    browse.hwndOwner = static_cast<HWND>(owner);
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&browse);
    if (chosen == nullptr)
        return false;
    char path[MAX_PATH] = {};
    const bool found = SHGetPathFromIDListA(chosen, path) != FALSE;
    // The item list that SHBrowseForFolderA returned is freed whether or not a path could be read
    // from it.
    CoTaskMemFree(chosen);
    if (found)
        *folder = path;
    return found;
}

bool ShellChoosers::ChooseFile(void* owner, const FileChooserRequest& request, std::string* path)
{
    // "A|B|C|D||" is the dialog's "A\0B\0C\0D\0\0".
    std::vector<char> filter(request.filter.begin(), request.filter.end());
    // The vector holds no terminator of its own, so one is added before the pipes are turned into
    // nulls.
    filter.push_back('\0');
    for (char& c : filter) {
        if (c == '|')
            c = '\0';
    }
    std::vector<char> name(MAX_PATH, '\0');
    // The initial name is cut to MAX_PATH - 1 characters, so the buffer keeps a terminating null.
    // The dialog writes the chosen path back into this same buffer.
    request.initialName.copy(name.data(), std::min(request.initialName.size(), name.size() - 1));
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = static_cast<HWND>(owner);
    dialog.lpstrFilter = filter.data();
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = request.title.c_str();
    // An empty default extension is passed as null, so no extension is appended to a typed name.
    dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    bool chosen = false;
    // Both dialogs require an existing folder, and OFN_NOCHANGEDIR leaves the process's current
    // directory as it was. Saving also rejects read-only targets, and opening requires the file to
    // exist.
    if (request.save) {
        dialog.Flags |= OFN_NOREADONLYRETURN;
        chosen = GetSaveFileNameA(&dialog) != FALSE;
    } else {
        dialog.Flags |= OFN_FILEMUSTEXIST;
        chosen = GetOpenFileNameA(&dialog) != FALSE;
    }
    if (chosen)
        *path = name.data();
    return chosen;
}

}  // namespace zorva::ui
