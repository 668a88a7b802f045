// ui/main_window_host.h
// What the main window needs from the rest of the program: job control, the
// scan object list, the log, sounds, the prompt routine and a few facts of
// the run. The application object implements it; window tests implement
// only what they look at (every call has a plain default).
// Platform-independent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/prompt.h"
#include "common/scan_object_list.h"
#include "ui/report_list_rules.h"

namespace zorva::ui {

// One report-list row handed to a command.
struct ListActionOrder {
    std::string path;           // the object's full path
    int32_t kind = 0;           // the detection kind
    std::string detectionText;  // ListItem::text
    std::string statusText;     // the "Status" cell without the DBG suffix
    uint32_t resultFlags = 0;
    bool container = false;  // a container's summary row
    bool archive = false;    // that container is an archive
    bool identityKnown = false;
    uint32_t volume = 0;
    uint64_t fileIndex = 0;
};

// What became of the row.
struct ListActionResult {
    uint32_t resultFlags = 0;
    std::string statusText;  // the new "Status" cell
    std::string actionText;  // the new "Action" cell
};

// One command on rows: the program keeps what a command remembers (a
// prompt's "Yes to all") from its first row to its last.
class ListActionSession {
public:
    virtual ~ListActionSession() = default;
    virtual ListActionResult Run(const ListActionOrder& order) = 0;
};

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

    // The report list's commands. A command runs on the window's thread with
    // the job lock held (the window takes it); null when the program has no
    // engine to act with. `fallback` is what a cure does to an incurable
    // object: config::kActionDelete, kActionRename or kActionMove.
    virtual std::unique_ptr<ListActionSession> BeginListAction(ListCommand /*command*/, int /*fallback*/)
    {
        return nullptr;
    }
    // EnableDeleteArchiveAction: archives are deleted without the list's question.
    virtual bool ArchiveDeleteAllowed() const { return false; }
    // DBG: the rows' status texts carry the result flags.
    virtual bool DebugOutput() const { return false; }
};

}  // namespace zorva::ui
