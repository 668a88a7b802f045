// config/job_settings.cpp
#include "config/job_settings.h"

#include "config/command_line/run_flags.h"
#include "config/process_settings.h"
#include "config/settings_paths.h"

namespace zorva::config {

// Each int flag becomes a bool by comparison with zero, so any non-zero value counts as on.
JobSettings TakeJobSettings()
{
    const ProcessSettings& settings = Settings();
    const CommandLineRunFlags& flags = RunFlags();
    JobSettings job;
    // Built through the copy constructor and so through AssignFrom, which gives the job its own
    // filled lists apart from the process's record.
    job.scan = CurrentScanSettings();
    job.showProgressBar = settings.ShowProgressBar != 0;
    job.promptFloppy = settings.PromptFloppy != 0;
    job.scanHDD = settings.ScanHDD != 0;
    job.scanCD = settings.ScanCD != 0;
    job.scanNet = settings.ScanNet != 0;
    job.scanFDD = settings.ScanFDD != 0;
    job.logScanned = settings.LogScanned != 0;
    job.logArchived = settings.LogArchived != 0;
    job.logPacked = settings.LogPacked != 0;
    job.temporaryFolder = RunState().temporaryFolder;
    // The expanded form is used, and an empty one leaves moveFolder empty instead of resolving an
    // empty path against the program.
    if (settings.MoveFilesToExpanded[0] != '\0')
        job.moveFolder = MakeAbsoluteToProgram(settings.MoveFilesToExpanded);
    job.renamePattern = settings.RenameFilesTo;
    job.enableDeleteArchiveAction = settings.EnableDeleteArchiveAction != 0;
    job.restoreAccessDate = settings.RestoreAccessDate != 0;
    // These come from the command line's run flags, not from the process settings.
    job.debugLevel = flags.debugLevel;
    job.notStoppable = flags.notStoppable;
    job.promptsOff = flags.PromptsOff();
    job.listFile = flags.listFile;
    return job;
}

}  // namespace zorva::config
