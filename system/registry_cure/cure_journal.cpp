// system/registry_cure/cure_journal.cpp
#include "system/registry_cure/cure_journal.h"

#include "system/registry_cure/cure_limits.h"

namespace zorva::registry_cure {
namespace {

using startup::OpenedKey;
using startup::RegistryKey;
using startup::RegistryValue;
using startup::StartupRegistry;

// Records every value of the key, then, while depth is below kMaxKeyDepth, each subkey that opens
// as a child snapshot named by its bare name. A subkey that fails to open is skipped, so the
// snapshot can hold less than the tree does, and a key at depth kMaxKeyDepth keeps its values but
// no subkeys.
void FillKey(StartupRegistry& registry, RegistryKey key, int depth, KeySnapshot* snapshot)
{
    std::string name;
    RegistryValue value;
    for (uint32_t index = 0; registry.EnumValue(key, index, &name, &value); ++index)
        snapshot->values.push_back({name, value});
    if (depth >= kMaxKeyDepth)
        return;
    for (uint32_t index = 0; registry.EnumKey(key, index, &name); ++index) {
        OpenedKey subkey(registry, key, name);
        if (!subkey.IsOpen())
            continue;
        KeySnapshot child;
        child.name = name;
        FillKey(registry, subkey.Key(), depth + 1, &child);
        snapshot->subkeys.push_back(std::move(child));
    }
}

}  // namespace

// Only one leading backslash is dropped: "\Software\X" gives "Software\X", and an empty path stays
// empty.
std::string KeyPathBelowHive(const std::string& keyPath)
{
    return !keyPath.empty() && keyPath.front() == '\\' ? keyPath.substr(1) : keyPath;
}

std::optional<ValueSnapshot> SnapshotValue(StartupRegistry& registry, RegistryKey hive, const std::string& keyPath,
                                           const std::string& name)
{
    OpenedKey key(registry, hive, KeyPathBelowHive(keyPath));
    ValueSnapshot snapshot;
    snapshot.name = name;
    if (!key.IsOpen() || !registry.QueryValue(key.Key(), name, &snapshot.value))
        return std::nullopt;
    return snapshot;
}

std::optional<KeySnapshot> SnapshotKey(StartupRegistry& registry, RegistryKey hive, const std::string& keyPath)
{
    OpenedKey key(registry, hive, KeyPathBelowHive(keyPath));
    if (!key.IsOpen())
        return std::nullopt;
    KeySnapshot snapshot;
    // The outer name keeps the path as given, leading backslash included; UndoCureEntry strips it
    // again through KeyPathBelowHive.
    snapshot.name = keyPath;
    // The walk starts at depth 1, so with kMaxKeyDepth 512 it records subkeys down to 511 levels
    // below this key, the deepest with values only.
    FillKey(registry, key.Key(), 1, &snapshot);
    return snapshot;
}

CureSnapshot SnapshotOf(StartupRegistry& registry, const startup::CureRecord& reference)
{
    switch (reference.cure) {
    case startup::WAK_delete_key:
    case startup::WAK_delete_special: {
        const std::string& keyPath =
            reference.cure == startup::WAK_delete_key ? reference.keyPath : reference.alternateKeyPath;
        if (auto key = SnapshotKey(registry, reference.hive, keyPath))
            return std::move(*key);
        return {};
    }
    case startup::WAK_LSP_fix:
        return {};
    default: {
        // Only the part before the first bar names the value; with no bar, find gives npos and the
        // whole name is kept.
        const std::string name = reference.valueName.substr(0, reference.valueName.find('|'));
        if (auto value = SnapshotValue(registry, reference.hive, reference.keyPath, name))
            return std::move(*value);
        return {};
    }
    }
}

}  // namespace zorva::registry_cure
