// system/registry_cure/cure_switch.cpp
#include "system/registry_cure/cure_switch.h"

#include <atomic>

namespace zorva::registry_cure {
namespace {

// A count rather than a flag lets scopes nest: with two open, closing one leaves 1 and the cure
// stays off; atomic so every thread sees it.
std::atomic<int> offScopes{0};

}  // namespace

bool RegistryCureAllowed()
{
    return offScopes.load() == 0;
}

RegistryCureOff::RegistryCureOff()
{
    ++offScopes;
}

RegistryCureOff::~RegistryCureOff()
{
    --offScopes;
}

}  // namespace zorva::registry_cure
