// system/registry_cure/registry_tools_policy.h
// Malware found running in memory commonly switches off the registry editor
// through the DisableRegistryTools policy so that its entries cannot be
// removed by hand. After such a detection the policy is put back to 0 where
// it is set (machine-wide and for the current user); a key or value that is
// not there is not created.
// Platform-independent.
#pragma once

#include "system/startup_catalogue/startup_registry.h"

namespace zorva::registry_cure {

// Sets DisableRegistryTools to 0 under HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER where it exists and is not 0; the number of values changed.
int EnableRegistryTools(startup::StartupRegistry& registry);

}  // namespace zorva::registry_cure
