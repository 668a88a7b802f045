// tests/core/engine/engine_service_guard_win32_test.cpp
// The service table the engine is handed: an exception inside a real
// service stops before the engine's frames, and the entry fails as its
// contract says.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <stdexcept>

#include "core/engine/engine_service_logic.h"
#include "core/engine/engine_services.h"
#include "i18n/message_table.h"
#include "support/recording_sink.h"

namespace zorva::engine {
namespace {

using Service2 = int32_t(ZORVA_CDECL*)(int32_t, uint32_t, uint32_t);
using Service3 = int32_t(ZORVA_CDECL*)(int32_t, uint32_t, uint32_t, uint32_t);

template <typename Service>
Service Entry(int index)
{
    // The engine calls these table addresses directly. A throwing service is therefore stopped by
    // whatever the table itself holds.
    return reinterpret_cast<Service>(static_cast<uintptr_t>(EngineServiceTable()[index].function));
}

class ServiceTableGuard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(i18n::InitMessageTable()); }
    void TearDown() override { ResetServiceHooks(); }
};

TEST_F(ServiceTableGuard, AThrowingServiceFailsItsEntryAndIsReportedOnce)
{
    static const char object[] = "C:\\a.exe";
    ServiceHooks().cureQuestion = []() -> int32_t { throw std::runtime_error("broken"); };
    ServiceHooks().fetchDetection = [](char*) -> int32_t { throw std::runtime_error("broken"); };
    test::RecordingSink sink;
    EXPECT_EQ(Entry<Service2>(kSvcQuestion)(0, kAskCure, 0), 0);
    // The object name is passed as a 32-bit word, the way the entry receives it.
    const uint32_t name = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
    EXPECT_EQ(Entry<Service3>(kSvcDetectionFound)(0, name, kResDetected4, 0), -1);
    // Two throws give two boxes in call order. That order shows the question entry is index 32 and
    // the detection entry is 31.
    ASSERT_EQ(sink.boxes.size(), 2u);
    EXPECT_NE(sink.boxes[0].text.find("Internal error: engine service 32: broken"), std::string::npos);
    EXPECT_NE(sink.boxes[1].text.find("Internal error: engine service 31: broken"), std::string::npos);
}

}  // namespace
}  // namespace zorva::engine
