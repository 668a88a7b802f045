// system/registry_cure/key_tree.h
// Deleting a key with everything below it. Windows deletes only a key
// without subkeys, so the subkeys go first, depth first. A subkey that
// cannot be deleted keeps its parents; the others still go. A value that
// carries the key's name is never touched: it is not the key.
// Platform-independent.
#pragma once

#include <string>
#include <vector>

#include "system/startup_catalogue/startup_registry.h"

namespace zorva::registry_cure {

// Deletes `child` (one key name) below the opened key `parent` with all its
// subkeys. kDone: the key is gone; kMissing: it was not there; kFailed: it
// or some key below it stayed, each such key's path below `parent` listed
// in `refused`.
startup::RegistryStatus DeleteKeyTree(startup::StartupRegistry& registry, startup::RegistryKey parent,
                                      const std::string& child, std::vector<std::string>* refused);

}  // namespace zorva::registry_cure
