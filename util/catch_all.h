// util/catch_all.h
// The catch-all at the program's entry points: where the engine calls a
// service, where a thread starts, where the system calls a window procedure.
// No C++ exception may cross those: the engine's frames and the system's
// dispatch know nothing of it, and one that leaves a thread ends the process.
// An exception that reaches an entry point is reported through the internal
// error report, and the entry answers what it answers on failure.
// Platform-independent.
#pragma once

namespace zorva {

// Where an exception was stopped: the entry's name ("engine service",
// "task thread"), its number when it has one (the service's index, the window
// message; -1 when not), and the catch-all's place in the source.
struct EntryPoint {
    const char* name;
    long long number;
    const char* file;
    unsigned line;
};

#define ZORVA_ENTRY_POINT(name, number) (::zorva::EntryPoint{(name), (number), __FILE__, __LINE__})

// Reports the exception being handled; call it only inside a catch block.
// "Internal error: <entry> <number>: <what>" goes to the internal error
// report. While a report of this thread is still open (its box waits for the
// user and the thread's windows go on receiving messages), a further one is
// only logged, so a window that throws on every repaint cannot stack up boxes.
void ReportEscapedException(const EntryPoint& entry) noexcept;

// Runs `body` and returns its result; when it throws, reports and returns `failure`.
template <typename Result, typename Body>
Result CallCatchingAll(const EntryPoint& entry, Result failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        ReportEscapedException(entry);
    }
    return failure;
}

// Runs `body`; when it throws, reports.
template <typename Body>
void CallCatchingAll(const EntryPoint& entry, Body&& body) noexcept
{
    try {
        body();
    } catch (...) {
        ReportEscapedException(entry);
    }
}

}  // namespace zorva
