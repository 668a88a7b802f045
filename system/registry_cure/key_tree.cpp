// system/registry_cure/key_tree.cpp
#include "system/registry_cure/key_tree.h"

#include <set>

#include "common/text_case.h"
#include "system/registry_cure/cure_limits.h"
#include "system/registry_cure/key_for_writing.h"

namespace zorva::registry_cure {
namespace {

using startup::RegistryKey;
using startup::RegistryStatus;
using startup::StartupRegistry;

// First tries a plain delete; only when that fails does it walk the subkeys depth first and try
// the key again.
RegistryStatus DeleteTree(StartupRegistry& registry, RegistryKey parent, const std::string& child,
                          const std::string& shownPath, int depth, std::vector<std::string>* refused)
{
    const RegistryStatus first = registry.DeleteKey(parent, child);
    if (first != RegistryStatus::kFailed)
        return first;
    bool subkeysRefused = false;
    {
        KeyForWriting key(registry, parent, child);
        // Missing when reopened means the key went away after the first attempt.
        if (key.Status() == RegistryStatus::kMissing)
            return RegistryStatus::kMissing;  // deleted meanwhile
        // At kMaxKeyDepth the subkeys are not walked, so the final delete of a key that still has
        // some is left to fail.
        if (key.IsOpen() && depth < kMaxKeyDepth) {
            // The index moves on only past a subkey that stays; a platform
            // that says it deleted a subkey and still lists it is passed too.
            std::set<std::string> deleted;
            std::string name;
            for (uint32_t index = 0; registry.EnumKey(key.Key(), index, &name);) {
                // Names are lowercased because registry key names ignore case, so "Run" and "RUN"
                // count as one subkey.
                const bool seenBefore = !deleted.insert(LowerAscii(name)).second;
                if (seenBefore || DeleteTree(registry, key.Key(), name, shownPath + "\\" + name, depth + 1, refused) ==
                                      RegistryStatus::kFailed) {
                    // Marked only when a subkey's own delete failed; that deeper call has already
                    // listed a path, so this key's path is listed only when it fails for another
                    // reason. Example: if A\B refuses, only "A\B" goes into refused, not "A".
                    subkeysRefused = subkeysRefused || !seenBefore;
                    ++index;
                }
            }
        }
    }
    const RegistryStatus last = registry.DeleteKey(parent, child);
    if (last == RegistryStatus::kFailed && !subkeysRefused)
        refused->push_back(shownPath);
    return last;
}

}  // namespace

RegistryStatus DeleteKeyTree(StartupRegistry& registry, RegistryKey parent, const std::string& child,
                             std::vector<std::string>* refused)
{
    // The walk starts at depth 1, and the path shown for the top key is its own name.
    return DeleteTree(registry, parent, child, child, 1, refused);
}

}  // namespace zorva::registry_cure
