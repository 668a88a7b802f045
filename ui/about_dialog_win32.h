// ui/about_dialog_win32.h
// CAboutDlg: the About window. The banner across the top, the program's
// name and version in bold, the list of components (engine, scanner, the
// virus databases) and OK. Its title bar text stays empty: the window paints
// its caption itself.
#pragma once

#include <windows.h>

#include "ui/about_rows.h"
#include "ui/platform/dialog_win32.h"

namespace zorva::ui {

class CAboutDlg final : public CDialog {
public:
    explicit CAboutDlg(AboutFacts facts);
    ~CAboutDlg() override;

    // Shows the window modally over `owner` until OK or the close box.
    void Show(HWND owner);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void PlaceBanner();
    void FillComponents();
    void PaintCaption();

    AboutFacts facts_;
    HFONT titleFont_ = nullptr;
    HFONT versionFont_ = nullptr;
    HBITMAP banner_ = nullptr;
};

}  // namespace zorva::ui
