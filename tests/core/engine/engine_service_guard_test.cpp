// tests/core/engine/engine_service_guard_test.cpp
// The guards the engine calls in place of the services: the words and the
// answer pass through unchanged; an exception inside a service stops at the
// guard, is reported once, and the engine gets the entry's failure value.
#include "core/engine/engine_service_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "config/process_settings.h"
#include "core/engine/engine_api.h"
#include "core/engine/engine_service_logic.h"
#include "i18n/message_table.h"
#include "support/recording_sink.h"

namespace zorva::engine {
namespace {

// Services as the engine calls them: the context word and the entry's words.
int32_t ZORVA_CDECL QuestionService(int32_t, uint32_t kind, uint32_t)
{
    // The kind word is read as signed, so a word of 0xFFFFFFFF reaches AnswerQuestion as -1.
    return AnswerQuestion(static_cast<int32_t>(kind));
}
int32_t ZORVA_CDECL PackedService(int32_t, uint32_t, uint32_t kind, uint32_t)
{
    // Only the second entry word is used, as the kind. The packer and object names are fixed.
    return PackedObjectFound("UPX", static_cast<int32_t>(kind), "C:\\a.exe");
}
int32_t ZORVA_CDECL DetectionService(int32_t, uint32_t, uint32_t flags, uint32_t)
{
    DetectionFound("C:\\a.exe", static_cast<int32_t>(flags));
    return 0;
}
int32_t ZORVA_CDECL ProgressService(int32_t)
{
    return ProgressTick();
}

// The guards of this test's own table (the program's table has its own).
struct TestTable;

// GuardedService gives the address of the guard for an entry that wraps the given service. The
// guard is called with context 0 and the same words the service takes, just as the engine would
// call it.
template <typename... Words>
int32_t CallGuard(int index, int32_t (*service)(int32_t, Words...), Words... words)
{
    using Guard = int32_t(ZORVA_CDECL*)(int32_t, Words...);
    const uintptr_t guard = GuardedService<TestTable>(index, reinterpret_cast<uintptr_t>(service));
    return reinterpret_cast<Guard>(guard)(0, words...);
}

// Each index is called with words shaped like its service. An unknown index gives -2, a value none
// of these guards returns here, so a wrong index shows up in the comparison.
int32_t Call(int index)
{
    switch (index) {
    case kSvcQuestion: return CallGuard<uint32_t, uint32_t>(index, &QuestionService, kAskCure, 0);
    case kSvcPackedFound: return CallGuard<uint32_t, uint32_t, uint32_t>(index, &PackedService, 0, kPackedBy, 0);
    case kSvcDetectionFound: return CallGuard<uint32_t, uint32_t, uint32_t>(index, &DetectionService, 0, 4, 0);
    case kSvcProgressTick: return CallGuard<>(index, &ProgressService);
    default: return -2;
    }
}

class ServiceGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(i18n::InitMessageTable());
        config::ResetProcessSettings();
        ResetServiceHooks();
    }
    void TearDown() override
    {
        config::ResetProcessSettings();
        ResetServiceHooks();
    }
};

TEST_F(ServiceGuard, AServiceThatThrowsAnswersTheEntrysFailureValueAndIsReportedOnce)
{
    // Each case makes one hook throw. The failure value is what the guard must hand back to the
    // engine for that entry.
    const struct {
        int index;
        std::function<void()> breakService;
        int32_t failure;
    } cases[] = {
        {kSvcQuestion, [] { ServiceHooks().cureQuestion = []() -> int32_t { throw std::runtime_error("broken"); }; }, 0},
        {kSvcPackedFound,
         [] {
             // The packed check is turned on, because with it off PackedObjectFound returns
             // without counting and the throwing hook would never run.
             config::CurrentScanSettings().CheckPackedFiles = 1;
             ServiceHooks().countPacked = [] { throw std::runtime_error("broken"); };
         },
         0},
        {kSvcDetectionFound,
         [] { ServiceHooks().fetchDetection = [](char*) -> int32_t { throw std::runtime_error("broken"); }; }, -1},
        {kSvcProgressTick, [] { ServiceHooks().stopRequested = []() -> bool { throw std::runtime_error("broken"); }; },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Hooks are reset between cases, so only the hook this case breaks can throw.
        ResetServiceHooks();
        c.breakService();
        // A new sink per case means a single box proves exactly one report per exception.
        test::RecordingSink sink;
        EXPECT_EQ(Call(c.index), c.failure);
        EXPECT_EQ(ServiceFailureValue(c.index), c.failure);
        ASSERT_EQ(sink.boxes.size(), 1u);
        // The report names the entry index and carries the exception's message.
        EXPECT_NE(sink.boxes[0].text.find("Internal error: engine service " + std::to_string(c.index) + ": broken"),
                  std::string::npos)
            << sink.boxes[0].text;
    }
}

TEST_F(ServiceGuard, WordsAndAnswersPassThroughUnchanged)
{
    test::RecordingSink sink;
    ServiceHooks().cureQuestion = [] { return 1; };
    EXPECT_EQ(Call(kSvcQuestion), 1);
    // Kind 4 answers 1 without reading any setting, so it passes through the guard unchanged.
    EXPECT_EQ((CallGuard<uint32_t, uint32_t>(kSvcQuestion, &QuestionService, 4, 0)), 1);
    config::CurrentScanSettings().CheckPackedFiles = 1;
    EXPECT_EQ(Call(kSvcPackedFound), 1);
    ServiceHooks().stopRequested = [] { return true; };
    EXPECT_EQ(Call(kSvcProgressTick), 1);
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ServiceGuard, EveryOtherEntryFailsWithMinusOneAndEmptyEntriesStayEmpty)
{
    for (int index = 0; index < kServiceCount; ++index) {
        const bool answersNo = index == 0 || index == 25 || index == 26 || index == 28 || index == 30 ||
                               index == 32 || index == 33 || index == 34 || index == 36;
        // The nine listed indexes fail with 0 and every other index fails with -1.
        EXPECT_EQ(ServiceFailureValue(index), answersNo ? 0 : -1) << index;
    }
    // An empty entry gets no guard: a function address of 0 gives a guard address of 0.
    EXPECT_EQ(GuardedService<TestTable>(kSvcEmpty29, 0), 0u);
}

}  // namespace
}  // namespace zorva::engine
