// tests/components/containers/fake_scanner.h
// The unit tests' stand-in for the matcher's ScanSource: it reads every
// object front to back, keeps what it read, and reports a detection when the
// data holds MarkerText(). So the tests see exactly the data each member
// decodes to, independent of the real signature databases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/containers/archive_builders.h"

namespace containers_test {

struct ScannedObject {
    std::string name;
    int depth = 0;
    Bytes data;
    uint64_t declaredSize = 0;
};

std::vector<ScannedObject>& ScannedObjects();
const ScannedObject* FindScanned(const std::string& name);

}  // namespace containers_test
