// system/registry_cure/cure_limits.h
// Bounds of the registry cure. The keys it deletes and the journals it reads
// back may have been made by malware, so a walk down a key tree and a
// journal's nesting stop at fixed depths instead of trusting what they find.
// Platform-independent.
#pragma once

#include <cstddef>

namespace zorva::registry_cure {

// Levels of subkeys a key deletion or a key snapshot walks down: the
// registry's own nesting limit. Each level holds one open key and a stack
// frame of a few hundred bytes.
constexpr int kMaxKeyDepth = 512;
// Levels of nested key records a journal reader accepts (the same limit: a
// journal holds what a snapshot could take).
constexpr int kMaxJournalDepth = kMaxKeyDepth;

}  // namespace zorva::registry_cure
