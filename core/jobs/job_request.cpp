// core/jobs/job_request.cpp
#include "core/jobs/job_request.h"

namespace zorva::jobs {

uint32_t ChooseRequest(uint32_t word, bool busy)
{
    // Checked in array order, and the first set bit wins. Bits that start a job are absent from
    // this array, so they wait.
    static constexpr uint32_t kBusyOrder[] = {kRequestPause, kRequestTempList, kRequestStop, kRequestMemory,
                                              kRequestExit};
    static constexpr uint32_t kIdleOrder[] = {kRequestStop,     kRequestMemory, kRequestStartup,
                                              kRequestExpress,  kRequestScan,   kRequestTempList,
                                              kRequestExit,     kRequestPause};
    // For example, busy with word 0x24 (scan and pause) picks pause 0x20; idle, the same word
    // picks scan 0x4; busy with scan alone gives 0.
    if (busy) {
        for (uint32_t bit : kBusyOrder)
            if (word & bit)
                return bit;
        return 0;
    }
    for (uint32_t bit : kIdleOrder)
        if (word & bit)
            return bit;
    return 0;
}

ThreadPriority ScanThreadPriority(int scanPriority)
{
    // Values below 1 would divide towards zero and pass for "idle".
    if (scanPriority < 1)
        return ThreadPriority::kUnchanged;
    // For example, 1 to 7 give level 0 (idle), 8 gives 1, 42 gives 5 (highest), 43 to 56 give 6 or
    // 7, and 57 gives 8.
    const int level = (scanPriority - 1) / 7;
    if (level > 7)
        return ThreadPriority::kUnchanged;
    // Level 7 has no enum value of its own and folds into time-critical together with 6.
    if (level >= 6)
        return ThreadPriority::kTimeCritical;
    // The cast relies on kIdle through kHighest being 0 to 5 in order.
    return static_cast<ThreadPriority>(level);
}

}  // namespace zorva::jobs
