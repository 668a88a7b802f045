// core/scan/zorva_scan_thread.h
// ZorvaScanThread: the scan worker of the program. On top of the walk it
// hands every file and stream to the per-file scan, drives the progress bar,
// the statistics window and the drive tree, keeps the job's timing, and tells
// a controlling process how far the job is.
// Platform-independent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/notify/job_window.h"
#include "core/scan/file_scan_handler.h"
#include "core/scan/scan_thread.h"
#include "common/prompt.h"

namespace zorva::scan {

// What the job needs from the rest of the program. Every member may be left
// empty: a missing window ignores the events, a missing handler scans
// nothing, a missing prompt answers No, missing signals never stop or pause.
struct ScanJobServices {
    notify::JobWindow* window = nullptr;
    FileScanHandler* handler = nullptr;
    ScanFileSystem* files = nullptr;  // required
    ScanBootSectors* boot = nullptr;
    PromptRoutine prompt;
    std::function<bool()> stopRequested;
    // Returns at once unless the job is paused; then when it is resumed.
    std::function<void()> waitWhilePaused;
    // Runs `emit` (which sends progress to the window) once the job is not paused.
    std::function<void(const std::function<void()>& emit)> progress;
    // Seconds since the epoch; empty: the system clock.
    std::function<uint64_t()> now;
    // The run's result mask (the exit code) for what the walk itself could not read.
    std::function<void(int32_t word)> addRunResult;
};

class ZorvaScanThread : public ScanThread {
public:
    ZorvaScanThread(const config::JobSettings& job, const ScanJobServices& services);

    void JobBegin() override;
    void JobEnd() override;
    bool StopRequested() override;
    bool FilterFile(const std::string& name, uint64_t size, const uint8_t* data, size_t length) override;
    int32_t ScanFile(const std::string& name, uint64_t size) override;
    bool ScanPath(const std::string& path) override;
    void ObjectEnd(const std::string& object) override;
    void FolderNotWalked(const std::string& folder) override;

    // The job's stop request as every part of the job takes it: job
    // control's, ignored under NS. The walk asks it between entries, the
    // per-file scan between a container's members.
    bool StopSignalled() const;
    // A pre-count was made (ShowProgressBar): the bar and the percentages run.
    bool PreCounted() const { return preCounted_; }
    // The exclusions of the current object, for the per-file scan's re-check.
    bool FileExcludedNow(const std::string& path) { return Excluded(path, true); }
    // After each scanned file: the statistics with the percentage (when a pre-count exists).
    void FileFinished();

protected:
    void AdvanceProgress() override;
    void BeginProgress(uint32_t counted) override;

private:
    uint64_t Now() const;
    void Emit(const std::function<void()>& emit);
    void SendStatistics();

    ScanJobServices services_;
    notify::JobWindow* window_;
    bool preCounted_ = false;
    uint32_t controllerLostAtBegin_ = 0;
    uint32_t lastPosition_ = 0;
};

}  // namespace zorva::scan
