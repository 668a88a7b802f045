// system/registry_cure/reference_repair.h
// Applying one catalogue reference for the registry cure, by its cure code.
// Each repair reads what it needs, builds the new state in memory and makes
// one change (a key tree: one deletion per key, subkeys first).
// Platform-independent.
#pragma once

#include <string>

#include "system/registry_cure/registry_cure.h"
#include "system/startup_catalogue/startup_paths.h"

namespace zorva::registry_cure {

struct RepairResult {
    bool changed = false;
    std::string written;  // the text written by codes 5 to 8 and 10
    std::string failure;  // why the change (or part of it) did not happen; "" otherwise
};

struct RepairContext {
    const RegistryCurePlatform& platform;
    const std::string& filePath;  // the cured file, as the catalogue holds it
    const startup::StartupCandidate& candidates;
};

RepairResult ApplyReference(const RepairContext& context, const startup::CureRecord& reference);

// Code 9: every transport and name-space provider whose file is the cured
// file or no longer exists (a provider whose file the platform does not
// name is kept).
RepairResult RemoveWinsockProviders(const RepairContext& context);

}  // namespace zorva::registry_cure
