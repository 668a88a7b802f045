// tests/system/registry_cure/registry_tools_policy_test.cpp
// After a detection in memory the registry editor is switched back on: the
// DisableRegistryTools policy becomes 0 wherever it is set, and nothing is
// created where it is not.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "system/registry_cure/registry_tools_policy.h"
#include "tests/system/startup_catalogue/fake_registry.h"

namespace zorva::registry_cure::test {
namespace {

using startup::test::FakeRegistry;

const char kPolicies[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

// The value under `hive`, or none when the key or the value is missing.
std::optional<uint32_t> Policy(FakeRegistry& registry, startup::RegistryKey hive)
{
    const startup::OpenedKey key(registry, hive, kPolicies);
    startup::RegistryValue value;
    uint32_t number = 0;
    if (!key.IsOpen() || !registry.QueryValue(key.Key(), "DisableRegistryTools", &value) ||
        !startup::RegistryValueDword(value, &number))
        return std::nullopt;
    return number;
}

struct Case {
    const char* name;
    std::optional<uint32_t> machine;  // the value before; none: not there
    std::optional<uint32_t> user;
    bool machineKeyOnly;  // the machine's key exists without the value
    int changed;
};

TEST(RegistryToolsPolicy, SetValuesBecomeZeroAndNothingIsCreated)
{
    const Case cases[] = {
        {"both set", 1, 1, false, 2},
        {"machine only", 1, std::nullopt, false, 1},
        {"user already 0", std::nullopt, 0, false, 0},
        {"key without value", std::nullopt, std::nullopt, true, 0},
        {"any non-zero number", 7, 2, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry registry;
        registry.AddKey(startup::kLocalMachine, "Software");
        registry.AddKey(startup::kCurrentUser, "Software");
        if (c.machine)
            registry.SetDword(startup::kLocalMachine, kPolicies, "DisableRegistryTools", *c.machine);
        if (c.user)
            registry.SetDword(startup::kCurrentUser, kPolicies, "DisableRegistryTools", *c.user);
        if (c.machineKeyOnly)
            registry.SetDword(startup::kLocalMachine, kPolicies, "NoDispCPL", 1);

        EXPECT_EQ(EnableRegistryTools(registry), c.changed);

        EXPECT_EQ(Policy(registry, startup::kLocalMachine), c.machine ? std::optional<uint32_t>(0) : std::nullopt);
        EXPECT_EQ(Policy(registry, startup::kCurrentUser), c.user ? std::optional<uint32_t>(0) : std::nullopt);
        EXPECT_EQ(startup::OpenedKey(registry, startup::kCurrentUser, kPolicies).IsOpen(), c.user.has_value())
            << "a missing key is not created";
    }
}

}  // namespace
}  // namespace zorva::registry_cure::test
