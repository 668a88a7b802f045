// system/hosts/hosts_offer.cpp
#include "system/hosts/hosts_offer.h"

#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "system/hosts/hosts_check.h"
#include "system/hosts/hosts_restore.h"

namespace zorva::hosts {
namespace {

// Windows 2000: the NT family that keeps the file where the restore looks
// and can replace it in one step (9x and NT 4 report 4).
constexpr uint32_t kFirstHostsWindowsMajor = 5;

}  // namespace

// Every condition must pass before the callback runs, so the HOSTS file is read only when a
// restore could actually be offered.
bool HostsRestoreWanted(const HostsCheckConditions& conditions, const std::function<int()>& testHostsFile)
{
    if (!conditions.administrator || !conditions.checkHostsFile || conditions.windowsMajor < kFirstHostsWindowsMajor ||
        conditions.shellStarted || conditions.hidden || conditions.doNotAsk)
        return false;
    return testHostsFile() == kHostsModified;
}

PromptBox BuildHostsRestoreBox()
{
    // The body is the explanation, the warning and the question joined in that order, with Yes
    // preset as the default answer.
    PromptBox box = YesNoQuestion(std::string(i18n::Message(i18n::kMsgHostsExplanation)) +
                                      i18n::Message(i18n::kMsgHostsModificationsWarn) +
                                      i18n::Message(i18n::kMsgHostsRestoreQuestion),
                                  kAnswerYes);
    box.heading = i18n::Message(i18n::kMsgHostsTitle);
    box.note = i18n::Message(i18n::kMsgHostsCopyNote);
    return box;
}

void HostsRestoreOffer::AfterEnumeration(const HostsCheckConditions& conditions,
                                         const std::function<int()>& testHostsFile)
{
    // The result is stored for OfferAtScanEnd, which runs later.
    pending_ = HostsRestoreWanted(conditions, testHostsFile);
}

bool HostsRestoreOffer::OfferAtScanEnd(bool checkHostsFile, const PromptRoutine& prompt,
                                       const std::function<int()>& restore)
{
    // The exchange clears the flag as it reads it, so each AfterEnumeration leads to at most one
    // prompt, even if this method is called again. checkHostsFile is tested again at scan end.
    const bool ask = pending_.exchange(false) && checkHostsFile;
    if (!ask)
        return false;
    const PromptBox box = BuildHostsRestoreBox();
    // Without a prompt routine the box's default answer is taken as if the user had chosen it.
    const int answer = prompt ? prompt(box) : box.defaultAnswer;
    // The result is true only when the answer is Yes and the restore reports kHostsRestored.
    // restore runs only after a Yes.
    return answer == kAnswerYes && restore() == kHostsRestored;
}

}  // namespace zorva::hosts
