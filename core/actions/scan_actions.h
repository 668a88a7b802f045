// core/actions/scan_actions.h
// The action on a detected object, as the per-file scan calls it: the object,
// the action code in effect and the result so far go in; the log text, the
// report list's action-column text and the result bits to add come out.
// Report, Cure (what the engine did while it cured), Delete, Rename, Move and
// Ignore, with their prompts, the fallback for an object that cannot be
// cured, the cure question the engine asks while it cures, and the cure of a
// copy for a cure the engine could not write in place. One object lives for
// one job: the remembered prompt answers are the job's.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "common/scan_counters.h"
#include "config/job_settings.h"
#include "core/actions/action_platform.h"

namespace zorva::actions {

struct FileActionTexts;

struct ActionRequest {
    std::string path;        // the file, or a member's full name
    int action = 1;          // action code (config::ActionCode)
    int32_t kind = 0;        // detection kind; 0 for a container's summary
    int32_t result = 0;      // the object's result word so far
    std::string statusText;  // what a prompt shows about the object
    bool member = false;     // inside a container
    bool container = false;  // the action of a container's summary
    bool archive = false;    // that container is an archive (not an installer or the like)
    FileIdentity identity;   // the file that was scanned (from the scan's own open)
};

struct ActionOutcome {
    std::string logText;     // appended to the report line (each text with its blank)
    std::string columnText;  // the report list's action column
    int32_t addBits = 0;     // added to the result word
    int actionInEffect = 1;  // what was done, for the alert file and the controller
};

// A boot record (an MBR, a boot sector) after the engine scanned it: a
// sector is never deleted, renamed or moved; the engine cured it or not.
struct BootRecordRequest {
    std::string countPath;         // what its counters go under ("A:\" for a floppy, else its name)
    int32_t result = 0;            // the engine's result word
    bool standardWritten = false;  // the cure wrote a standard boot sector
};

// The prompt answers a job remembers (PromptAnswer values; 0 also for none).
struct RememberedAnswers {
    int cure = 0;
    int remove = 0;  // Delete
    int rename = 0;
    int move = 0;
};

// What the engine's cure question is about.
struct CureQuestion {
    int kindAction = 0;  // the action setting of the detection's kind
    int32_t kind = 0;    // the detection kind
    std::string words;   // the kind's words ("infected with", ...)
    std::string name;    // the detection's name
    std::string object;  // the object's path
    int depth = 0;       // nesting in containers; 0 for a file
};

// What outlives a job: No to all in the write-protected prompt holds for the
// rest of the run.
struct ActionRunState {
    bool writeProtectedNoToAll = false;
};

// What the actions work with; every part may be left out: without a file
// system the file actions report the object, without a job the default
// settings hold, without an environment nothing is scheduled, sounded or shown.
struct ActionParts {
    const config::JobSettings* job = nullptr;
    ActionFiles* files = nullptr;
    ActionEnvironment* environment = nullptr;
    ActionRunState* run = nullptr;
};

class ScanActions {
public:
    explicit ScanActions(ScanCounters& counters, const ActionParts& parts = ActionParts());
    virtual ~ScanActions() = default;

    ActionOutcome Apply(const ActionRequest& request);
    // The action on a boot record: a result with "cannot be cured" gives the
    // incurable texts when IncurableFiles is Report or Ignore (any other
    // action cannot act on a sector: no texts); "cured" gives the cured texts
    // ("- standard Boot Sector written" for a standard sector) and counts
    // Cured. (boot_record_action.cpp)
    ActionOutcome ApplyBootRecordAction(const BootRecordRequest& request);

    // The engine's cure question, asked while it cures the current object.
    // Returns 1 (cure) or 0; the action it puts in effect is what the Cure
    // action reports.
    int32_t AnswerCureQuestion(const CureQuestion& question);

    // After the action, for a cure the engine could not write in place
    // (result bit 0x40): cure a copy of the object and have it replace the
    // object at the restart.
    virtual void CureCopy(const std::string& path, int32_t* result, std::string* logText, std::string* columnText);

    RememberedAnswers& Answers() { return answers_; }

    // The identity of the file the scan has open, for the request's `identity`;
    // unknown without a file system.
    FileIdentity IdentifyOpenFile(void* handle);

protected:
    // Cure, Delete, Rename and Move (on files and on containers).
    virtual ActionOutcome ApplyFileAction(const ActionRequest& request);

    ActionOutcome Report(const ActionRequest& request);
    ActionOutcome Ignore(const ActionRequest& request);

    ScanCounters& counters_;

private:
    ActionOutcome Cure(const ActionRequest& request);
    // After a failed cure: IncurableFiles, with the incurable texts first.
    ActionOutcome Incurable(const ActionRequest& request);
    ActionOutcome Delete(const ActionRequest& request, bool afterFailedCure);
    ActionOutcome Rename(const ActionRequest& request, bool afterFailedCure);
    ActionOutcome Move(const ActionRequest& request, bool afterFailedCure);
    // The prompt before Delete, Rename and Move; true to go on. A refusal
    // fills `refused` (Report in effect, the refused text).
    bool Confirm(const ActionRequest& request, int action, bool afterFailedCure, ActionOutcome* refused);
    bool ConfirmArchiveDelete();
    // The path still names the file that was scanned.
    bool StillTheScannedFile(const ActionRequest& request);
    // Deletes, re-checks, schedules at restart; the write-protected loop.
    // kDeleted also stands for a rename or move done now.
    enum class Removal { kDeleted, kScheduled, kFailed, kWriteProtected };
    // The texts, sound, counter and bit of how a file action ended.
    void Conclude(ActionOutcome* outcome, const FileActionTexts& texts, Removal done, const std::string& path);
    Removal RemoveFile(const std::string& path, bool discardContent, uint32_t cannotMessage);
    bool AskWriteProtected(const std::string& path, uint32_t cannotMessage);
    bool IsDriverInWindowsFolder(const std::string& path);
    // True when `path` is a folder, creating it when nothing is there.
    bool EnsureFolder(const std::string& path);
    void Fail(ActionOutcome* outcome, uint32_t logMessage, uint32_t columnMessage, bool box);
    void Play(ActionSound sound);
    void Count(const std::string& path, uint32_t Statistics::*counter);

    const config::JobSettings& job_;
    ActionFiles* files_;
    ActionEnvironment& environment_;
    ActionRunState ownRun_;
    ActionRunState& run_;
    RememberedAnswers answers_;
    int cureActionInEffect_ = 0;  // set by the cure question; 0 when not asked
    bool curingCopy_ = false;     // the cure of a copy asks nobody
};

}  // namespace zorva::actions
