// core/startup/app_list_action.cpp
// The application object runs the report list's commands: one session per
// command, with the settings as they are now, the mapped engine, the
// program's file system and environment, and the log and alert channels a
// scan reports to. The window holds the job lock while a session lives, so
// no scan job uses the engine meanwhile.
#include <windows.h>

#include "common/scan_counters.h"
#include "config/job_settings.h"
#include "core/actions/action_environment.h"
#include "core/actions/action_files_win32.h"
#include "core/engine/engine_calls_win32.h"
#include "core/scan/alert_outcome_sink.h"
#include "core/scan/list_action.h"
#include "core/scan/outcome_sinks.h"
#include "core/startup/app.h"

namespace zorva {
namespace {

// Maps the list's command to the runner's action kind: cure, delete and rename map one to one, and
// every other command, whatever it is, becomes a move.
scan::ListActionKind KindOf(ui::ListCommand command)
{
    switch (command) {
    case ui::ListCommand::kCure:
        return scan::ListActionKind::kCure;
    case ui::ListCommand::kDelete:
        return scan::ListActionKind::kDelete;
    case ui::ListCommand::kRename:
        return scan::ListActionKind::kRename;
    default:
        return scan::ListActionKind::kMove;
    }
}

// Members are built in declaration order, so job_ and engine_ exist before environment_ takes
// them, and runner_ comes last because its Parts refer to every other member.
class ProgramListActionSession final : public ui::ListActionSession {
public:
    ProgramListActionSession(ui::ListCommand command, int fallback, notify::JobWindow* window,
                             const actions::ProgramActionEnvironment::Hooks& hooks, actions::ActionRunState* run)
        : job_(config::TakeJobSettings()),
          environment_(engine_, job_, window, hooks),
          runner_(job_, KindOf(command), fallback, TheScanCounters(), Parts(run))
    {
    }

    // Copies the order field by field into a runner row, runs that one row, and copies the result
    // flags and both texts back; the flags cross between the order's unsigned word and the row's
    // signed one by cast.
    ui::ListActionResult Run(const ui::ListActionOrder& order) override
    {
        scan::ListActionRow row;
        row.path = order.path;
        row.kind = order.kind;
        row.detectionText = order.detectionText;
        row.statusText = order.statusText;
        row.result = static_cast<int32_t>(order.resultFlags);
        row.identity = actions::FileIdentity{order.identityKnown, order.volume, order.fileIndex};
        row.container = order.container;
        row.archive = order.archive;
        const scan::ListActionDone done = runner_.Run(row);
        ui::ListActionResult result;
        result.resultFlags = static_cast<uint32_t>(done.result);
        result.statusText = done.statusText;
        result.actionText = done.actionText;
        return result;
    }

private:
    // Called from the constructor while runner_ is being initialised; by then each member it
    // points to has already been constructed, since runner_ is declared after all of them.
    scan::ListActionParts Parts(actions::ActionRunState* run)
    {
        scan::ListActionParts parts;
        parts.engine = &engine_;
        parts.files = &files_;
        parts.environment = &environment_;
        parts.run = run;
        parts.sinks = {&log_, &alerts_};
        return parts;
    }

    // One settings snapshot taken when the session begins, so every row of the command sees the
    // same settings even if they change meanwhile.
    const config::JobSettings job_;
    engine::Win32EngineCalls engine_;
    actions::Win32ActionFiles files_;
    actions::ProgramActionEnvironment environment_;
    scan::LogOutcomeSink log_;
    scan::AlertOutcomeSink alerts_;
    scan::ListActionRunner runner_;
};

}  // namespace

std::unique_ptr<ui::ListActionSession> CZorva32wApp::BeginListAction(ui::ListCommand command, int fallback)
{
    return std::make_unique<ProgramListActionSession>(command, fallback, jobWindow_, ActionHooks(), &actionRun_);
}

// Reads the settings afresh at each call rather than using any session's snapshot.
bool CZorva32wApp::ArchiveDeleteAllowed() const
{
    return config::TakeJobSettings().enableDeleteArchiveAction;
}

bool CZorva32wApp::DebugOutput() const
{
    return config::TakeJobSettings().debugLevel != 0;
}

}  // namespace zorva
