// core/notify/job_window.h
// What job control tells the window (messages 0x8015 to 0x8018, the status
// bar and the close of the frame). The task thread and the scan thread speak
// only through this interface, so the window behind it can change without
// touching job control. Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::notify {

// The messages as the window receives them.
constexpr uint32_t kMsgPrepareJob = 0x8015;   // sent; non-zero answer lets the job start
constexpr uint32_t kMsgJobEnded = 0x8016;     // sent
constexpr uint32_t kMsgPauseState = 0x8017;   // sent; lParam 1 paused, 0 running
constexpr uint32_t kMsgBusyState = 0x8018;    // posted; wParam 1 busy, 0 idle
constexpr uint32_t kMsgStatusText = 0x401;    // WM_USER + 1 to the status bar, sent
constexpr uint32_t kStatusNoBorders = 0x100;  // added to part 0 for the current activity

// Status bar parts.
enum StatusPart : int {
    kStatusActivity = 0,
    kStatusDetections = 1,
    kStatusScanned = 2,
    kStatusDate = 3,
    kStatusRecords = 4
};

// One row of the report list: the object, the name column (prefix and
// detection name), the action text, and the row's private record.
struct ReportRow {
    std::string objectPath;  // the list shows its name and its folder
    std::string nameColumn;
    std::string actionText;
    int32_t kind = 0;
    int32_t resultWord = 0;
    int depth = 0;              // container nesting of a member, 0 for a file
    bool container = false;     // the summary row of a container
    bool archive = false;       // that container is an archive (not an installer or the like)
    std::string detectionText;  // the detection's name, or the summary text of a container row
    // The file the scan read (volume serial and file index), so that an action
    // from the list touches that file and no other that took its name since.
    bool identityKnown = false;
    uint32_t volume = 0;
    uint64_t fileIndex = 0;
    int32_t bootDisk = -1;  // a boot record's disk (BIOS number); -1 for files
};

class JobWindow {
public:
    virtual ~JobWindow() = default;
    // 0x8015: the window prepares a job; true when it lets the job start.
    virtual bool PrepareJob() = 0;
    // 0x8016: the job has ended.
    virtual void JobEnded() = 0;
    // 0x8017. Delivered before it returns: progress that a resumed job sends
    // must not reach the window ahead of the "running" state.
    virtual void NotifyPauseState(bool paused) = 0;
    // 0x8018.
    virtual void PostBusyState(bool busy) = 0;
    // WM_USER + 1 to the status bar; `activity` adds the no-borders style (part 0 only).
    virtual void SetStatusText(int part, const std::string& text, bool activity) = 0;
    // WM_CLOSE posted to the frame window.
    virtual void CloseFrame() = 0;

    // What a scan job drives directly. A window without these parts ignores them.
    // Progress bar: range 0..maximum, and the position.
    virtual void SetProgressRange(uint32_t /*maximum*/) {}
    virtual void SetProgressPosition(uint32_t /*position*/) {}
    // The drive tree loses one mark for the object (Object done).
    virtual void ObjectDone(const std::string& /*object*/) {}
    // The statistics window: its one-second timer, and a refresh.
    virtual void StartStatisticsTimer(bool /*on*/) {}
    virtual void RefreshStatistics() {}
    // Restores the main window when it is minimised (once per job, the caller decides).
    virtual void RestoreMainWindow() {}
    virtual void AddReportRow(const ReportRow& /*row*/) {}
};

// A window that accepts every job and shows nothing: stands in where no
// window is registered, and is the base of windows that watch only a part.
class SilentJobWindow : public JobWindow {
public:
    bool PrepareJob() override { return true; }
    void JobEnded() override {}
    void NotifyPauseState(bool /*paused*/) override {}
    void PostBusyState(bool /*busy*/) override {}
    void SetStatusText(int /*part*/, const std::string& /*text*/, bool /*activity*/) override {}
    void CloseFrame() override {}
};

}  // namespace zorva::notify
