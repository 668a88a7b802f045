// core/scan/program_scan_job.h
// The scan job as the program runs it: the walk of the scan objects with
// the per-file scan behind it, both working from the job's settings (taken
// when the job starts), and every reported object handed to the reporting
// channels the caller lists. The engine, the actions, the file system and
// the channels come in from outside, so the same job runs against the mapped
// engine and real folders in the program and against fakes in tests.
// Platform-independent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/job_settings.h"
#include "core/notify/job_window.h"
#include "core/engine/engine_calls.h"
#include "core/actions/scan_actions.h"
#include "core/scan/object_outcome.h"
#include "core/scan/boot_sector_scanner.h"
#include "core/scan/scan_boot.h"
#include "core/scan/scan_file_system.h"
#include "common/prompt.h"

namespace zorva::scan {

struct ProgramScanJobParts {
    engine::EngineCalls* engine = nullptr;    // required
    actions::ScanActions* actions = nullptr;  // required
    ScanFileSystem* files = nullptr;          // required
    // The boot sectors: scanned through `boot` when given, else (when
    // `bootDisks` is given) by a BootSectorScanner over those disks that
    // reports to the same channels; neither: not scanned.
    ScanBootSectors* boot = nullptr;
    BootDisks* bootDisks = nullptr;
    notify::JobWindow* window = nullptr;
    // The reporting channels, in the order each object reaches them.
    std::vector<std::unique_ptr<OutcomeSink>> sinks;
    PromptRoutine prompt;
    // Job control's signals: stop, pause, and progress sent once not paused.
    std::function<bool()> stopRequested;
    std::function<void()> waitWhilePaused;
    std::function<void(const std::function<void()>& emit)> progress;
    // Every object's final result word, for the run's exit code.
    std::function<void(int32_t word)> addRunResult;
    // The name of the object handed to the engine, for the debug file.
    std::function<void(const std::string& path)> writeDebugFile;
    // A detection that is not ignored sounds the alert.
    std::function<void()> playAlertSound;
    // The engine could not write a cure in place: the file's startup
    // references are repaired before it scans the file again.
    std::function<void(const std::string& path)> repairStartupReferences;
};

// Runs one job over `objects` with the job's settings `job`; the engine
// services answer from them while it runs.
void RunProgramScanJob(const std::vector<std::string>& objects, const config::JobSettings& job,
                       const ProgramScanJobParts& parts);

}  // namespace zorva::scan
