// core/engine/engine_lock.h
// The engine lock: a process-wide byte flag that serialises loading and
// unloading of the engine and its databases between the main thread, the
// reload thread and the task thread. Waiters poll it every 100 ms. It is not
// recursive. Platform-independent.
#pragma once

namespace zorva::engine {

void TakeEngineLock();
void ReleaseEngineLock();
// True while some thread holds the lock (for diagnostics and tests).
bool EngineLockHeld();

class EngineLockGuard {
public:
    EngineLockGuard() { TakeEngineLock(); }
    ~EngineLockGuard() { ReleaseEngineLock(); }
    EngineLockGuard(const EngineLockGuard&) = delete;
    EngineLockGuard& operator=(const EngineLockGuard&) = delete;
};

}  // namespace zorva::engine
