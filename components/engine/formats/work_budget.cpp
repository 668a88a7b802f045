// components/engine/formats/work_budget.cpp
#include "components/engine/formats/work_budget.h"

#include "components/engine/formats/container_limits.h"
#include "core/engine/engine_api.h"

namespace zeng {

// Resets every counter and flag. It must be called before ChargeDecoded, which reads all of these
// fields.
void StartBudget(WorkBudget* budget, uint64_t decodedLimit, int32_t (*progressTick)())
{
    budget->decodedBytes = 0;
    budget->decodedLimit = decodedLimit;
    budget->memberLimit = limits::kMaxMemberBytes;
    budget->sinceTick = 0;
    budget->exhausted = false;
    budget->stopped = false;
    budget->progressTick = progressTick;
}

// Both flags stick: once either is set, every later call returns false without charging.
bool ChargeDecoded(WorkBudget* budget, uint32_t count)
{
    if (budget->exhausted || budget->stopped)
        return false;
    budget->decodedBytes += count;
    if (budget->decodedBytes > budget->decodedLimit) {
        budget->exhausted = true;
        return false;
    }
    budget->sinceTick += count;
    // The tick runs once per kProgressTickBytes charged. The counter is reset before the callback
    // runs.
    if (budget->sinceTick >= limits::kProgressTickBytes) {
        budget->sinceTick = 0;
        if (budget->progressTick != nullptr && budget->progressTick() != 0) {
            budget->stopped = true;
            return false;
        }
    }
    return true;
}

// When both flags are set, exhaustion is reported rather than a stop.
int32_t BudgetResultBits(const WorkBudget* budget)
{
    if (budget->exhausted)
        return zorva::engine::kResNoMemory;
    if (budget->stopped)
        return zorva::engine::kResReadError;
    return 0;
}

}  // namespace zeng
