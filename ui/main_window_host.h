// ui/main_window_host.h
// What the main window needs from the rest of the program: job control, the
// scan object list, the log, sounds, the prompt routine and a few facts of
// the run. The application object implements it; window tests implement
// only what they look at (every call has a plain default).
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "common/prompt.h"
#include "common/scan_object_list.h"

namespace zorva::ui {

class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    // The queue of paths to scan (the process's scan object list).
    virtual ScanObjectList& Queue() = 0;
    // Adds a path to the queue when it exists; false (nothing queued) otherwise.
    virtual bool AddToQueue(const std::string& path)
    {
        Queue().Add(path);
        return true;
    }

    // Job control: request bits (core/jobs/job_request.h) and its state.
    virtual void PostRequests(uint32_t /*bits*/) {}
    virtual void DiscardRequests() {}
    // The window asked to close: a running job is stopped before the exit.
    virtual void SetClosePending() {}
    virtual bool JobBusy() const { return false; }
    virtual bool JobPaused() const { return false; }
    virtual bool MemoryTestPending() const { return false; }
    virtual bool JobLoopRunning() const { return true; }
    // The scan job's lock, tried before the window changes the queue or the list.
    virtual bool TryLockJob() { return true; }
    virtual void UnlockJob() {}

    // Facts of the run.
    virtual bool UpdaterFound() const { return false; }
    virtual bool AgentActive() const { return false; }
    virtual bool ChangesAllowed() const { return true; }
    virtual bool IniWritable() const { return true; }
    // QU, GO or ST: closing asks nothing.
    virtual bool ClosesWithoutQuestion() const { return false; }
    virtual bool Hidden() const { return false; }
    virtual std::string DatabaseDateText() const { return {}; }
    virtual uint32_t RecordTotal() const { return 0; }

    // The start and the end of a scan as the window sees them: the log's
    // scan section and the statistics record.
    virtual void BeginScanSection() {}
    virtual void EndScanSection() {}
    // A line for the log between two separators.
    virtual void LogBetweenSeparators(const std::string& /*text*/) {}
    // config::SoundFile values.
    virtual void PlaySound(int /*sound*/) {}
    // The prompt routine.
    virtual int Prompt(const PromptBox& box) { return box.defaultAnswer; }
    // Help: the contents of the help file.
    virtual void OpenHelp() {}
    // The language file in force (LngFileName; empty for the built-in table).
    virtual std::string LanguageFileSetting() const { return {}; }
    virtual void SetLanguageFileSetting(const std::string& /*path*/) {}
    // "&Save settings".
    virtual void SaveSettings() {}
    // The settings sheet changed the log settings: the log opens anew with
    // them at its next line. False when the file cannot be used.
    virtual bool ApplyLogSettings() { return true; }
    // The settings sheet changed the sound files: they are looked up again.
    virtual void ResolveSoundFiles() {}
    // The About window's facts are the program's: it shows the window itself.
    virtual void ShowAbout(void* /*ownerWindow*/) {}
    // Starts the updater on a thread of its own, which posts kMsgUpdaterStarted
    // to `notifyWindow` when the start is over; false when one is under way.
    virtual bool LaunchUpdater(void* /*notifyWindow*/) { return false; }
    // The start is over: `started` false shows the launch error.
    virtual void UpdaterStartEnded(bool /*started*/) {}
    virtual bool UpdaterLaunching() const { return false; }
};

}  // namespace zorva::ui
