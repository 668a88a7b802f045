// core/startup/registry_cure_win32.cpp
// While the cure is switched off (a corrupt autorun.inf being handled during
// an enumeration, which holds the catalogue's lock), nothing here waits for
// the catalogue: the switch is looked at first.
#include "core/startup/registry_cure_win32.h"

#include "system/registry_cure/cure_switch.h"
#include "system/registry_cure/registry_tools_policy.h"

namespace zorva {

using registry_cure::CureMode;
using registry_cure::RegistryCureAllowed;

ProgramRegistryCure::ProgramRegistryCure(ProgramStartupCatalogue& catalogue,
                                         std::function<void(const std::string& line)> log)
    : catalogue_(catalogue),
      cure_(platform_.Parts(), [log = std::move(log)](const std::string& label, const std::string& text) {
          // A null log is allowed, and cure steps are then dropped without a line.
          if (log)
              log(registry_cure::CureLogLine(label, text));
      })
{
}

void ProgramRegistryCure::ClearFor(const std::string& path, processes::SuspendedThreads* suspended)
{
    if (!RegistryCureAllowed())
        return;
    catalogue_.WithCatalogue([&](startup::CCheckStartup& catalogue) {
        // kClearRegistry removes every reference to the path, as needed before the file goes away,
        // while CureFor's kCureRegistry puts hijacked values back.
        cure_.RepairStartupReferences(path, CureMode::kClearRegistry, catalogue, nullptr, suspended);
    });
}

void ProgramRegistryCure::CureFor(const std::string& path)
{
    if (!RegistryCureAllowed())
        return;
    catalogue_.WithCatalogue([&](startup::CCheckStartup& catalogue) {
        cure_.RepairStartupReferences(path, CureMode::kCureRegistry, catalogue);
    });
}

void ProgramRegistryCure::AfterProcessDetection(const std::string& imagePath, bool keepPolicies)
{
    const registry_cure::RegistryCurePlatform parts = platform_.Parts();
    // The process-table part may be absent; then no process is stopped, but the references are
    // still cleared.
    if (parts.processes != nullptr)
        parts.processes->TerminateFileProcess(imagePath);
    // ClearFor makes its own RegistryCureAllowed check, but stopping the process and re-enabling
    // the registry tools happen whatever that check says.
    ClearFor(imagePath, nullptr);
    if (!keepPolicies)
        registry_cure::EnableRegistryTools(*parts.registry);
}

void ProgramRegistryCure::CureBeforeListCure(const std::string& path)
{
    if (!RegistryCureAllowed())
        return;
    catalogue_.WithCatalogue([&](startup::CCheckStartup& catalogue) {
        // Under the lock, progress is turned off and the catalogue is refreshed without the
        // extras, even if WithCatalogue has just enumerated for the first time.
        catalogue.SetProgressEnabled(false);
        catalogue.EnumerateStartupObjects(false);
        cure_.RepairStartupReferences(path, CureMode::kCureRegistry, catalogue);
    });
}

}  // namespace zorva
