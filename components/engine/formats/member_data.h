// components/engine/formats/member_data.h
// A member's decoded data as a ByteSource that scanners (and nested
// containers) read at any offset. Three ways to get there:
//  - plain members are read straight from the container (no copy);
//  - encoded members up to kMemberBufferBytes are decoded into memory once;
//  - larger encoded members are measured by decoding them, then streamed:
//    decoded front to back as they are read, and decoded again from the
//    start when a reader moves backwards.
// Every decoded byte is charged to the object's WorkBudget. An encoded
// member is decoded until its data really ends (or reaches the member
// limit), never to the size the container records; that size and the
// CRC-32 are then checked against what the data really is.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"
#include "components/engine/formats/decoder.h"
#include "components/engine/formats/member_info.h"
#include "components/engine/formats/work_budget.h"

namespace zeng {

struct MemberData {
    ByteSource source;  // the decoded data; context points at this record
    int32_t problems;   // result bits found so far

    // Internal state.
    enum class Mode : uint8_t { kEmpty, kRange, kBuffer, kStream } mode;
    const Allocator* allocator;
    WorkBudget* budget;
    ByteSource raw;
    uint64_t rangeOffset;
    uint8_t* buffer;
    Decoder decoder;
    uint64_t streamPosition;
    bool streamEnded;
    uint8_t* scratch;
    bool checkCrc;  // a plain member's CRC, checked as the scan reads it
    uint32_t expectedCrc;
    uint32_t crc;
    uint64_t crcNext;  // bytes from the start that the CRC has seen
};

// Prepares the data of one member. Returns the result bits known so far (the
// member's header problems, decoding problems found while buffering, 0x10000
// when a limit or memory ran out); `data` is usable (possibly empty) in every
// case and must be closed with CloseMemberData.
int32_t OpenMemberData(const Allocator& allocator, WorkBudget* budget, const ByteSource& raw, const MemberInfo& info,
                       MemberData* data);

// After the scan: reads what the scan did not, compares CRC and length, and
// returns every problem bit found for the member.
int32_t FinishMemberData(MemberData* data);

// True when reading any offset is cheap (no decoding from the start).
bool MemberDataIsRandomAccess(const MemberData& data);

void CloseMemberData(MemberData* data);

}  // namespace zeng
