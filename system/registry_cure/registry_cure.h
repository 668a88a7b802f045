// system/registry_cure/registry_cure.h
// The registry cure: when a startup file is found malicious, the registry
// places that the startup catalogue recorded for it are removed or repaired
// (run-key values deleted, service and class keys deleted with their
// subkeys, hijacked open commands and associations put back, the file taken
// out of Shell, Userinit and other lists, its Winsock providers removed, a
// redirected startup folder reset), the processes that run it are stopped
// and the autorun.inf files that start it deleted. Every change is written
// once: a value is rebuilt in memory and set in one call, and a place that
// refuses or vanishes halfway is reported while the other places go on.
// Platform-independent; the machine comes through the catalogue's registry
// and file seams and the cure's own (cure_platform.h, winsock_providers.h).
#pragma once

#include <string>

#include "system/processes/suspended_threads.h"
#include "system/registry_cure/cure_diagnostics.h"
#include "system/registry_cure/cure_journal.h"
#include "system/registry_cure/cure_platform.h"
#include "system/registry_cure/winsock_providers.h"
#include "system/startup_catalogue/check_startup.h"

namespace zorva::registry_cure {

enum class CureMode {
    // The file stays where it is (the engine cures it): only the references
    // that put back a hijacked value (code 5) are applied.
    kCureRegistry = 0,
    // The file goes (deleted, renamed, moved): every reference is applied.
    kClearRegistry = 1,
};

struct RegistryCurePlatform {
    startup::StartupRegistry* registry = nullptr;  // required
    startup::StartupFiles* files = nullptr;        // required
    CureFiles* system = nullptr;                   // required
    CureProcesses* processes = nullptr;            // none: no process is suspended or stopped
    WinsockProviders* winsock = nullptr;           // none: the Winsock fix does nothing
};

class RegistryCure {
public:
    explicit RegistryCure(const RegistryCurePlatform& platform, CureLog log = {});

    // Suspends the processes that run `path` (into `suspended`, which the
    // caller ends once it knows whether the file was removed; without one,
    // threads held for the file are resumed when the cure ends), applies the
    // element's references for `mode`, then terminates a process that ran
    // the file. 0 at once while the cure is switched off (RegistryCureOff).
    // Otherwise the result of ClearRegistry or CureRegistry, or, when a
    // process ran the file, that of its termination (1 terminated, 0 the
    // scanner itself, -1 failed). With a journal, each change is added to it.
    int RepairStartupReferences(const std::string& path, CureMode mode, const startup::CCheckStartup& catalogue,
                                CureJournal* journal = nullptr, processes::SuspendedThreads* suspended = nullptr);

    // Applies every reference of the path's element and deletes its
    // autorun.inf files: 1; 0 when the path names not exactly one file or the
    // catalogue does not hold it.
    int ClearRegistry(const std::string& path, const startup::CCheckStartup& catalogue, CureJournal* journal);
    // Applies the element's code-5 references: 1; 0 as ClearRegistry.
    int CureRegistry(const std::string& path, const startup::CCheckStartup& catalogue, CureJournal* journal);

private:
    const startup::ListCatchObjects* Lookup(const std::string& path, const startup::CCheckStartup& catalogue) const;
    // Applies one reference; true when it changed something.
    bool Apply(const startup::CureRecord& reference, const std::string& filePath, CureJournal* journal);
    void Log(const std::string& label, const std::string& text) const;

    RegistryCurePlatform platform_;
    CureLog log_;
};

}  // namespace zorva::registry_cure
