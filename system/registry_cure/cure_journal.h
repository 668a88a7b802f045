// system/registry_cure/cure_journal.h
// The cure journal: what the registry cure changed, each change with a
// snapshot of what was there before, so that it can be written to a stream
// (journal_stream.h), read back and undone (journal_undo.h). References
// whose change failed are listed beside it (kept in memory only: they
// changed nothing a journal could undo, or only part of a key tree, which
// the entry's snapshot covers). Platform-independent.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "system/startup_catalogue/cure_record.h"
#include "system/startup_catalogue/startup_registry.h"

namespace zorva::registry_cure {

struct ValueSnapshot {
    std::string name;
    startup::RegistryValue value;
    bool operator==(const ValueSnapshot& other) const
    {
        return name == other.name && value.type == other.value.type && value.data == other.value.data;
    }
};

// A key with all its values and, recursively, all its subkeys. The outer
// snapshot's name is the key's path below its hive; a subkey's is its name.
struct KeySnapshot {
    std::string name;
    std::vector<ValueSnapshot> values;
    std::vector<KeySnapshot> subkeys;
    bool operator==(const KeySnapshot& other) const
    {
        return name == other.name && values == other.values && subkeys == other.subkeys;
    }
};

using CureSnapshot = std::variant<std::monostate, ValueSnapshot, KeySnapshot>;

struct CureJournalEntry {
    // The reference as applied; for the list codes (6, 7, 8) its new value
    // is the text that was written.
    startup::CureRecord reference;
    CureSnapshot snapshot;
};

struct CureFailure {
    startup::CureRecord reference;
    std::string reason;
};

struct CureJournal {
    std::vector<CureJournalEntry> entries;
    std::vector<CureFailure> failures;
};

// The value `name` of `keyPath` (a leading backslash ignored) as it is now;
// none when the key or the value does not exist.
std::optional<ValueSnapshot> SnapshotValue(startup::StartupRegistry& registry, startup::RegistryKey hive,
                                           const std::string& keyPath, const std::string& name);
// The key `keyPath` with everything below it (kMaxKeyDepth levels); none
// when it does not exist.
std::optional<KeySnapshot> SnapshotKey(startup::StartupRegistry& registry, startup::RegistryKey hive,
                                       const std::string& keyPath);

// What `reference` is about to change: the value it edits (codes 0, 1, 2,
// 5 to 8, 10: the value before the bar of a "value|item" name) or the key it
// deletes (codes 3, 4); none for the Winsock fix, or when the place is not there.
CureSnapshot SnapshotOf(startup::StartupRegistry& registry, const startup::CureRecord& reference);

// The path as the registry calls take it: without the leading backslash
// that makes the catalogue's class references relative to the hive root.
std::string KeyPathBelowHive(const std::string& keyPath);

}  // namespace zorva::registry_cure
