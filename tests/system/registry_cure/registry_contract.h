// tests/system/registry_cure/registry_contract.h
// The rules every implementation of the registry seam keeps, as one set of
// tests run over each: the in-memory registry natively and under Wine, the
// real registry under Wine (registry_cure_win32_test.cpp). A place is a
// registry with an empty key of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "system/startup_catalogue/startup_registry.h"

namespace zorva::registry_cure::test {

class RegistryPlace {
public:
    virtual ~RegistryPlace() = default;
    virtual startup::StartupRegistry& Registry() = 0;
    virtual startup::RegistryKey Root() = 0;
    // The test's own key below Root(), there and empty.
    virtual std::string Base() = 0;
    // Makes the key (a path below Root()) refuse to be opened for writing
    // and to be deleted; false when the platform keeps no such rule.
    virtual bool DenyWrites(const std::string& path) = 0;
    // Whether a key denied so also refuses to be deleted (Wine deletes it all
    // the same; Windows asks for the delete right).
    virtual bool DeniedKeysRefuseDeletion() { return true; }
};

struct RegistryUnderTest {
    const char* name;
    std::function<std::unique_ptr<RegistryPlace>()> make;
};

inline std::string NameOf(const ::testing::TestParamInfo<RegistryUnderTest>& info)
{
    return info.param.name;
}

class RegistryContract : public ::testing::TestWithParam<RegistryUnderTest> {
protected:
    void SetUp() override
    {
        place = GetParam().make();
        ASSERT_TRUE(place);
        base = place->Base();
    }
    startup::StartupRegistry& Registry() { return place->Registry(); }

    std::unique_ptr<RegistryPlace> place;
    std::string base;
};

}  // namespace zorva::registry_cure::test
