// tests/components/containers/engine_fixture.h
// The real engine core with the shipped databases (bin/zorva.vdb and
// bin/zorva-addon1.vdb) over in-memory files, and the result word the
// program ends with for an object: command 4, then the walk of commands
// 11-15 with each container's summary merged into its result as the
// program merges it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "components/containers/container_test_host.h"

namespace containers_test {

class ContainersEngine : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Command 18: the last detection's kind and name.
    std::pair<int32_t, std::string> Detection();

    ContainerTestHost host;
};

// What the program makes of one object.
struct ProgramScan {
    int32_t result = 0;  // the object's final result word
    std::map<std::string, int32_t> members;  // full name -> the member's final result word
};

// Scans `path` as the program does: command 4, and when it answers 0x1000,
// the member walk down to any depth.
ProgramScan ScanAsTheProgramDoes(const std::string& path);

}  // namespace containers_test
