// core/startup/update_question.cpp
#include "core/startup/update_question.h"

#include "core/engine/engine_versions.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva {

using i18n::Message;

// Gets the age from `creationTime` as seconds since the epoch. When that is 0, it turns the packed
// date into local midnight of that day instead. Example: a database time exactly 7 × 86400 seconds
// before `now` gives 7.0.
double DatabaseAgeDays(uint32_t creationTime, uint16_t packedDate, std::time_t now)
{
    std::time_t databaseTime = static_cast<std::time_t>(creationTime);
    if (creationTime == 0) {
        const engine::PackedDate date = engine::UnpackDatabaseDate(packedDate);
        std::tm midnight{};
        midnight.tm_year = static_cast<int>(date.year) - 1900;
        midnight.tm_mon = static_cast<int>(date.month) - 1;
        midnight.tm_mday = static_cast<int>(date.day);
        // -1 lets `mktime` work out for itself whether daylight saving applied on that date.
        midnight.tm_isdst = -1;
        databaseTime = std::mktime(&midnight);
        // An unconvertible date gives age 0.0. That is below the 7.0 threshold, so
        // `ShouldAskUpdateQuestion` then returns false.
        if (databaseTime == static_cast<std::time_t>(-1))
            return 0.0;
    }
    return static_cast<double>(now - databaseTime) / 86400.0;
}

bool ShouldAskUpdateQuestion(const UpdateQuestionFacts& facts)
{
    // Any single reason against the question ends the check before the database date is looked at.
    if (facts.updaterMissing || facts.noUpdateRequest || facts.shellStarted || facts.objectsQueued ||
        facts.listFileGiven)
        return false;
    return DatabaseAgeDays(facts.databaseCreationTime, facts.databasePackedDate, facts.now) >= 7.0;
}

PromptBox UpdateQuestionBox(const std::string& databaseDate)
{
    PromptBox box;
    box.heading = Message(i18n::kMsgDatabasesOutOfDate);
    box.text = std::string(Message(i18n::kMsgLastUpdatePrefix)) + databaseDate + "\n\n" +
               Message(i18n::kMsgLaunchUpdaterQuestion);
    box.note = Message(i18n::kMsgUpdaterNote);
    box.buttonSet = kButtonSetYesNo;
    box.icon = BoxKind::kInformation;
    // No is preselected, so a dismissed or unattended box does not launch the updater.
    box.defaultAnswer = kAnswerNo;
    return box;
}

PromptBox UpdaterLaunchErrorBox()
{
    PromptBox box;
    box.heading = Message(i18n::kMsgUpdaterLaunchError);
    box.text = std::string(Message(i18n::kMsgUpdaterNotFound)) + Message(i18n::kMsgTryReinstalling);
    box.buttonSet = kButtonSetClose;
    box.icon = BoxKind::kError;
    box.defaultAnswer = kAnswerOk;
    return box;
}

}  // namespace zorva
