// system/registry_cure/cure_switch.h
// The registry cure can be switched off for a while: the handler of a
// corrupt autorun.inf deletes, moves or renames that file while the startup
// catalogue is being enumerated, and an action's cure would then read (and,
// through the catalogue's owner, wait for) the catalogue in the middle of
// that walk. While any RegistryCureOff lives, RepairStartupReferences
// answers 0 at once. The switch is the process's: it holds for every thread.
// Platform-independent.
#pragma once

namespace zorva::registry_cure {

// True unless a RegistryCureOff scope is open.
bool RegistryCureAllowed();

// Switches the registry cure off until the scope ends; scopes may nest.
class RegistryCureOff {
public:
    RegistryCureOff();
    ~RegistryCureOff();
    RegistryCureOff(const RegistryCureOff&) = delete;
    RegistryCureOff& operator=(const RegistryCureOff&) = delete;
};

}  // namespace zorva::registry_cure
