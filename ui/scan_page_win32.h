// ui/scan_page_win32.h
// CScanDialog: the selection page, the first tab of the main window. The
// three modes, the drive tree (Custom) or the mode's description (Express,
// Complete), and the Start, Pause and Stop buttons. The page holds no
// selection of its own: the queue of paths to scan is the selection, and the
// tree mirrors it. Job control's notifications arrive here; the window-wide
// part of the start and the end of a scan is the owner's.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/disk_tree_win32.h"
#include "ui/main_window_host.h"
#include "ui/platform/dialog_win32.h"
#include "ui/scan_page_rules.h"

namespace zorva::ui {

// The main window as the page sees it.
class ScanPageOwner {
public:
    virtual ~ScanPageOwner() = default;
    // Start of a scan (the window's steps); the job starts when it answers true.
    virtual bool OnScanStarted() = 0;
    virtual void OnScanFinished() = 0;
    virtual bool Scanning() const = 0;
    virtual void ShowActivity(const std::string& text) = 0;
    // The user stopped the running scan.
    virtual void OnStopRequested() = 0;
    // The tree's "Scan &path" item: the frame's command, posting Run queue here.
    virtual void ScanPathCommand() = 0;
};

// Where Express finds its folders (the platform, or a test's own).
using ExpressPlacesSource = std::function<ExpressPlaces()>;
using DriveKindSource = std::function<int(char letter)>;

class CScanDialog final : public CDialog {
public:
    CScanDialog(MainWindowHost& host, ScanPageOwner& owner);
    ~CScanDialog() override;

    bool Create(HWND parent);
    void SetExpressPlaces(ExpressPlacesSource source) { expressPlaces_ = std::move(source); }
    void SetDriveKinds(DriveKindSource source) { driveKinds_ = std::move(source); }

    // The commands of the page and the main window's keys forwarded to it.
    void Start();
    void Pause();
    void Stop();
    void RunQueue();
    void SetMode(ScanMode mode);
    ScanMode Mode() const { return mode_; }
    RunState State() const { return runState_; }
    // Recomputes Start, Pause and Stop (after a command, a toggle, job idle).
    void UpdateButtons();
    // While a scan runs the modes and the tree are disabled.
    void EnableSelection(bool on);
    void Relabel();
    void OnDeviceChange(WPARAM event, LPARAM data);
    CDiskTree& Tree() { return tree_; }
    bool StartEnabled() const;
    bool PauseEnabled() const;
    bool StopEnabled() const;
    // The job's Object done applies only to a job started in Custom mode or
    // after Scan path.
    void MarkScanPathJob() { scanPathJob_ = true; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void OnCommand(int id, int code);
    JobView CurrentJob() const;
    void UpdateRunState();
    void RebuildQueue();
    void ShowModeControls();
    void SetButtonImage(int id, bool enabled);

    MainWindowHost& host_;
    ScanPageOwner& owner_;
    CDiskTree tree_;
    ScanMode mode_ = ScanMode::kExpress;
    RunState runState_ = RunState::kNothing;
    bool busy_ = false;
    bool customJob_ = false;
    bool scanPathJob_ = false;
    ExpressPlacesSource expressPlaces_;
    DriveKindSource driveKinds_;
    HWND tooltips_ = nullptr;
    HBITMAP images_[6] = {};
};

}  // namespace zorva::ui
