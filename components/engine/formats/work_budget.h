// components/engine/formats/work_budget.h
// The decoding work allowed for one top-level object. Every level of nested
// containers charges the same budget, so a bomb made of many small layers is
// bounded as surely as one made of a single huge member.
#pragma once

#include <stdint.h>

namespace zeng {

struct WorkBudget {
    uint64_t decodedBytes;
    uint64_t decodedLimit;
    uint64_t memberLimit;  // bytes one member may produce; kMaxMemberBytes unless lowered
    uint32_t sinceTick;
    bool exhausted;  // the limit was reached
    bool stopped;    // the progress tick asked to stop
    // Progress tick of the scan job (service entry 36): non-zero = stop. May be null.
    int32_t (*progressTick)();
};

// Starts a budget of `decodedLimit` bytes with kMaxMemberBytes per member.
void StartBudget(WorkBudget* budget, uint64_t decodedLimit, int32_t (*progressTick)());

// Charges `count` decoded bytes. False once the limit is reached or the user
// asked to stop; the work must then end.
bool ChargeDecoded(WorkBudget* budget, uint32_t count);

// Result bits for a budget that ended the work: 0x10000 when exhausted, 0x20
// (the data could not be read to the end) when stopped, else 0.
int32_t BudgetResultBits(const WorkBudget* budget);

}  // namespace zeng
