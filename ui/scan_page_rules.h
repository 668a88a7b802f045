// ui/scan_page_rules.h
// What the selection page decides apart from its windows: the states of its
// Start, Pause and Stop buttons, its run state, the requests each button
// posts to the job control, the paths an Express or Complete scan queues,
// and the description of each mode.
// Platform-independent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorva::ui {

enum class ScanMode { kExpress = 0, kComplete = 1, kCustom = 2 };

enum class RunState { kNothing = 0, kReady = 1, kScanning = 2, kPaused = 3 };

// What the page sees of the scan and the job control.
struct JobView {
    bool scanning = false;       // the window's scanning flag (between scan started and finished)
    bool busy = false;           // the job control runs a job
    bool paused = false;         // the running scan is paused
    bool memoryPending = false;  // a memory test is pending or running
    bool loopRunning = false;    // the job control takes requests
    bool queueEmpty = true;      // no path is queued for scanning
};

struct ScanButtons {
    bool start = false;
    bool pause = false;
    bool stop = false;
};

// The buttons after a command, a toggle in the tree or the job's idle
// notification. (The busy notification disables all three by itself.)
ScanButtons ComputeScanButtons(ScanMode mode, const JobView& job);

// The run state brought up to date with the job, as each of Start, Pause
// and Stop does first.
RunState UpdateRunState(RunState state, const JobView& job);

// What a command does: the request bits to post (zorva::jobs::JobRequest),
// the run state that follows, and whether "Select object for scanning!"
// goes to the status bar.
struct PageStep {
    uint32_t requests = 0;
    RunState next = RunState::kNothing;
    bool selectObjectText = false;
};

// Whether Start rebuilds the queue first: in Express and Complete modes,
// unless a paused scan is to be resumed or one runs.
bool StartRebuildsQueue(ScanMode mode, RunState afterUpdate);
// Start, given the run state after UpdateRunState and whether the queue is
// empty once rebuilt (as it is, in Custom mode).
PageStep OnStart(ScanMode mode, RunState afterUpdate, bool queueEmptyAfterRebuild);
PageStep OnPause(RunState afterUpdate);
PageStep OnStop(RunState afterUpdate, bool queueEmpty);
// Run queue (a drop, Scan path, objects of the command line): a busy job
// control is stopped, a queue is scanned. `next` is the run state the page
// shows for the queue.
PageStep OnRunQueue(bool busy, bool queueEmpty);

// The places an Express scan looks at, as the platform names them (empty
// when unknown).
struct ExpressPlaces {
    std::string systemFolder;
    std::string userTemp;
    std::string documents;
    std::string windowsFolder;
    // The files (not folders) directly in the root of the Windows disk, full paths.
    std::vector<std::string> windowsRootFiles;
    std::function<bool(const std::string& path)> exists;
};

// The queue of an Express scan, in order: the system folder, the user's
// temporary folder, the documents folder, the Windows folder's "temp", then
// the root files of the Windows disk; each only if it exists. A trailing
// backslash is dropped except from a drive root.
std::vector<std::string> ExpressPaths(const ExpressPlaces& places);

// The documents folder from what the platform offers: the query function's
// answer when the function exists (empty when it failed: the registry is
// not asked then), else the "Personal" shell-folder value read by
// `personalValue`.
std::string ChooseDocumentsFolder(bool queryPresent, const std::string& queryAnswer,
                                  const std::function<std::string()>& personalValue);

// The root of the disk that holds `windowsFolder` ("C:\"), or empty when the
// path does not start with a drive.
std::string WindowsDiskRoot(const std::string& windowsFolder);

// Drive kinds as the platform reports them.
constexpr int kDriveRemovable = 2;
constexpr int kDriveFixed = 3;
constexpr int kDriveRemote = 4;
constexpr int kDriveCdRom = 5;
constexpr int kDriveRamDisk = 6;

// The queue of a Complete scan: the root ("X:\") of every present drive
// (bit n of `driveMask` for letter "A" + n) that is removable, fixed, CD-ROM
// or RAM disk; network drives never.
std::vector<std::string> CompleteRoots(uint32_t driveMask, const std::function<int(char letter)>& driveKind);

// The text of the description control: the heading and the mode's lines,
// each preceded by a line break; empty in Custom mode, which shows the tree.
std::string ModeDescription(ScanMode mode);

}  // namespace zorva::ui
