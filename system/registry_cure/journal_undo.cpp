// system/registry_cure/journal_undo.cpp
#include "system/registry_cure/journal_undo.h"

#include "system/registry_cure/key_for_writing.h"

namespace zorva::registry_cure {
namespace {

using startup::RegistryKey;
using startup::RegistryStatus;
using startup::StartupRegistry;

// Writes the snapshot's values and subkeys into `key`; false when any failed.
bool RestoreChildren(StartupRegistry& registry, RegistryKey key, const KeySnapshot& snapshot)
{
    // `&& all` comes after each call so a failure does not stop the remaining values and subkeys
    // from being tried.
    bool all = true;
    for (const ValueSnapshot& value : snapshot.values)
        all = registry.SetValue(key, value.name, value.value) == RegistryStatus::kDone && all;
    for (const KeySnapshot& subkey : snapshot.subkeys) {
        // Each subkey is created, then filled recursively; one that does not open counts as a
        // failure and nothing below it is written.
        KeyForWriting created(registry, key, subkey.name, true);
        all = created.IsOpen() && RestoreChildren(registry, created.Key(), subkey) && all;
    }
    return all;
}

}  // namespace

int UndoCureEntry(StartupRegistry& registry, const CureJournalEntry& entry)
{
    const startup::CureRecord& reference = entry.reference;
    switch (reference.cure) {
    case startup::WAK_delete_key:
    case startup::WAK_delete_special: {
        const auto* snapshot = std::get_if<KeySnapshot>(&entry.snapshot);
        if (!snapshot)
            return kNotUndone;
        // The key is created before the emptiness test, so an empty deleted key is still made
        // again and then reported as kNothingToUndo.
        KeyForWriting key(registry, reference.hive, KeyPathBelowHive(snapshot->name), true);
        if (!key.IsOpen())
            return kNotUndone;
        if (snapshot->values.empty() && snapshot->subkeys.empty())
            return kNothingToUndo;
        return RestoreChildren(registry, key.Key(), *snapshot) ? kUndone : kUndonePartly;
    }
    case startup::WAK_LSP_fix:
        return kNotUndone;
    default: {
        const auto* value = std::get_if<ValueSnapshot>(&entry.snapshot);
        if (!value)
            return kNotUndone;
        KeyForWriting key(registry, reference.hive, KeyPathBelowHive(reference.keyPath));
        // The key is opened, not created: a value whose key is gone is not undone.
        if (!key.IsOpen() || registry.SetValue(key.Key(), value->name, value->value) != RegistryStatus::kDone)
            return kNotUndone;
        return kUndone;
    }
    }
}

int UndoCureJournal(StartupRegistry& registry, const CureJournal& journal)
{
    if (journal.entries.empty())
        return kNothingToUndo;
    bool allFailed = true;
    bool anyFailed = false;
    // Last entry first, so where two entries changed the same value, the earlier snapshot is
    // written last and the oldest state wins.
    for (auto entry = journal.entries.rbegin(); entry != journal.entries.rend(); ++entry) {
        const int result = UndoCureEntry(registry, *entry);
        // Example: results kUndone and kNotUndone leave allFailed false and anyFailed true, giving
        // kUndonePartly; kNothingToUndo sets neither.
        allFailed = allFailed && result == kNotUndone;
        anyFailed = anyFailed || result == kNotUndone || result == kUndonePartly;
    }
    if (allFailed)
        return kNotUndone;
    return anyFailed ? kUndonePartly : kUndone;
}

}  // namespace zorva::registry_cure
