// core/jobs/job_request.h
// The request bits that every thread posts to the task thread, the order in
// which the task thread takes them, and the scan-priority mapping.
// Platform-independent.
#pragma once

#include <cstdint>

namespace zorva::jobs {

enum JobRequest : uint32_t {
    kRequestMemory = 0x1,        // the next job starts with the memory test
    kRequestStartup = 0x2,       // run the startup-object check
    kRequestScan = 0x4,          // scan the queued objects
    kRequestStop = 0x8,          // stop the running job / clean up after it
    kRequestTempList = 0x10,     // rewrite the temp list file
    kRequestPause = 0x20,        // toggle pause of the running scan
    kRequestExpress = 0x40,      // startup check with archives and mail off
    kRequestExit = 0x80000000u,  // end the program
};

constexpr uint32_t kAllRequests = kRequestMemory | kRequestStartup | kRequestScan | kRequestStop |
                                  kRequestTempList | kRequestPause | kRequestExpress | kRequestExit;

// The one bit the task thread handles next out of `word`, or 0 when nothing
// can be handled now. While a job runs, pause comes first, then the temp
// list; otherwise stop, memory, startup, express, scan, exit. Requests that
// start a job wait while one runs (the job end wakes the loop again), so a
// busy loop never spins on them. Idle, a temp list is still written, and a
// pause with no job to pause is taken only to be dropped. Unknown bits are
// never chosen.
uint32_t ChooseRequest(uint32_t word, bool busy);

// Thread priority levels the scan priority maps to.
enum class ThreadPriority {
    kUnchanged = -1,
    kIdle = 0,
    kLowest,
    kBelowNormal,
    kNormal,
    kAboveNormal,
    kHighest,
    kTimeCritical,
};

// ScanPriority (1..56 in use) by (value - 1) / 7: 0 idle ... 5 highest, 6
// or 7 time-critical; every other value leaves the priority unchanged.
ThreadPriority ScanThreadPriority(int scanPriority);

}  // namespace zorva::jobs
