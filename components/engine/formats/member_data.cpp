// components/engine/formats/member_data.cpp
#include "components/engine/formats/member_data.h"

#include "components/engine/checksums.h"
#include "components/engine/formats/container_limits.h"

namespace zeng {

namespace {

constexpr uint32_t kScratchBytes = 16 * 1024;
constexpr uint32_t kFirstBufferBytes = 64 * 1024;
constexpr uint32_t kDecodeStepBytes = 64 * 1024;

uint32_t Smaller(uint64_t a, uint32_t b)
{
    return a < b ? static_cast<uint32_t>(a) : b;
}

void TrackCrc(MemberData* d, uint64_t offset, const uint8_t* bytes, uint32_t count)
{
    if (!d->checkCrc || count == 0)
        return;
    if (offset <= d->crcNext && offset + count > d->crcNext) {
        uint32_t skip = static_cast<uint32_t>(d->crcNext - offset);
        d->crc = Crc32Update(d->crc, bytes + skip, count - skip);
        d->crcNext = offset + count;
    }
}

// One step of the decoder, charged to the budget: bytes produced, 0 at the
// end, -1 when decoding failed or the budget ended it (problems record why).
int32_t DecodeStep(MemberData* d, uint8_t* out, uint32_t capacity)
{
    // Small steps keep the budget's overshoot and the time between progress
    // ticks short.
    if (capacity > kDecodeStepBytes)
        capacity = kDecodeStepBytes;
    int32_t got = d->decoder.read(d->decoder.self, out, capacity);
    if (got < 0) {
        d->problems |= *d->decoder.problem;
        return -1;
    }
    if (got == 0) {
        d->streamEnded = true;
        return 0;
    }
    if (!ChargeDecoded(d->budget, static_cast<uint32_t>(got))) {
        d->problems |= BudgetResultBits(d->budget);
        return -1;
    }
    return got;
}

int32_t ReadEmpty(void*, uint64_t, void*, uint32_t)
{
    return 0;
}

int32_t ReadRange(void* context, uint64_t offset, void* buffer, uint32_t count)
{
    auto* d = static_cast<MemberData*>(context);
    if (offset >= d->source.size)
        return 0;
    count = Smaller(d->source.size - offset, count);
    int32_t got = d->raw.readAt(d->raw.context, d->rangeOffset + offset, buffer, count);
    if (got < 0) {
        d->problems |= result::kResReadError;
        return -1;
    }
    TrackCrc(d, offset, static_cast<uint8_t*>(buffer), static_cast<uint32_t>(got));
    return got;
}

int32_t ReadBuffer(void* context, uint64_t offset, void* buffer, uint32_t count)
{
    auto* d = static_cast<MemberData*>(context);
    if (offset >= d->source.size)
        return 0;
    count = Smaller(d->source.size - offset, count);
    __builtin_memcpy(buffer, d->buffer + offset, count);
    return static_cast<int32_t>(count);
}

int32_t ReadStream(void* context, uint64_t offset, void* buffer, uint32_t count)
{
    auto* d = static_cast<MemberData*>(context);
    if (offset >= d->source.size)
        return 0;
    count = Smaller(d->source.size - offset, count);
    if (count > 0x7FFFFFFFu)
        count = 0x7FFFFFFFu;
    if (offset < d->streamPosition) {
        d->decoder.rewind(d->decoder.self);
        d->streamPosition = 0;
        d->streamEnded = false;
    }
    while (d->streamPosition < offset) {
        int32_t got = DecodeStep(d, d->scratch, Smaller(offset - d->streamPosition, kScratchBytes));
        if (got <= 0) {
            if (got == 0)
                d->problems |= result::kResCrcError;  // shorter than recorded
            return got;
        }
        d->streamPosition += static_cast<uint32_t>(got);
    }
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t produced = 0;
    while (produced < count) {
        int32_t got = DecodeStep(d, out + produced, count - produced);
        if (got < 0) {
            if (produced == 0)
                return -1;
            break;
        }
        if (got == 0) {
            d->problems |= result::kResCrcError;
            break;
        }
        produced += static_cast<uint32_t>(got);
        d->streamPosition += static_cast<uint32_t>(got);
    }
    TrackCrc(d, offset, out, produced);
    return static_cast<int32_t>(produced);
}

// Decodes up to `limit` bytes into a buffer of exactly that size.
void DecodeIntoBuffer(MemberData* d, const MemberInfo& info, uint64_t limit)
{
    const Allocator& allocator = *d->allocator;
    uint32_t capacity = static_cast<uint32_t>(limit);
    if (capacity != 0) {
        d->buffer = static_cast<uint8_t*>(allocator.allocate(allocator.context, capacity));
        if (d->buffer == nullptr) {
            d->problems |= result::kResNoMemory;
            return;
        }
    }
    uint32_t filled = 0;
    bool failed = false;
    while (filled < capacity) {
        int32_t got = DecodeStep(d, d->buffer + filled, capacity - filled);
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        filled += static_cast<uint32_t>(got);
    }
    if (!failed && filled == capacity && !d->streamEnded) {
        // Data beyond the recorded size means the record is wrong.
        if (DecodeStep(d, d->scratch, 1) > 0 && capacity == info.size)
            d->problems |= result::kResCrcError;
    }
    if (!failed && filled < capacity)
        d->problems |= result::kResCrcError;
    if (!failed && info.hasCrc && filled == info.size &&
        Crc32Update(0, d->buffer, filled) != info.crc)
        d->problems |= result::kResCrcError;
    d->source = ByteSource{ReadBuffer, filled, d};
    d->mode = MemberData::Mode::kBuffer;
}

// For data of unknown length: keeps it in memory when it is small enough,
// otherwise measures it and streams it.
void DecodeUnknownLength(MemberData* d)
{
    const Allocator& allocator = *d->allocator;
    uint32_t capacity = 0;
    uint32_t filled = 0;
    bool failed = false;
    while (!d->streamEnded && !failed) {
        if (filled == capacity) {
            if (capacity == limits::kMemberBufferBytes)
                break;
            uint32_t grown = capacity == 0 ? kFirstBufferBytes : capacity * 2;
            if (grown > limits::kMemberBufferBytes)
                grown = limits::kMemberBufferBytes;
            auto* bigger = static_cast<uint8_t*>(allocator.allocate(allocator.context, grown));
            if (bigger == nullptr) {
                d->problems |= result::kResNoMemory;
                failed = true;
                break;
            }
            if (filled != 0)
                __builtin_memcpy(bigger, d->buffer, filled);
            if (d->buffer != nullptr)
                allocator.release(allocator.context, d->buffer);
            d->buffer = bigger;
            capacity = grown;
        }
        int32_t got = DecodeStep(d, d->buffer + filled, capacity - filled);
        if (got < 0)
            failed = true;
        else
            filled += static_cast<uint32_t>(got);
    }
    if (d->streamEnded || failed) {
        d->source = ByteSource{ReadBuffer, filled, d};
        d->mode = MemberData::Mode::kBuffer;
        return;
    }
    // Too large to keep: count the rest, then read it again on demand.
    allocator.release(allocator.context, d->buffer);
    d->buffer = nullptr;
    uint64_t length = filled;
    while (length < limits::kMaxMemberBytes) {
        int32_t got = DecodeStep(d, d->scratch, Smaller(limits::kMaxMemberBytes - length, kScratchBytes));
        if (got <= 0)
            break;
        length += static_cast<uint32_t>(got);
    }
    if (length == limits::kMaxMemberBytes && !d->streamEnded)
        d->problems |= result::kResNoMemory;
    d->decoder.rewind(d->decoder.self);
    d->streamPosition = 0;
    d->streamEnded = false;
    d->source = ByteSource{ReadStream, length, d};
    d->mode = MemberData::Mode::kStream;
}

void OpenPlain(MemberData* d, const MemberInfo& info)
{
    uint64_t available = 0;
    if (info.dataOffset < d->raw.size) {
        uint64_t room = d->raw.size - info.dataOffset;
        available = info.dataLength < room ? info.dataLength : room;
    }
    if (available < info.dataLength)
        d->problems |= result::kResUnpackError;  // cut off
    if (info.sizeKnown && info.size != info.dataLength)
        d->problems |= result::kResBadArchiveHeader;
    if (available > limits::kMaxMemberBytes) {
        available = limits::kMaxMemberBytes;
        d->problems |= result::kResNoMemory;
    }
    d->rangeOffset = info.dataOffset;
    d->checkCrc = info.hasCrc && available == info.dataLength;
    d->expectedCrc = info.crc;
    d->source = ByteSource{ReadRange, available, d};
    d->mode = MemberData::Mode::kRange;
}

}  // namespace

int32_t OpenMemberData(const Allocator& allocator, WorkBudget* budget, const ByteSource& raw, const MemberInfo& info,
                       MemberData* d)
{
    __builtin_memset(d, 0, sizeof(*d));
    d->allocator = &allocator;
    d->budget = budget;
    d->raw = raw;
    d->problems = info.problems;
    d->source = ByteSource{ReadEmpty, 0, d};
    d->mode = MemberData::Mode::kEmpty;
    if (info.skipData)
        return d->problems;
    d->scratch = static_cast<uint8_t*>(allocator.allocate(allocator.context, kScratchBytes));
    if (d->scratch == nullptr) {
        d->problems |= result::kResNoMemory;
        return d->problems;
    }
    if (info.encoding == MemberEncoding::kPlain) {
        OpenPlain(d, info);
        return d->problems;
    }
    uint64_t encoded = info.dataLength == 0 ? 1 : info.dataLength;
    if (info.sizeKnown && info.size > limits::kExpansionFloorBytes && encoded < (1ull << 48) &&
        info.size > encoded * limits::kMaxExpansionRatio) {
        d->problems |= result::kResNoMemory;  // claims a bomb's expansion: not decoded
        return d->problems;
    }
    if (!CreateDecoder(allocator, raw, info, &d->decoder)) {
        d->decoder.self = nullptr;
        d->problems |= result::kResNoMemory;
        return d->problems;
    }
    if (!info.sizeKnown) {
        DecodeUnknownLength(d);
        return d->problems;
    }
    uint64_t length = info.size;
    if (length > limits::kMaxMemberBytes) {
        length = limits::kMaxMemberBytes;
        d->problems |= result::kResNoMemory;
    }
    if (length <= limits::kMemberBufferBytes) {
        DecodeIntoBuffer(d, info, length);
        return d->problems;
    }
    d->checkLength = length == info.size;
    d->checkCrc = info.hasCrc && length == info.size;
    d->expectedCrc = info.crc;
    d->source = ByteSource{ReadStream, length, d};
    d->mode = MemberData::Mode::kStream;
    return d->problems;
}

int32_t FinishMemberData(MemberData* d)
{
    if (d->mode != MemberData::Mode::kRange && d->mode != MemberData::Mode::kStream)
        return d->problems;
    constexpr int32_t kStopBits = result::kResNoMemory | result::kResReadError | result::kResUnpackError;
    if (d->checkCrc) {
        while (d->crcNext < d->source.size && (d->problems & kStopBits) == 0) {
            uint64_t at = d->crcNext;
            if (d->source.readAt(d, at, d->scratch, Smaller(d->source.size - at, kScratchBytes)) <= 0 ||
                d->crcNext == at)
                break;
        }
    }
    if (d->mode == MemberData::Mode::kStream && d->checkLength && (d->problems & kStopBits) == 0) {
        if (d->streamPosition != d->source.size) {
            d->decoder.rewind(d->decoder.self);
            d->streamPosition = 0;
            d->streamEnded = false;
            while (d->streamPosition < d->source.size) {
                int32_t got = DecodeStep(d, d->scratch, Smaller(d->source.size - d->streamPosition, kScratchBytes));
                if (got <= 0)
                    break;
                d->streamPosition += static_cast<uint32_t>(got);
            }
        }
        if (d->streamPosition == d->source.size && !d->streamEnded && DecodeStep(d, d->scratch, 1) > 0)
            d->problems |= result::kResCrcError;  // longer than recorded
    }
    if (d->checkCrc && d->crcNext == d->source.size && d->crc != d->expectedCrc)
        d->problems |= result::kResCrcError;
    return d->problems;
}

bool MemberDataIsRandomAccess(const MemberData& data)
{
    return data.mode != MemberData::Mode::kStream;
}

void CloseMemberData(MemberData* d)
{
    if (d->allocator == nullptr)
        return;
    const Allocator& allocator = *d->allocator;
    DestroyDecoder(allocator, &d->decoder);
    if (d->buffer != nullptr)
        allocator.release(allocator.context, d->buffer);
    if (d->scratch != nullptr)
        allocator.release(allocator.context, d->scratch);
    d->buffer = nullptr;
    d->scratch = nullptr;
    d->source = ByteSource{ReadEmpty, 0, d};
    d->mode = MemberData::Mode::kEmpty;
}

}  // namespace zeng
