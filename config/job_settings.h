// config/job_settings.h
// The settings one job works with, taken once when the job starts: the scan
// settings record, the process settings and the run flags the job reads. The
// walk, the per-file scan, the actions and the engine services all read this
// copy, so a settings page (or an option) that changes the process's settings
// while a job runs changes the next job, never half of this one.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "config/main_settings.h"

namespace zorva::config {

struct JobSettings {
    ZorvaMainSettings scan;  // CurrentScanSettings

    // Process settings.
    bool showProgressBar = false;  // ShowProgressBar: pre-count and drive the bar
    bool promptFloppy = false;     // PromptFloppy
    bool scanHDD = true;           // the drive kinds "all drives" takes
    bool scanCD = false;
    bool scanNet = false;
    bool scanFDD = false;
    bool logScanned = false;                 // LogScanned
    bool logArchived = false;                // LogArchived
    bool logPacked = false;                  // LogPacked
    std::string temporaryFolder;             // where the engine's temporary files go
    std::string moveFolder;                  // MoveFilesTo made absolute; empty when not set
    std::string renamePattern;               // RenameFilesTo
    bool enableDeleteArchiveAction = false;  // EnableDeleteArchiveAction: delete archives without asking
    bool restoreAccessDate = false;          // RestoreAccessDate: a cure from the report list keeps the access time

    // Run flags.
    uint32_t debugLevel = 0;    // DBG
    bool notStoppable = false;  // NS: the job ignores stop requests
    bool promptsOff = false;    // GO or ST: every box answers its default unseen
    std::string listFile;       // the list file of the @ option; never scanned
};

// The process's settings and run flags as they are now.
JobSettings TakeJobSettings();

}  // namespace zorva::config
