// core/actions/scan_actions.cpp
#include "core/actions/scan_actions.h"

#include "common/path_rules.h"
#include "config/main_settings.h"
#include "core/actions/action_names.h"
#include "core/engine/engine_api.h"
#include "core/engine/engine_service_logic.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "util/quarantine_names.h"

namespace zorva::actions {

// The texts, sound, counter and result bit of the file actions.
struct FileActionTexts {
    // Message ids for the log and column texts when the action is done now, scheduled for the next
    // restart, or impossible.
    uint32_t logDone, columnDone;
    uint32_t logAtRestart, columnAtRestart;
    uint32_t logCannot, columnCannot;
    ActionSound sound;
    // The Statistics member that Count raises on success; `bit` is the result bit Conclude ORs
    // into addBits.
    uint32_t Statistics::*counter;
    int32_t bit;
};

namespace {

// The part of a delete, rename or move that follows the removal of the
// file's startup references; at its end the environment hears whether the
// file went (whatever way the action ends).
class StartupReferencesRemoved {
public:
    // Startup references are removed as soon as this object is built, so each action declares it
    // only after its confirmation and identity checks have passed.
    StartupReferencesRemoved(ActionEnvironment& environment, const std::string& path, bool deleting)
        : environment_(environment), path_(path)
    {
        environment_.RemoveStartupReferences(path_, deleting);
    }
    // Runs on every return of the enclosing action, early ones included; removed_ stays false
    // unless FileRemoved(true) was called.
    ~StartupReferencesRemoved() { environment_.EndFileAction(path_, removed_); }
    StartupReferencesRemoved(const StartupReferencesRemoved&) = delete;
    StartupReferencesRemoved& operator=(const StartupReferencesRemoved&) = delete;
    void FileRemoved(bool removed) { removed_ = removed; }

private:
    ActionEnvironment& environment_;
    const std::string path_;
    bool removed_ = false;
};

// A process that ran the moved file gets this long to let go of it.
constexpr uint32_t kTerminatedProcessWait = 350;
// Bytes read to tell a driver image.
constexpr size_t kDriverHeadLength = 1024;

std::string Text(uint32_t message)
{
    return i18n::Message(message);
}

// Log texts are built by appending pieces, each led by one space.
std::string Blank(uint32_t message)
{
    return " " + Text(message);
}

// The column texts of an action after a failed cure: "Incurable." first.
std::string JoinColumn(const std::string& first, const std::string& second)
{
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    return first + " " + second;
}

// A message without its final period ("Cannot delete." → "Cannot delete").
std::string WithoutPeriod(std::string text)
{
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// One table per file action lets Conclude treat all three alike; only the ids, sound, counter and
// bit differ.
const FileActionTexts kDeleteTexts{i18n::kMsgLogDeleted,
                                   i18n::kMsgDeleted,
                                   i18n::kMsgLogWillBeDeletedAfterRestart,
                                   i18n::kMsgWillBeDeletedAfterRestart,
                                   i18n::kMsgLogCannotDelete,
                                   i18n::kMsgCannotDelete,
                                   ActionSound::kDeleted,
                                   &Statistics::Deleted,
                                   engine::kResDeleted};
const FileActionTexts kRenameTexts{i18n::kMsgLogRenamed,
                                   i18n::kMsgRenamed,
                                   i18n::kMsgLogWillBeRenamedAfterRestart,
                                   i18n::kMsgWillBeRenamedAfterRestart,
                                   i18n::kMsgLogCannotRename,
                                   i18n::kMsgCannotRename,
                                   ActionSound::kRenamed,
                                   &Statistics::Renamed,
                                   engine::kResRenamed};
const FileActionTexts kMoveTexts{i18n::kMsgLogMoved,
                                 i18n::kMsgMoved,
                                 i18n::kMsgLogWillBeMovedAfterRestart,
                                 i18n::kMsgWillBeMovedAfterRestart,
                                 i18n::kMsgLogCannotMove,
                                 i18n::kMsgCannotMove,
                                 ActionSound::kMoved,
                                 &Statistics::Moved,
                                 engine::kResMoved};

// These function-local statics supply a default job and an environment whose calls all keep their
// plain defaults, for when ActionParts leaves them null.
const config::JobSettings& DefaultJob()
{
    static const config::JobSettings job;
    return job;
}

ActionEnvironment& PlainEnvironment()
{
    static ActionEnvironment environment;
    return environment;
}

// Any action other than Cure, Delete or Rename shares the Move slot.
int& RememberedFor(RememberedAnswers& answers, int action)
{
    switch (action) {
    case config::kActionCure:
        return answers.cure;
    case config::kActionDelete:
        return answers.remove;
    case config::kActionRename:
        return answers.rename;
    default:
        return answers.move;
    }
}

// Cure has no entry here; any action other than Delete or Rename gets the moving text.
uint32_t RefusedMessage(int action)
{
    switch (action) {
    case config::kActionDelete:
        return i18n::kMsgUserDeniedDeleting;
    case config::kActionRename:
        return i18n::kMsgUserDeniedRenaming;
    default:
        return i18n::kMsgUserDeniedMoving;
    }
}

}  // namespace

// Each null part falls back: the job and environment to the defaults above, the run state to this
// object's own. files_ may stay null, and then every file action ends as Report.
ScanActions::ScanActions(ScanCounters& counters, const ActionParts& parts)
    : counters_(counters),
      job_(parts.job != nullptr ? *parts.job : DefaultJob()),
      files_(parts.files),
      environment_(parts.environment != nullptr ? *parts.environment : PlainEnvironment()),
      run_(parts.run != nullptr ? *parts.run : ownRun_)
{
}

ActionOutcome ScanActions::Apply(const ActionRequest& request)
{
    // Members are never deleted, renamed, moved or cured here, and containers are never cured.
    // Such requests, like any unknown action, are only reported.
    switch (request.action) {
    case config::kActionIgnore:
        return Ignore(request);
    case config::kActionCure:
        // A container is never cured as a whole: the engine cures files only.
        if (request.container || request.member)
            return Report(request);
        return ApplyFileAction(request);
    case config::kActionDelete:
    case config::kActionRename:
    case config::kActionMove:
        if (request.member)
            return Report(request);
        return ApplyFileAction(request);
    default:
        return Report(request);
    }
}

ActionOutcome ScanActions::ApplyFileAction(const ActionRequest& request)
{
    if (request.action == config::kActionCure)
        return Cure(request);
    if (files_ == nullptr)
        return Report(request);
    // Deleting a whole archive needs the setting or a Yes to the warning box; otherwise the
    // request is only reported.
    if (request.action == config::kActionDelete && request.container && request.archive &&
        !job_.enableDeleteArchiveAction && !ConfirmArchiveDelete())
        return Report(request);
    switch (request.action) {
    case config::kActionDelete:
        return Delete(request, false);
    case config::kActionRename:
        return Rename(request, false);
    default:
        return Move(request, false);
    }
}

// The action in effect is always Report. Only a result other than -1 that holds the cannot-cure
// bit adds texts and the error sound.
ActionOutcome ScanActions::Report(const ActionRequest& request)
{
    ActionOutcome outcome;
    outcome.actionInEffect = config::kActionReport;
    if (request.result != -1 && (request.result & engine::kResCannotCure) != 0) {
        Play(ActionSound::kError);
        outcome.logText = Blank(i18n::kMsgLogIncurable);
        outcome.columnText = Text(i18n::kMsgIncurable);
    }
    return outcome;
}

// Ignoring still counts the object and marks the engine result with the ignored bit.
ActionOutcome ScanActions::Ignore(const ActionRequest& request)
{
    ActionOutcome outcome;
    outcome.actionInEffect = config::kActionIgnore;
    outcome.logText = Blank(i18n::kMsgLogIgnored);
    outcome.addBits = engine::kResIgnored;
    Count(request.path, &Statistics::Ignored);
    return outcome;
}

// Called for each cure the engine is about to make. It returns 1 to let the engine cure and 0 to
// refuse, and leaves in cureActionInEffect_ the action the next Cure call reports.
int32_t ScanActions::AnswerCureQuestion(const CureQuestion& asked)
{
    cureActionInEffect_ = config::kActionReport;
    const int32_t kind = asked.kind;
    // Objects at any depth above zero get 0 at once, before the remembered answers are checked.
    if (asked.depth > 0)
        return 0;
    if (answers_.cure == kPromptYesToAll) {
        cureActionInEffect_ = config::kActionCure;
        return 1;
    }
    if (answers_.cure == kPromptNoToAll)
        return 0;
    // Infected, modification, and every kind numbered from suspicious through hacktool are
    // accepted; any other kind, or a kind whose action is not Cure, is refused.
    const bool knownKind = kind == engine::kKindInfected || kind == engine::kKindModification ||
                           (kind >= engine::kKindSuspicious && kind <= engine::kKindHacktool);
    if (!knownKind || asked.kindAction != config::kActionCure)
        return 0;
    // The question is skipped when prompts are off for the job, or while CureCopy has the engine
    // cure its temporary copy, so that cure is not asked about a second time.
    if (job_.scan.PromptOnAction != 0 && !job_.promptsOff && !curingCopy_) {
        Play(ActionSound::kAlert);
        environment_.RestoreMainWindow();
        ActionQuestion question;
        question.object = asked.object;
        question.detail = asked.words + " " + asked.name;
        question.action = config::kActionCure;
        const int answer = environment_.AskAction(question);
        // Every answer is stored, so a Yes to all or No to all settles later questions at the
        // checks above without a prompt.
        answers_.cure = answer;
        if (answer == kPromptNo || answer == kPromptNoToAll)
            return 0;
    }
    cureActionInEffect_ = config::kActionCure;
    return 1;
}

ActionOutcome ScanActions::Cure(const ActionRequest& request)
{
    // The engine cured (or did not) while it scanned; what it did is in the result.
    ActionOutcome outcome;
    const int32_t result = request.result;
    // Zero means no cure question came since the last Cure, and the action is then shown as Cure.
    // Resetting it to 0 keeps one file's answer from carrying over to the next.
    outcome.actionInEffect = cureActionInEffect_ != 0 ? cureActionInEffect_ : config::kActionCure;
    cureActionInEffect_ = 0;
    if (result == -1)
        return Report(request);
    // The deleted bit is tested first, so a result that also holds the cannot-cure bit still
    // counts as deleted.
    if ((result & engine::kResDeleted) != 0) {
        Play(ActionSound::kDeleted);
        Count(request.path, &Statistics::Deleted);
        outcome.logText = Blank(i18n::kMsgLogDeleted);
        outcome.columnText = Text(i18n::kMsgDeleted);
        return outcome;
    }
    if ((result & engine::kResCannotCure) != 0)
        return Incurable(request);
    if ((result & engine::kResCured) != 0) {
        Play(ActionSound::kCured);
        Count(request.path, &Statistics::Cured);
        outcome.logText = Blank(i18n::kMsgLogCured);
        outcome.columnText = Text(i18n::kMsgCured);
        return outcome;
    }
    // The engine neither cured nor deleted the file. If the latest cure answer was No, the object
    // is shown as reported with the refusal text; otherwise the outcome keeps empty texts.
    if (answers_.cure == kPromptNo || answers_.cure == kPromptNoToAll) {
        outcome.actionInEffect = config::kActionReport;
        outcome.logText = Text(i18n::kMsgUserDeniedCuring);
    }
    return outcome;
}

// Carries out the IncurableFiles setting. Any value other than Report, Delete, Rename or Move is
// an internal error and is reported.
ActionOutcome ScanActions::Incurable(const ActionRequest& request)
{
    switch (job_.scan.IncurableFiles) {
    case config::kActionReport:
        return Report(request);
    case config::kActionDelete:
    case config::kActionRename:
    case config::kActionMove: {
        if (files_ == nullptr)
            return Report(request);
        // The fallback runs the chosen action on a copy of the request, with afterFailedCure set
        // so its prompt says the object cannot be cured.
        ActionRequest fallback = request;
        fallback.action = job_.scan.IncurableFiles;
        ActionOutcome outcome = fallback.action == config::kActionDelete   ? Delete(fallback, true)
                                : fallback.action == config::kActionRename ? Rename(fallback, true)
                                                                           : Move(fallback, true);
        // "Incurable" goes first in both texts. A refused fallback leaves the column with only
        // that word, because JoinColumn drops the empty second part.
        outcome.logText = Blank(i18n::kMsgLogIncurable) + outcome.logText;
        outcome.columnText = JoinColumn(Text(i18n::kMsgIncurable), outcome.columnText);
        return outcome;
    }
    default: {
        environment_.InternalError(Text(i18n::kMsgInvalidAction));
        return Report(request);
    }
    }
}

// Returns true to go ahead. On false, `refused` holds Report and the reason is added to its log
// text. With PromptOnAction off nothing is asked.
bool ScanActions::Confirm(const ActionRequest& request, int action, bool afterFailedCure, ActionOutcome* refused)
{
    if (job_.scan.PromptOnAction == 0)
        return true;
    // This is a reference into answers_, so the answer given is kept for this action only.
    int& remembered = RememberedFor(answers_, action);
    int answer = remembered;
    if (answer != kPromptYesToAll && answer != kPromptNoToAll) {
        // With prompts off the answer is Yes, and it is not stored.
        if (job_.promptsOff) {
            answer = kPromptYes;
        } else {
            environment_.RestoreMainWindow();
            ActionQuestion question;
            question.object = request.path;
            question.detail = request.statusText;
            if (afterFailedCure)
                question.detail += Blank(i18n::kMsgAndCannotBeCured) + ".";
            question.action = action;
            answer = environment_.AskAction(question);
            remembered = answer;
        }
    }
    if (answer == kPromptYes || answer == kPromptYesToAll)
        return true;
    refused->actionInEffect = config::kActionReport;
    if (answer == kPromptNo || answer == kPromptNoToAll) {
        refused->logText += Text(RefusedMessage(action));
    } else {
        // An answer outside the four known ones goes to InternalError and counts as refused.
        environment_.InternalError(Text(i18n::kMsgInvalidRetCode));
        refused->logText += Text(i18n::kMsgLogInvalidRetCode);
    }
    return false;
}

bool ScanActions::ConfirmArchiveDelete()
{
    PromptBox box = YesNoQuestion(Text(i18n::kMsgDeleteArchiveWarning), kAnswerYes);
    box.icon = BoxKind::kWarning;
    return environment_.Box(box) == kAnswerYes;
}

FileIdentity ScanActions::IdentifyOpenFile(void* handle)
{
    FileIdentity identity;
    // Any failure gives an unknown identity, which StillTheScannedFile later lets pass.
    if (files_ == nullptr || handle == nullptr || !files_->IdentifyOpenFile(handle, &identity))
        return FileIdentity();
    return identity;
}

// Needs files_; callers reach it only after checking files_ for null. A path that can no longer be
// opened counts as another file.
bool ScanActions::StillTheScannedFile(const ActionRequest& request)
{
    if (!request.identity.known)
        return true;  // nothing was recorded (a platform without file indexes)
    FileIdentity now;
    return files_->Identify(request.path, &now) && SameFile(now, request.identity);
}

// Only paths inside the Windows folder are read. IsDriverImage gets the bytes read, at most 1024,
// and the file's full length.
bool ScanActions::IsDriverInWindowsFolder(const std::string& path)
{
    const std::string windows = files_->WindowsFolder();
    if (!engine::PathContainsFolder(path, windows))
        return false;
    uint8_t head[kDriverHeadLength];
    uint64_t length = 0;
    const size_t read = files_->ReadHead(path, head, sizeof head, &length);
    return engine::IsDriverImage(head, read, length);
}

bool ScanActions::AskWriteProtected(const std::string& path, uint32_t cannotMessage)
{
    // After a No to all, every later write-protected case fails at once without a prompt or sound.
    // run_ may be shared with other ScanActions objects through ActionParts.
    if (run_.writeProtectedNoToAll)
        return false;
    Play(ActionSound::kError);
    ActionQuestion question;
    // For "Cannot delete." and the path "C:\a.exe" the object reads "Cannot delete C:\a.exe.".
    question.object = WithoutPeriod(Text(cannotMessage)) + " " + path + ".";
    question.detail = Text(i18n::kMsgDeviceWriteProtected);
    // The action shown is derived from the message id; any message other than the rename and move
    // ones shows Delete.
    question.action = cannotMessage == i18n::kMsgCannotRename ? config::kActionRename
                      : cannotMessage == i18n::kMsgCannotMove ? config::kActionMove
                                                              : config::kActionDelete;
    const int answer = environment_.AskWriteProtected(question);
    if (answer == kPromptNoToAll)
        run_.writeProtectedNoToAll = true;
    return answer == kPromptYes;
}

// Loops only while the user answers Yes to the write-protected prompt; every other path returns
// one of the four Removal values.
ScanActions::Removal ScanActions::RemoveFile(const std::string& path, bool discardContent, uint32_t cannotMessage)
{
    for (;;) {
        // With discardContent the file is emptied again on each try, before the delete.
        if (discardContent)
            files_->DiscardContent(path);
        files_->Delete(path);
        // A delete can report success and leave the file (a read-only mount):
        // only a file that is gone counts as deleted.
        if (!files_->Exists(path))
            return Removal::kDeleted;
        // A writable medium that still holds the file gets a delete scheduled for the next
        // restart; if that cannot be scheduled, it is a failure.
        if (!files_->IsWriteProtected(path))
            return environment_.ScheduleAtRestart(path, std::string()) ? Removal::kScheduled : Removal::kFailed;
        if (!AskWriteProtected(path, cannotMessage))
            return Removal::kWriteProtected;
    }
}

// Appends to the log, places the column text after what is already there, plays the error sound
// and, with `box`, shows the column text in an error box.
void ScanActions::Fail(ActionOutcome* outcome, uint32_t logMessage, uint32_t columnMessage, bool box)
{
    outcome->logText += Blank(logMessage);
    outcome->columnText = JoinColumn(outcome->columnText, Text(columnMessage));
    Play(ActionSound::kError);
    if (box)
        environment_.Box(PlainBox(Text(columnMessage), BoxKind::kError));
}

// Only kDeleted and kScheduled play the action sound, count the object and add the result bit, so
// a scheduled action counts as done.
void ScanActions::Conclude(ActionOutcome* outcome, const FileActionTexts& texts, Removal done, const std::string& path)
{
    switch (done) {
    case Removal::kDeleted:
        outcome->logText += Blank(texts.logDone);
        outcome->columnText = Text(texts.columnDone);
        break;
    case Removal::kScheduled:
        outcome->logText += Blank(texts.logAtRestart);
        outcome->columnText = Text(texts.columnAtRestart);
        break;
    case Removal::kFailed:
        Fail(outcome, texts.logCannot, texts.columnCannot, true);
        return;
    case Removal::kWriteProtected:
        // A write-protected end adds only the log text, with no sound, box or column text here.
        outcome->logText += " " + Text(texts.logCannot) + ". " + Text(i18n::kMsgDeviceWriteProtected);
        return;
    }
    Play(texts.sound);
    Count(path, texts.counter);
    outcome->addBits |= texts.bit;
}

ActionOutcome ScanActions::Delete(const ActionRequest& request, bool afterFailedCure)
{
    ActionOutcome outcome;
    outcome.actionInEffect = config::kActionDelete;
    if (!Confirm(request, config::kActionDelete, afterFailedCure, &outcome))
        return outcome;
    if (!StillTheScannedFile(request)) {
        Fail(&outcome, i18n::kMsgLogCannotDelete, i18n::kMsgCannotDelete, true);
        return outcome;
    }
    // Built only after the prompt and identity checks, so a refused or swapped file keeps its
    // startup references. The destructor reports the outcome on return.
    StartupReferencesRemoved references(environment_, request.path, true);
    // A driver image under the Windows folder is also scheduled for deletion at restart before the
    // delete is tried, whatever the delete then does.
    if (IsDriverInWindowsFolder(request.path))
        environment_.ScheduleAtRestart(request.path, std::string());
    const Removal done = RemoveFile(request.path, false, i18n::kMsgCannotDelete);
    references.FileRemoved(done == Removal::kDeleted);
    Conclude(&outcome, kDeleteTexts, done, request.path);
    return outcome;
}

ActionOutcome ScanActions::Rename(const ActionRequest& request, bool afterFailedCure)
{
    ActionOutcome outcome;
    outcome.actionInEffect = config::kActionRename;
    if (!Confirm(request, config::kActionRename, afterFailedCure, &outcome))
        return outcome;
    // MakeNameUnique gets `target` and the Exists probe. If it returns false, or the file was
    // swapped, the rename fails with Cannot rename.
    std::string target = RenamedName(request.path, job_.renamePattern);
    const auto exists = [this](const std::string& path) { return files_->Exists(path); };
    if (!StillTheScannedFile(request) || !MakeNameUnique(&target, exists)) {
        Fail(&outcome, i18n::kMsgLogCannotRename, i18n::kMsgCannotRename, true);
        return outcome;
    }
    StartupReferencesRemoved references(environment_, request.path, false);
    // kDeleted here means the file is gone from its path now, which a successful rename achieves.
    Removal done = Removal::kDeleted;
    // Retries only after a Yes to the write-protected prompt. On a writable medium, a failed
    // rename is scheduled for the next restart instead.
    while (!files_->Rename(request.path, target)) {
        if (!files_->IsWriteProtected(request.path)) {
            done = environment_.ScheduleAtRestart(request.path, target) ? Removal::kScheduled : Removal::kFailed;
            break;
        }
        if (!AskWriteProtected(request.path, i18n::kMsgCannotRename)) {
            done = Removal::kWriteProtected;
            break;
        }
    }
    references.FileRemoved(done == Removal::kDeleted);
    Conclude(&outcome, kRenameTexts, done, request.path);
    return outcome;
}

ActionOutcome ScanActions::Move(const ActionRequest& request, bool afterFailedCure)
{
    ActionOutcome outcome;
    outcome.actionInEffect = config::kActionMove;
    if (!Confirm(request, config::kActionMove, afterFailedCure, &outcome))
        return outcome;
    if (!StillTheScannedFile(request)) {
        Fail(&outcome, i18n::kMsgLogCannotMove, i18n::kMsgCannotMove, true);
        return outcome;
    }
    // The first try copies straight into the move folder; the folders are created only when that
    // try fails.
    const std::string& folder = job_.moveFolder;
    const std::string fileName(FileNameOf(request.path));
    const auto exists = [this](const std::string& path) { return files_->Exists(path); };
    std::string target = folder + "\\" + fileName;
    // References are removed before the copy, and every failing return below still ends the file
    // action through the destructor with the file not removed.
    StartupReferencesRemoved references(environment_, request.path, false);

    bool copied = MakeNameUnique(&target, exists) && files_->CopyToNewFile(request.path, target) == CopyResult::kCopied;
    if (!copied) {
        // An empty folder, or one without a backslash, shows an error box, but the steps below
        // still run.
        if (folder.empty() || folder.find('\\') == std::string::npos) {
            Play(ActionSound::kError);
            environment_.Box(PlainBox(Text(i18n::kMsgInvalidPathToInfected), BoxKind::kError));
        }
        // Create the move folder's missing folders one by one.
        for (size_t at = folder.find('\\'); at != std::string::npos; at = folder.find('\\', at + 1)) {
            const std::string part = folder.substr(0, at);
            // For "D:\Q\In" the part "D:" is skipped, "D:\Q" is ensured here, and the whole folder
            // is ensured at the check below.
            if (part.size() <= 2 || part.back() == ':')
                continue;  // the drive ("C:") or a share's server name
            if (!EnsureFolder(part)) {
                Fail(&outcome, i18n::kMsgLogCannotCreateFolder, i18n::kMsgCannotCreateFolder, true);
                return outcome;
            }
        }
        if (!folder.empty() && !EnsureFolder(folder)) {
            Fail(&outcome, i18n::kMsgLogCannotCreateFolder, i18n::kMsgCannotCreateFolder, true);
            return outcome;
        }
        // The target starts over from the plain file name before it is made unique again.
        target = folder + "\\" + fileName;
        copied = MakeNameUnique(&target, exists) && files_->CopyToNewFile(request.path, target) == CopyResult::kCopied;
        if (!copied) {
            Fail(&outcome, i18n::kMsgLogCannotMove, i18n::kMsgCannotMove, true);
            return outcome;
        }
    }

    // The line names the copy by its final file name and records the original path; a failed
    // append does not stop the move.
    files_->AppendText(folder + "\\descript.ion", DescriptionLine(std::string(FileNameOf(target)), request.path));
    // A stopped process gets 350 ms to let go of the file before the source is removed.
    if (environment_.TerminateFileProcess(request.path))
        environment_.Sleep(kTerminatedProcessWait);
    // When the source can neither go nor be scheduled, its copy stays in the
    // move folder and the object is reported as not moved.
    const Removal done = RemoveFile(request.path, true, i18n::kMsgCannotMove);
    references.FileRemoved(done == Removal::kDeleted);
    Conclude(&outcome, kMoveTexts, done, request.path);
    return outcome;
}

// True when `path` is already a folder or was just created; a file of that name fails.
bool ScanActions::EnsureFolder(const std::string& path)
{
    if (files_->Exists(path))
        return files_->IsFolder(path);
    return files_->CreateFolder(path);
}

// Acts only when the engine's result carries the cannot-write bit. The object is copied to a
// temporary file beside it, the engine cures the copy, and the cured copy is scheduled to replace
// the object at the next restart.
void ScanActions::CureCopy(const std::string& path, int32_t* result, std::string* logText, std::string* columnText)
{
    if (files_ == nullptr || *result == -1 || (*result & engine::kResCureNotWritable) == 0)
        return;
    // The copy goes beside the object; a file at a root gets the root itself
    // ("C:\"), not the current folder of the drive ("C:").
    std::string folder = FolderOfPath(path);
    // A bare file name has no folder, so the copy goes to the current folder.
    if (folder.empty())
        folder = ".";
    else if (folder.back() == ':')
        folder += '\\';
    std::string copy;
    // CreateTemporaryFile makes an empty "zrv*.tmp" file, which CopyOverFile then fills; `copy`
    // stays empty when the first step fails.
    const CopyResult copied =
        files_->CreateTemporaryFile(folder, "zrv", &copy) ? files_->CopyOverFile(path, copy) : CopyResult::kFailed;
    if (copied != CopyResult::kCopied) {
        if (!copy.empty())
            files_->Delete(copy);
        // A vanished source gets only a box; the result and texts stay as they were.
        if (copied == CopyResult::kSourceMissing) {
            environment_.Box(PlainBox(Text(i18n::kMsgCannotCopy), BoxKind::kError));
            return;
        }
        // The copy could not be made (a full disk, a read-only folder): the
        // object stays as it was, and that is what the texts say.
        *logText += Blank(i18n::kMsgLogCannotCure);
        *columnText = JoinColumn(*columnText, Text(i18n::kMsgCannotCure));
        Play(ActionSound::kError);
        return;
    }

    int32_t cure = 0;
    bool scheduled = false;
    // If the copy is gone right after copying, the only step left is to delete the object at
    // restart.
    if (!files_->Exists(copy)) {
        scheduled = environment_.ScheduleAtRestart(path, std::string());
    } else {
        curingCopy_ = true;
        cure = environment_.CureCopy(copy);
        curingCopy_ = false;
        // Failure means a nonzero result that is -1 or lacks the cured bit. A result of 0 goes on,
        // and the unchanged copy is scheduled to replace the object.
        if (cure != 0 && (cure == -1 || (cure & engine::kResCured) == 0)) {
            files_->Delete(copy);
            *result |= engine::kResCureNotWritable;
            *logText += Blank(i18n::kMsgLogWriteError);
            *columnText = JoinColumn(*columnText, Text(i18n::kMsgWriteError));
            Play(ActionSound::kError);
            environment_.Box(PlainBox(path + " - " + Text(i18n::kMsgCannotCure) + " " + Text(i18n::kMsgWriteError),
                                      BoxKind::kError));
            return;
        }
        // If the engine deleted the copy, or the copy vanished, the object is scheduled for
        // deletion; otherwise the cured copy replaces it at restart.
        if ((cure & engine::kResDeleted) != 0 || !files_->Exists(copy))
            scheduled = environment_.ScheduleAtRestart(path, std::string());
        else
            scheduled = environment_.ScheduleAtRestart(copy, path);
    }
    // A scheduled restart counts as cured: the cured bit joins the cannot-write bit already in the
    // result.
    if (scheduled) {
        *result |= engine::kResCured;
        *logText += Blank(i18n::kMsgLogWillBeCuredAfterRestart);
        *columnText = JoinColumn(*columnText, Text(i18n::kMsgWillBeCuredAfterRestart));
        return;
    }
    // Nothing could be scheduled, so the copy is removed and the object stays uncured.
    if (files_->Exists(copy))
        files_->Delete(copy);
    *result |= engine::kResCureNotWritable;
    *logText += Blank(i18n::kMsgLogCannotCure);
    *columnText = JoinColumn(*columnText, Text(i18n::kMsgCannotCure));
    Play(ActionSound::kError);
    environment_.Box(PlainBox(Text(i18n::kMsgCannotCure), BoxKind::kError));
}

void ScanActions::Play(ActionSound sound)
{
    environment_.PlayActionSound(sound);
}

// The counter is a member pointer, so this one routine raises Deleted, Cured or any other
// Statistics field through counters_ for the given path.
void ScanActions::Count(const std::string& path, uint32_t Statistics::*counter)
{
    counters_.Count(path, [counter](Statistics& statistics) { ++(statistics.*counter); });
}

}  // namespace zorva::actions
