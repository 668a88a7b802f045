// tests/system/processes/suspended_threads_test.cpp
// Suspended threads are resumed unless the action removed the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "system/processes/suspended_threads.h"

namespace zorva::processes {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// RecordingControl refuses exactly one thread id and records every other Suspend and every Resume
// in call order, so the test can see which threads SuspendedThreads took and later gave back.
class RecordingControl : public ThreadControl {
public:
    bool Suspend(uint32_t threadId) override
    {
        // A refused id is not recorded, and the test expects SuspendedThreads neither to count it
        // nor to resume it.
        if (threadId == refused)
            return false;
        suspended.push_back(threadId);
        return true;
    }
    void Resume(uint32_t threadId) override { resumed.push_back(threadId); }
    uint32_t refused = 0;
    std::vector<uint32_t> suspended;
    std::vector<uint32_t> resumed;
};

TEST(SuspendedThreadsTest, ResumedUnlessTheFileWasRemoved)
{
    struct Case {
        const char* action;
        bool endCalled;
        bool removed;
        bool resumed;
    };
    const Case cases[] = {
        {"delete failed", true, false, true},
        {"delete only scheduled for the next start", true, false, true},
        {"file removed", true, true, false},
        {"action ended by an exception (no end)", false, false, true},
    };
    for (const Case& c : cases) {
        RecordingControl control;
        // With 9 refused, three Suspend calls leave two held threads: 3 and 4, so Count() is 2.
        control.refused = 9;
        {
            SuspendedThreads threads(control);
            EXPECT_TRUE(threads.Suspend(3));
            EXPECT_TRUE(threads.Suspend(4));
            EXPECT_FALSE(threads.Suspend(9));
            EXPECT_EQ(threads.Count(), 2u);
            // Resuming happens when threads leaves this inner scope. Only EndAction(true) is
            // expected to leave control.resumed empty. EndAction(false), or no EndAction at all
            // (as when an exception cuts the action short), expects 3 then 4.
            if (c.endCalled)
                threads.EndAction(c.removed);
        }
        if (c.resumed)
            EXPECT_THAT(control.resumed, ElementsAre(3u, 4u)) << c.action;
        else
            EXPECT_THAT(control.resumed, IsEmpty()) << c.action;
    }
}

}  // namespace
}  // namespace zorva::processes
