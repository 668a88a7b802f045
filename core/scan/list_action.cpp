// core/scan/list_action.cpp
#include "core/scan/list_action.h"

#include "core/engine/current_object.h"
#include "core/engine/engine_api.h"
#include "core/engine/engine_service_logic.h"
#include "core/scan/detection_kinds.h"
#include "core/scan/file_scanner.h"
#include "core/scan/result_texts.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::scan {
namespace {

// Only kCure has a code of its own here; any command other than kCure, kDelete or kRename, kMove
// included, falls to the move action. Run uses it only for commands that are not Cure.
int ActionCodeOf(ListActionKind command)
{
    switch (command) {
    case ListActionKind::kCure:
        return config::kActionCure;
    case ListActionKind::kDelete:
        return config::kActionDelete;
    case ListActionKind::kRename:
        return config::kActionRename;
    default:
        return config::kActionMove;
    }
}

// The leading space keeps each added text apart from the text it is appended to.
std::string Blank(uint32_t message)
{
    return std::string(" ") + i18n::Message(message);
}

// The texts a list action adds after its own: "- write error", and with
// LogArchived the archive errors, when the action said something.
std::string AfterActionTexts(int32_t result, bool actionSaidSomething, bool logArchived)
{
    // A result of -1 is passed through elsewhere without flags being added to it, so no flag texts
    // are read from it either.
    if (result == -1)
        return std::string();
    std::string texts;
    if ((result & engine::kResCureNotWritable) != 0)
        texts += Blank(i18n::kMsgLogWriteError);
    // The write-error text never depends on LogArchived, but the archive texts need both
    // LogArchived and an action that produced an "Action" cell text.
    if (!logArchived || !actionSaidSomething)
        return texts;
    // The table order fixes the text order: a result with both the password and the CRC bit gets
    // the password text first, then the CRC text.
    const struct {
        int32_t bit;
        uint32_t message;
    } archiveTexts[] = {
        {engine::kResUnpackError, i18n::kMsgLogUnpackError},
        {engine::kResPassword, i18n::kMsgLogPasswordProtected},
        {engine::kResSplitArchive, i18n::kMsgLogSplittedFile},
        {engine::kResCrcError, i18n::kMsgLogCrcError},
        {engine::kResBadArchiveHeader, i18n::kMsgLogInvalidArchiveHeader},
    };
    for (const auto& text : archiveTexts) {
        if ((result & text.bit) != 0)
            texts += Blank(text.message);
    }
    return texts;
}

// For the length of a list cure the engine's cure question is answered by
// the command's actions, as a scan's is by its per-file scan.
class ListCureQuestionScope {
public:
    // The constructor keeps the hook it replaces and the destructor puts it back, so scopes nest.
    // The lambda holds references to `actions` and `settings`, which must outlive the scope;
    // `path` is copied.
    ListCureQuestionScope(actions::ScanActions& actions, const config::JobSettings& settings, const std::string& path)
        : hooks_(engine::ServiceHooks()), previous_(hooks_.cureQuestion)
    {
        engine::EngineServiceHooks& hooks = hooks_;
        hooks_.cureQuestion = [&actions, &settings, &hooks, path] {
            // The buffer starts zeroed and its last byte is forced to NUL, so a name that fills
            // the whole buffer still ends inside it.
            char name[engine::kDetectionNameBuffer] = {};
            const int32_t kind = hooks.fetchDetection(name);
            name[engine::kDetectionNameBuffer - 1] = '\0';
            actions::CureQuestion question;
            // `settings` is the runner's per-row cure settings, so the kind's action here is Cure
            // whenever that kind has an action setting of its own.
            question.kindAction = ActionForKind(settings.scan, kind);
            question.kind = kind;
            question.words = KindWords(kind);
            question.name = name;
            question.object = path;
            return actions.AnswerCureQuestion(question);
        };
    }
    ~ListCureQuestionScope() { hooks_.cureQuestion = previous_; }
    ListCureQuestionScope(const ListCureQuestionScope&) = delete;
    ListCureQuestionScope& operator=(const ListCureQuestionScope&) = delete;

private:
    engine::EngineServiceHooks& hooks_;
    std::function<int32_t()> previous_;
};

}  // namespace

// Starts from a full copy of the job. A kind FindDetectionKind does not know changes nothing
// beyond the prompt, infected and incurable settings.
config::JobSettings ListCureSettings(const config::JobSettings& job, int fallback, int32_t kind)
{
    config::JobSettings settings = job;
    settings.scan.PromptOnAction = 0;
    settings.scan.InfectedFiles = config::kActionCure;
    settings.scan.IncurableFiles = fallback;
    if (const DetectionKindInfo* info = FindDetectionKind(kind))
        settings.scan.*(info->actionSetting) = config::kActionCure;
    return settings;
}

// `actions_` is given `&settings_`, so whatever Cure writes into settings_ is what the actions
// read. settings_ is declared before actions_, so it is built first.
ListActionRunner::ListActionRunner(const config::JobSettings& job, ListActionKind command, int fallback,
                                   ScanCounters& counters, const ListActionParts& parts)
    : base_(job),
      settings_(job),
      command_(command),
      fallback_(fallback),
      parts_(parts),
      actions_(counters, {&settings_, parts.files, parts.environment, parts.run})
{
    // Set on both copies because Cure copies base_ back into settings_ after every row.
    base_.enableDeleteArchiveAction = true;
    settings_.enableDeleteArchiveAction = true;
}

ListActionDone ListActionRunner::Run(const ListActionRow& row)
{
    if (command_ == ListActionKind::kCure)
        return Cure(row);
    actions::ActionRequest request;
    request.path = row.path;
    request.action = ActionCodeOf(command_);
    request.kind = row.kind;
    request.result = row.result;
    request.statusText = row.statusText;
    request.container = row.container;
    request.archive = row.archive;
    request.identity = row.identity;
    const actions::ActionOutcome outcome = actions_.Apply(request);
    // -1 stays -1; any other result gains the bits the action adds.
    const int32_t result = row.result == -1 ? row.result : row.result | outcome.addBits;
    return Conclude(row, result, outcome.logText, outcome.columnText, outcome.actionInEffect, 0);
}

ListActionDone ListActionRunner::Cure(const ListActionRow& row)
{
    // Rebuilt from base_ for each row, so one row's kind setting never carries over to the next.
    settings_ = ListCureSettings(base_, fallback_, row.kind);
    // A hijacked open command that names the file is put back before the engine cures it.
    if (parts_.environment)
        parts_.environment->CureStartupReferences(row.path);
    // Both scopes stay alive until the return, so Conclude still runs under them; they end in
    // reverse order, the question hook first.
    const engine::ServiceJobScope services(settings_);
    const ListCureQuestionScope question(actions_, settings_, row.path);

    int passes = 0;
    int32_t current = row.result;
    std::string log;
    std::string column;
    int actionInEffect = config::kActionCure;
    // A cured object is checked and cured again while the engine still cures
    // something; an engine that claims a cure on every pass must not hold the
    // window for ever, so the passes are capped as a scan's are.
    for (int pass = 0; pass < kMaxCurePasses; ++pass) {
        int32_t checked = current;
        // A result already marked incurable skips the engine, and the pass only applies the action
        // to it. Example: such a row gets no check, Apply runs, kResCured is unset, the loop
        // breaks, and passes stays 0.
        if (current == -1 || (current & engine::kResCannotCure) == 0) {
            // Without an engine the row's own result is concluded with an empty log and Cure as
            // the action in effect.
            if (parts_.engine == nullptr)
                break;
            checked = CheckWithCure(row.path);
            ++passes;
            // A later check that finds nothing leaves what the cure before it did.
            if (pass > 0 && checked == 0)
                break;
        }
        current = checked;
        std::string passLog;
        std::string passColumn;
        // When the cure could not be written in place, CureCopy may change `current` and supplies
        // its own log and column texts for this pass.
        if (current != -1 && (current & engine::kResCureNotWritable) != 0 && row.kind != 0)
            actions_.CureCopy(row.path, &current, &passLog, &passColumn);
        actions::ActionRequest request;
        request.path = row.path;
        request.action = config::kActionCure;
        request.kind = row.kind;
        request.result = current;
        request.statusText = row.statusText;
        request.identity = row.identity;
        const actions::ActionOutcome outcome = actions_.Apply(request);
        if (current != -1)
            current |= outcome.addBits;
        actionInEffect = outcome.actionInEffect;
        // Only the last pass's texts survive; the action's column text wins over the cure copy's.
        log = passLog + outcome.logText;
        column = outcome.columnText.empty() ? passColumn : outcome.columnText;
        // Another pass runs only while the result says cured and not deleted. Example: pass one
        // returns cured, so pass two checks again, up to kMaxCurePasses checks.
        if (current == -1 || (current & engine::kResCured) == 0 || (current & engine::kResDeleted) != 0)
            break;
    }
    // Put back before Conclude, so the next row starts from the job's settings.
    settings_ = base_;
    return Conclude(row, current, log, column, actionInEffect, passes);
}

// The engine's check with cure allowed; with RestoreAccessDate the file's
// last-access time is put back as it was before the check.
int32_t ListActionRunner::CheckWithCure(const std::string& path)
{
    // The access time is restored only when it could be read; it is written once the CurrentObject
    // scope has ended.
    uint64_t accessed = 0;
    const bool restore =
        base_.restoreAccessDate && parts_.files != nullptr && parts_.files->ReadAccessTime(path, &accessed);
    int32_t checked = -1;
    {
        const engine::CurrentObject object(*parts_.engine, path);
        checked = parts_.engine->ScanFile(1, settings_.scan.HeuristicAnalysis, object.Name(), 0);
    }
    if (restore)
        parts_.files->WriteAccessTime(path, accessed);
    return checked;
}

ListActionDone ListActionRunner::Conclude(const ListActionRow& row, int32_t result, const std::string& log,
                                          const std::string& column, int actionInEffect, int passes)
{
    ListActionDone done;
    done.result = result;
    done.passes = passes;
    // The final result decides the added texts; a non-empty column counts as the action having
    // said something.
    const std::string after = AfterActionTexts(result, !column.empty(), base_.logArchived);
    done.statusText = row.statusText + after;
    done.actionText = column;
    std::string line = log + after;
    // No log line at all when neither the passes nor the added texts produced text; otherwise it
    // is prefixed with the path and ends in a newline.
    if (!line.empty()) {
        line = row.path + line;
        if (base_.debugLevel != 0)
            line += DebugResultSuffix(result);
        done.logLine = line + "\n";
    }
    // The status cell gets the DBG suffix even when there is no log line.
    if (base_.debugLevel != 0)
        done.statusText += DebugResultSuffix(result);

    ObjectOutcome reported;
    reported.path = row.path;
    reported.detected = true;
    reported.kind = row.kind;
    reported.name = row.detectionText;
    reported.result = result;
    reported.actionInEffect = actionInEffect;
    reported.logText = done.logLine;
    reported.statusText = done.statusText;
    reported.actionText = done.actionText;
    reported.identity = row.identity;
    // Each sink gets Report and then FileDone for the row before the next sink is called.
    for (OutcomeSink* sink : parts_.sinks) {
        sink->Report(reported);
        sink->FileDone(row.path);
    }
    return done;
}

}  // namespace zorva::scan
