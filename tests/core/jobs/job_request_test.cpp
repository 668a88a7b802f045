// tests/core/jobs/job_request_test.cpp
#include <gtest/gtest.h>

#include "core/jobs/job_request.h"

namespace zorva::jobs {
namespace {

// The request word is a bit set, and these checks pin each flag's value so that a word passed
// around as a plain number keeps its meaning. Exit sits in the top bit, away from the low flags,
// which fill the first seven bits.
TEST(JobRequest, BitsKeepTheirValues)
{
    EXPECT_EQ(kRequestMemory, 0x1u);
    EXPECT_EQ(kRequestStartup, 0x2u);
    EXPECT_EQ(kRequestScan, 0x4u);
    EXPECT_EQ(kRequestStop, 0x8u);
    EXPECT_EQ(kRequestTempList, 0x10u);
    EXPECT_EQ(kRequestPause, 0x20u);
    EXPECT_EQ(kRequestExpress, 0x40u);
    EXPECT_EQ(kRequestExit, 0x80000000u);
}

// ChooseRequest takes the pending word and whether a job is running, and returns the one bit to
// handle next, or 0 when nothing may be taken now. Each case below gives the word, the busy state
// and the single bit expected.
TEST(JobRequest, ChoiceOrder)
{
    struct Case {
        uint32_t word;
        bool busy;
        uint32_t chosen;
    };
    // A worked trace of the idle order: {kRequestScan | kRequestExit, false} yields the scan, so a
    // scan posted together with an exit runs before the loop closes. While busy, {kRequestMemory |
    // kRequestScan} yields the memory bit, because the scan waits for the job to end.
    const Case cases[] = {
        {0, false, 0},
        {0, true, 0},
        // Idle: stop, memory, startup, express, scan, (temp list), exit.
        {kRequestScan | kRequestStop, false, kRequestStop},
        {kRequestScan | kRequestMemory | kRequestStartup, false, kRequestMemory},
        {kRequestScan | kRequestStartup | kRequestExpress, false, kRequestStartup},
        {kRequestScan | kRequestExpress, false, kRequestExpress},
        {kRequestScan | kRequestExit, false, kRequestScan},
        {kRequestExit | kRequestTempList, false, kRequestTempList},
        {kRequestExit, false, kRequestExit},
        // A pause with nothing to pause is taken, to be dropped.
        {kRequestPause, false, kRequestPause},
        {kRequestPause | kRequestScan, false, kRequestScan},
        // Busy: pause, then temp list, then what can progress during a job.
        {kAllRequests, true, kRequestPause},
        {kAllRequests & ~kRequestPause, true, kRequestTempList},
        {kRequestStop | kRequestScan | kRequestExit, true, kRequestStop},
        {kRequestExit | kRequestScan, true, kRequestExit},
        {kRequestMemory | kRequestScan, true, kRequestMemory},
        // Job starts wait for the end of the running job.
        {kRequestScan | kRequestStartup | kRequestExpress, true, 0},
        // Unknown bits are never chosen.
        {0x100, false, 0},
        {0x100 | kRequestScan, true, 0},
    };
    // The streamed hex word and busy flag identify the failing case, since every case shares this
    // one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseRequest(c.word, c.busy), c.chosen) << std::hex << c.word << " busy " << c.busy;
}

// The scan priority setting maps to thread priorities in bands of seven, as the cases show. 1 and
// 7 are idle, 8 is lowest, 15 below normal, 25 normal, 29 above normal and 36 highest. Both 43 and
// 56 are time critical. Anything outside 1..56, including 0, negatives and 1000, leaves the
// priority unchanged.
TEST(JobRequest, ScanPriorityMapsBySevens)
{
    struct Case {
        int value;
        ThreadPriority priority;
    };
    const Case cases[] = {
        {1, ThreadPriority::kIdle},          {7, ThreadPriority::kIdle},
        {8, ThreadPriority::kLowest},        {15, ThreadPriority::kBelowNormal},
        {25, ThreadPriority::kNormal},       {29, ThreadPriority::kAboveNormal},
        {36, ThreadPriority::kHighest},      {43, ThreadPriority::kTimeCritical},
        {56, ThreadPriority::kTimeCritical}, {57, ThreadPriority::kUnchanged},
        {0, ThreadPriority::kUnchanged},     {-6, ThreadPriority::kUnchanged},
        {1000, ThreadPriority::kUnchanged},
    };
    // The streamed value names the failing setting, since every case shares this one check.
    for (const Case& c : cases)
        EXPECT_EQ(ScanThreadPriority(c.value), c.priority) << c.value;
}

}  // namespace
}  // namespace zorva::jobs
