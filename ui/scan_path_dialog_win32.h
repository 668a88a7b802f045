// ui/scan_path_dialog_win32.h
// CScanPathDialog: the Scan path dialog, one text field for a path (or a
// path with a mask), a "..." button that opens the folder chooser, "Scan"
// and "Cancel".
#pragma once

#include <windows.h>

#include <string>

#include "ui/platform/dialog_win32.h"

namespace zorva::ui {

class CScanPathDialog : public CDialog {
public:
    ~CScanPathDialog() override;
    // True when "Scan" was pressed with a path; `path` is then the trimmed text.
    bool Run(HWND parent, std::string* path);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void OnScan();
    void OnBrowse();

    std::string path_;
};

// Scan path dialog: returns true and the trimmed path when "Scan" was pressed with text.
bool RunScanPathDialog(HWND parent, std::string* path);

}  // namespace zorva::ui
