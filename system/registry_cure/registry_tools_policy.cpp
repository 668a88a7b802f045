// system/registry_cure/registry_tools_policy.cpp
#include "system/registry_cure/registry_tools_policy.h"

#include <string>

#include "system/registry_cure/key_for_writing.h"

namespace zorva::registry_cure {
namespace {

const char kPoliciesKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
const char kValueName[] = "DisableRegistryTools";

bool EnableIn(startup::StartupRegistry& registry, startup::RegistryKey hive)
{
    // A key that cannot be opened is skipped; neither key nor value is created.
    const KeyForWriting key(registry, hive, kPoliciesKey);
    if (!key.IsOpen())
        return false;
    startup::RegistryValue value;
    uint32_t number = 0;
    if (!registry.QueryValue(key.Key(), kValueName, &value))
        return false;
    // A value already 0 is not written. A value that does not read as a DWORD is overwritten.
    if (startup::RegistryValueDword(value, &number) && number == 0)
        return false;
    // Four zero bytes of type REG_DWORD.
    const startup::RegistryValue zero{startup::kRegDword, std::string(4, '\0')};
    return registry.SetValue(key.Key(), kValueName, zero) == startup::RegistryStatus::kDone;
}

}  // namespace

int EnableRegistryTools(startup::StartupRegistry& registry)
{
    int changed = 0;
    // Each hive is handled on its own, so the result is 0, 1 or 2.
    for (const startup::RegistryKey hive : {startup::kLocalMachine, startup::kCurrentUser}) {
        if (EnableIn(registry, hive))
            ++changed;
    }
    return changed;
}

}  // namespace zorva::registry_cure
