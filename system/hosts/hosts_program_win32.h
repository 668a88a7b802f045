// system/hosts/hosts_program_win32.h
// The program's HOSTS check: the system's HOSTS file, the settings and the
// command line of this run, the quarantine folder of the MoveFilesTo
// setting. The application object calls the first after every startup
// check's enumeration and the other two at the end of every scan job.
#pragma once

#include "common/prompt.h"

namespace zorva::hosts {

// Judges the HOSTS file when this run may ask about it (`administrator`:
// the process may replace system files) and keeps the finding for the end
// of the next scan.
void CheckHostsAfterEnumeration(bool administrator);

// The last enumeration found the file changed and nobody was asked yet.
bool HostsRestorePending();

// When pending and CheckHOSTSFile is on, asks through `prompt` and restores
// on Yes; the finding is used up either way.
void OfferHostsRestoreAtScanEnd(const PromptRoutine& prompt);

}  // namespace zorva::hosts
