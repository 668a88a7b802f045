// core/actions/scan_actions.cpp
#include "core/actions/scan_actions.h"

#include "config/main_settings.h"
#include "core/engine/engine_api.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::actions {

ActionOutcome ScanActions::Apply(const ActionRequest& request)
{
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

void ScanActions::CureCopy(const std::string& /*path*/, int32_t* /*result*/, std::string* /*logText*/,
                           std::string* /*columnText*/)
{
}

ActionOutcome ScanActions::ApplyFileAction(const ActionRequest& request)
{
    return Report(request);
}

ActionOutcome ScanActions::Report(const ActionRequest& request)
{
    ActionOutcome outcome;
    outcome.actionInEffect = config::kActionReport;
    if (request.result != -1 && (request.result & engine::kResCannotCure) != 0) {
        if (playErrorSound)
            playErrorSound();
        outcome.logText = std::string(" ") + i18n::Message(i18n::kMsgLogIncurable);
        outcome.columnText = i18n::Message(i18n::kMsgIncurable);
    }
    return outcome;
}

ActionOutcome ScanActions::Ignore(const ActionRequest& request)
{
    ActionOutcome outcome;
    outcome.actionInEffect = config::kActionIgnore;
    outcome.logText = std::string(" ") + i18n::Message(i18n::kMsgLogIgnored);
    outcome.addBits = engine::kResIgnored;
    counters_.Count(request.path, [](Statistics& statistics) { ++statistics.Ignored; });
    return outcome;
}

}  // namespace zorva::actions
