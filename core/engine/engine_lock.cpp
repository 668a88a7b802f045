// core/engine/engine_lock.cpp
#include "core/engine/engine_lock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace zorva::engine {
namespace {

constexpr std::chrono::milliseconds kPollInterval{100};

// Taken with one atomic exchange, so two threads that both see it clear
// cannot both take it.
std::atomic<uint8_t> g_engineLock{0};

}  // namespace

void TakeEngineLock()
{
    while (g_engineLock.exchange(1, std::memory_order_acquire) != 0)
        std::this_thread::sleep_for(kPollInterval);
}

void ReleaseEngineLock() { g_engineLock.store(0, std::memory_order_release); }

bool EngineLockHeld() { return g_engineLock.load(std::memory_order_acquire) != 0; }

}  // namespace zorva::engine
