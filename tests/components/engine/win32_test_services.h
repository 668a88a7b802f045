// tests/components/engine/win32_test_services.h
// A service table for running the real zorva32.dll in tests: real Win32 file
// services (entries 1-20, 27), the program's questions answered from
// settings the test controls, and a record of what the engine reported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/engine_api.h"

namespace engine_test {

struct ReportedCall {
    int entry;            // 30, 31 or 32
    std::string first;    // 30: packer name; 31: object name
    int32_t value;        // 30: kind; 31: flags; 32: question kind
    std::string second;   // 30: object name; 31: detection name
    std::string nameFrom18;  // 31: what command 18 answered from inside the service
};

struct TestServiceState {
    int32_t cureAnswer = 1;
    int32_t unpackAnswer = 1;
    uint32_t dispatch = 0;  // set after ZORVA_InitDll, for command 18 inside entry 31
    int ticks = 0;
    std::vector<ReportedCall> calls;
};

TestServiceState& TestServices();
const zorva::engine::ServiceEntry* TestServiceTable();

}  // namespace engine_test
