// core/actions/boot_record_action.cpp
// The action on a boot record, a member of ScanActions of its own file: the
// texts, sound and counter of what the engine did to a sector.
#include "config/main_settings.h"
#include "core/actions/scan_actions.h"
#include "core/engine/engine_api.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::actions {

ActionOutcome ScanActions::ApplyBootRecordAction(const BootRecordRequest& request)
{
    ActionOutcome outcome;
    outcome.actionInEffect = config::kActionReport;
    const int32_t result = request.result;
    if (result == -1)
        return outcome;
    if ((result & engine::kResCannotCure) != 0) {
        const int incurable = job_.scan.IncurableFiles;
        if (incurable == config::kActionReport || incurable == config::kActionIgnore) {
            Play(ActionSound::kError);
            outcome.logText = std::string(" ") + i18n::Message(i18n::kMsgLogIncurable);
            outcome.columnText = i18n::Message(i18n::kMsgIncurable);
        }
        return outcome;
    }
    if ((result & engine::kResCured) == 0)
        return outcome;
    Play(ActionSound::kCured);
    Count(request.countPath, &Statistics::Cured);
    outcome.actionInEffect = config::kActionCure;
    outcome.logText = std::string(" ") +
                      i18n::Message(request.standardWritten ? i18n::kMsgLogStandardBootWritten : i18n::kMsgLogCured);
    outcome.columnText = i18n::Message(request.standardWritten ? i18n::kMsgStandardBootWritten : i18n::kMsgCured);
    return outcome;
}

}  // namespace zorva::actions
