// ui/main_frame_win32.h
// CMainFrame: the main window. The frame with the menu bar and, filling it,
// the view. It owns the commands and their enabling rules, the reaction to
// the start and the end of a scan, the closing questions, dropped files,
// device changes and the window's place on the screen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "config/window_layout_values.h"
#include "i18n/language_menu.h"
#include "ui/main_view_win32.h"
#include "ui/main_window_host.h"
#include "ui/menu_seam_win32.h"
#include "ui/platform/window_win32.h"
#include "ui/scan_page_win32.h"

namespace zorva::ui {

class CMainFrame final : public CWindow, public ScanPageOwner, private i18n::LanguageSwitchHost {
public:
    explicit CMainFrame(MainWindowHost& host);
    ~CMainFrame() override;

    // Creates the frame hidden (start-up shows it); false when it cannot.
    bool Create();
    // For the message loop: the frame's keys first, then the view's dialog keys.
    bool PreTranslate(MSG& message);

    CZorvaDlg& View() { return view_; }
    notify::JobWindow* Notifier() { return view_.Notifier(); }
    HACCEL Accelerators() const { return accelerators_; }
    // The command's enabled state as the menu would show it now.
    bool CommandEnabled(uint32_t command);
    // Posts Run queue to the selection page (dropped files, Scan path, the command line).
    void PostRunQueue();
    bool Closing() const { return closing_; }
    void RestorePlacement();

    // ScanPageOwner.
    bool OnScanStarted() override;
    void OnScanFinished() override;
    bool Scanning() const override { return scanning_; }
    void ShowActivity(const std::string& text) override;
    void ScanPathCommand() override;
    void OnStopRequested() override { interrupted_ = true; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // i18n::LanguageSwitchHost.
    std::string LanguageFileSetting() override;
    void SetLanguageFileSetting(const std::string& path) override;
    void RefreshTexts() override;
    void HelpFileChanged(const std::string& path, bool html) override;
    i18n::MenuTextOptions MenuOptions() override;

    void OnCreate();
    void OnCommand(uint32_t command);
    void OnClose();
    void OnDestroy();
    void OnDropFiles(HDROP drop);
    void OnSize();
    void OnMinMaxInfo(MINMAXINFO* info);
    void UpdateMenu(HMENU popup);
    void NextPane();
    void SizeToView();

    MainWindowHost& host_;
    CZorvaDlg view_;
    HMENU menu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::unique_ptr<CMenuSeam> menuSeam_;
    bool scanning_ = false;
    bool interrupted_ = false;
    bool closing_ = false;
    HWND rememberedFocus_ = nullptr;
    // The window's values in the profile, read when it is created.
    config::WindowLayoutValues layout_;
    POINT minimumSize_{};
    SIZE lastSize_{};
    uint64_t lastFinishTotal_ = 0;
};

}  // namespace zorva::ui
