// system/hosts/hosts_offer.h
// When the program offers to restore the HOSTS file: the startup check's
// enumeration decides whether the file is worth a question, and the end of
// the next scan job asks it. Only an administrator can replace the file, and
// a run that must not ask (SHELL, ST, GO) never gets that far.
// Platform-independent.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "common/prompt.h"

namespace zorva::hosts {

struct HostsCheckConditions {
    bool administrator = false;   // always true on the 9x family
    bool checkHostsFile = false;  // the CheckHOSTSFile setting
    uint32_t windowsMajor = 0;
    bool shellStarted = false;  // SHELL
    bool hidden = false;        // ST
    bool doNotAsk = false;      // GO
};

// True when every condition allows the question (an administrator,
// CheckHOSTSFile on, Windows 5 or later, none of SHELL, ST and GO) and then
// `testHostsFile` answers kHostsModified; the test runs only in that case.
bool HostsRestoreWanted(const HostsCheckConditions& conditions, const std::function<int()>& testHostsFile);

// The question: heading "The HOSTS file modified.", the three sentences of
// explanation and question as the text, the note that a copy is kept in the
// quarantine folder; Yes (the default button, and the answer when nothing
// is shown) or No.
PromptBox BuildHostsRestoreBox();

// The pending flag between the two moments; the enumeration runs on the task
// thread, the question on the scan thread.
class HostsRestoreOffer {
public:
    // After the startup check's enumeration: the flag becomes this
    // enumeration's finding.
    void AfterEnumeration(const HostsCheckConditions& conditions, const std::function<int()>& testHostsFile);
    bool Pending() const { return pending_; }
    // At the end of a scan job: when the flag is set and CheckHOSTSFile is
    // on, asks through `prompt` and runs `restore` on Yes. The flag is
    // cleared whatever happens. True when `restore` ran and answered
    // kHostsRestored.
    bool OfferAtScanEnd(bool checkHostsFile, const PromptRoutine& prompt, const std::function<int()>& restore);

private:
    std::atomic<bool> pending_{false};
};

}  // namespace zorva::hosts
