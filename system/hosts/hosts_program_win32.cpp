// system/hosts/hosts_program_win32.cpp
#include "system/hosts/hosts_program_win32.h"

#include "config/command_line/run_flags.h"
#include "config/job_settings.h"
#include "config/process_settings.h"
#include "system/hosts/hosts_check.h"
#include "system/hosts/hosts_files_win32.h"
#include "system/hosts/hosts_offer.h"
#include "system/hosts/hosts_restore.h"

namespace zorva::hosts {
namespace {

// One offer for the whole process, made on first use; the function-local static is where the task
// thread's enumeration leaves the pending flag and where the scan thread finds it and uses it up.
HostsRestoreOffer& ProgramOffer()
{
    static HostsRestoreOffer offer;
    return offer;
}

}  // namespace

void CheckHostsAfterEnumeration(bool administrator)
{
    const config::CommandLineRunFlags& flags = config::RunFlags();
    HostsCheckConditions conditions;
    conditions.administrator = administrator;
    conditions.checkHostsFile = config::Settings().CheckHOSTSFile != 0;
    conditions.windowsMajor = CurrentWindowsVersion().major;
    conditions.shellStarted = flags.shellStarted;
    conditions.hidden = flags.hidden;
    conditions.doNotAsk = flags.doNotAsk;
    // The lambda only describes the test: AfterEnumeration runs it, and so reads the HOSTS file,
    // only after every condition has allowed the question.
    ProgramOffer().AfterEnumeration(conditions, [] {
        Win32HostsFiles files;
        return TestHostsFile(SystemHostsPath(), files);
    });
}

bool HostsRestorePending()
{
    return ProgramOffer().Pending();
}

void OfferHostsRestoreAtScanEnd(const PromptRoutine& prompt)
{
    // CheckHOSTSFile is read again at the end of the scan and not taken over from the enumeration,
    // so a setting turned off in between keeps the question from being asked; the result of the
    // offer is not used here.
    ProgramOffer().OfferAtScanEnd(config::Settings().CheckHOSTSFile != 0, prompt, [] {
        Win32HostsFiles files;
        // The quarantine folder is the move folder, as the settings name it now.
        return RestoreHostsFile(SystemHostsPath(), config::TakeJobSettings().moveFolder, CurrentWindowsVersion(),
                                files);
    });
}

}  // namespace zorva::hosts
