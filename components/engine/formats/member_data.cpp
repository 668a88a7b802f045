// components/engine/formats/member_data.cpp
#include "components/engine/formats/member_data.h"

#include "components/engine/checksums.h"
#include "components/engine/formats/container_limits.h"

namespace zeng {

namespace {

// Scratch space for decoded bytes that are skipped, measured, probed or read again for the CRC. It
// is also the largest step of those loops.
constexpr uint32_t kScratchBytes = 16 * 1024;
// First buffer size when the recorded decoded size is unknown or too large to keep. The buffer
// then grows as DecodeAndMeasure needs it.
constexpr uint32_t kFirstBufferBytes = 64 * 1024;
constexpr uint32_t kDecodeStepBytes = 64 * 1024;

// The result fits 32 bits: `a` is only chosen when it is below `b`.
uint32_t Smaller(uint64_t a, uint32_t b)
{
    return a < b ? static_cast<uint32_t>(a) : b;
}

// Extends a plain member's running CRC only with bytes that continue it in order, so a read must
// start at or before crcNext and reach past it. Example: with crcNext at 100, a 50-byte read at 80
// hashes bytes 100..129 and sets crcNext to 130, while a read at 200 is ignored until
// FinishMemberData fills the gap. checkCrc is set only by OpenPlain, so decoded members return at
// once.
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
    // A negative result means the decoder failed, and the bits it reports through `problem` join
    // the member's problems.
    int32_t got = d->decoder.read(d->decoder.self, out, capacity);
    if (got < 0) {
        d->problems |= *d->decoder.problem;
        return -1;
    }
    if (got == 0) {
        // Lets DecodeAndMeasure skip the one-byte probe when the data already ended exactly at the
        // limit.
        d->streamEnded = true;
        return 0;
    }
    // When the budget is exceeded, the bytes just produced are dropped and the caller sees -1 with
    // the budget's bits.
    if (!ChargeDecoded(d->budget, static_cast<uint32_t>(got))) {
        d->problems |= BudgetResultBits(d->budget);
        return -1;
    }
    return got;
}

// Source of skipped, unopened or closed members: every read answers end of data.
int32_t ReadEmpty(void*, uint64_t, void*, uint32_t)
{
    return 0;
}

// Offsets are relative to the member and rangeOffset places them in the container. source.size is
// the part of the range the container holds, possibly cut to the member limit.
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
    // Uses the count actually returned, so a short read advances the CRC only as far as it
    // reached.
    TrackCrc(d, offset, static_cast<uint8_t*>(buffer), static_cast<uint32_t>(got));
    return got;
}

// source.size is the decoded length, which can be less than the allocated buffer.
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
    // Keeps the count within what the int32 result can report.
    if (count > 0x7FFFFFFFu)
        count = 0x7FFFFFFFu;
    // The decoder only moves forward, so a backward read decodes again from offset 0.
    if (offset < d->streamPosition) {
        d->decoder.rewind(d->decoder.self);
        d->streamPosition = 0;
        d->streamEnded = false;
    }
    // Decodes and discards the bytes between the current position and the requested offset, at
    // most kScratchBytes per step.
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
        // After a failure the bytes already produced are still returned, and the failure stays
        // recorded in problems.
        if (got < 0) {
            if (produced == 0)
                return -1;
            break;
        }
        // This pass ended before the length measured at open time, which is counted as a CRC
        // error.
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

// One more decoded byte after `length` bytes means the data goes on past
// the limit; 0 at the end. A failure (the budget, damaged data) counts as
// "goes on": what follows was not examined either way.
bool DataGoesOn(MemberData* d)
{
    // The probed byte goes into scratch and is dropped.
    return DecodeStep(d, d->scratch, 1) != 0;
}

// Decodes the member until its data really ends or reaches the member limit,
// whatever the container recorded: kept in memory when it fits
// kMemberBufferBytes, otherwise measured and then streamed. The recorded
// size and CRC are checked against what the data turned out to be.
void DecodeAndMeasure(MemberData* d, const MemberInfo& info)
{
    const Allocator& allocator = *d->allocator;
    const uint64_t limit = d->budget->memberLimit;
    // keep is how much may be held in memory: the member limit or kMemberBufferBytes, whichever is
    // smaller.
    const uint32_t keep = Smaller(limit, limits::kMemberBufferBytes);
    // An honest recorded size is the whole buffer at once.
    uint32_t capacity = info.sizeKnown && info.size <= keep ? static_cast<uint32_t>(info.size)
                                                            : Smaller(keep, kFirstBufferBytes);
    // A capacity of 0 (a recorded size of 0 or a zero limit) allocates nothing. The loop then goes
    // straight to the limit or growth branch with `buffer` still null.
    if (capacity != 0) {
        d->buffer = static_cast<uint8_t*>(allocator.allocate(allocator.context, capacity));
        if (d->buffer == nullptr) {
            d->problems |= result::kResNoMemory;
            return;
        }
    }
    uint32_t filled = 0;
    uint64_t length = 0;
    uint32_t crc = 0;
    bool failed = false;
    bool cut = false;
    bool spilled = false;
    // Fills the buffer in decoder steps. Once it is full, the next piece is decoded into scratch
    // to learn whether the buffer must grow, spill to streaming, or stop at the limit.
    for (;;) {
        if (filled < capacity) {
            int32_t got = DecodeStep(d, d->buffer + filled, capacity - filled);
            if (got <= 0) {
                failed = got < 0;
                break;
            }
            crc = Crc32Update(crc, d->buffer + filled, static_cast<uint32_t>(got));
            filled += static_cast<uint32_t>(got);
            continue;
        }
        // The buffer is full: only more data makes it grow.
        if (filled == limit) {
            // Exactly `limit` bytes are held, so one more byte means the member is cut at the
            // limit.
            cut = DataGoesOn(d);
            break;
        }
        // Never asks for more than the limit leaves, so filled + got stays at or below the limit.
        int32_t got = DecodeStep(d, d->scratch, Smaller(limit - filled, kScratchBytes));
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        crc = Crc32Update(crc, d->scratch, static_cast<uint32_t>(got));
        uint32_t needed = filled + static_cast<uint32_t>(got);
        // Past `keep` the member is streamed. The bytes so far already count in length and crc, so
        // measuring continues from here.
        if (needed > keep) {
            spilled = true;
            length = needed;
            break;
        }
        // Below 32 KiB the buffer jumps to kFirstBufferBytes, otherwise it doubles; the result is
        // clamped to keep but never below needed. Example: a recorded size of 1000 proves too
        // small and the scratch step adds 16384, so needed is 17384; since 1000 < 32768, grown is
        // 65536 unless keep is smaller.
        uint32_t grown = capacity < kFirstBufferBytes / 2 ? kFirstBufferBytes : capacity * 2;
        if (grown > keep)
            grown = keep;
        if (grown < needed)
            grown = needed;
        // The new buffer is allocated before the old one is released. On failure the old buffer
        // and its filled bytes remain as the buffered source.
        auto* bigger = static_cast<uint8_t*>(allocator.allocate(allocator.context, grown));
        if (bigger == nullptr) {
            d->problems |= result::kResNoMemory;
            failed = true;
            break;
        }
        if (filled != 0)
            __builtin_memcpy(bigger, d->buffer, filled);
        __builtin_memcpy(bigger + filled, d->scratch, static_cast<uint32_t>(got));
        if (d->buffer != nullptr)
            allocator.release(allocator.context, d->buffer);
        d->buffer = bigger;
        capacity = grown;
        filled = needed;
    }
    if (!spilled) {
        length = filled;
        d->source = ByteSource{ReadBuffer, filled, d};
        d->mode = MemberData::Mode::kBuffer;
    } else {
        // Too large to keep: count the rest, then decode it again as it is read.
        allocator.release(allocator.context, d->buffer);
        // Cleared so CloseMemberData does not release it a second time.
        d->buffer = nullptr;
        // Counting continues in scratch up to the limit, and crc keeps running so the whole data
        // is still checked against the record.
        while (length < limit) {
            int32_t got = DecodeStep(d, d->scratch, Smaller(limit - length, kScratchBytes));
            if (got <= 0) {
                failed = got < 0;
                break;
            }
            crc = Crc32Update(crc, d->scratch, static_cast<uint32_t>(got));
            length += static_cast<uint32_t>(got);
        }
        if (length == limit && !failed && !d->streamEnded)
            cut = DataGoesOn(d);
        // The measuring pass used up the decoder, so streaming reads start again at the first
        // decoded byte.
        d->decoder.rewind(d->decoder.self);
        d->streamPosition = 0;
        d->streamEnded = false;
        d->source = ByteSource{ReadStream, length, d};
        d->mode = MemberData::Mode::kStream;
    }
    if (cut)
        d->problems |= result::kResNoMemory;
    if (failed || cut)
        return;  // the data is not whole: nothing to compare
    // Length and CRC-32 are compared only for data decoded to its real end, and any mismatch
    // becomes kResCrcError.
    if ((info.sizeKnown && length != info.size) || (info.hasCrc && crc != info.crc))
        d->problems |= result::kResCrcError;
}

// Plain members are read in place, and what is readable is the part of the recorded range inside
// the container. Example: with a 1000-byte container, dataOffset 900 and dataLength 200, room is
// 100, available is 100, and the member is flagged as cut off.
void OpenPlain(MemberData* d, const MemberInfo& info)
{
    uint64_t available = 0;
    if (info.dataOffset < d->raw.size) {
        uint64_t room = d->raw.size - info.dataOffset;
        available = info.dataLength < room ? info.dataLength : room;
    }
    if (available < info.dataLength)
        d->problems |= result::kResUnpackError;  // cut off
    // Stored bytes are their own decoded data, so a recorded size other than the stored length is
    // a header problem.
    if (info.sizeKnown && info.size != info.dataLength)
        d->problems |= result::kResBadArchiveHeader;
    // Reading stops at the member limit, and the cut is reported as kResNoMemory, as for decoded
    // members.
    if (available > d->budget->memberLimit) {
        available = d->budget->memberLimit;
        d->problems |= result::kResNoMemory;
    }
    d->rangeOffset = info.dataOffset;
    // A CRC over part of the data cannot match, so it is checked only when the whole recorded
    // range is read.
    d->checkCrc = info.hasCrc && available == info.dataLength;
    d->expectedCrc = info.crc;
    d->source = ByteSource{ReadRange, available, d};
    d->mode = MemberData::Mode::kRange;
}

}  // namespace

int32_t OpenMemberData(const Allocator& allocator, WorkBudget* budget, const ByteSource& raw, const MemberInfo& info,
                       MemberData* d)
{
    // Zeroing first leaves every pointer null until it is allocated, and every early return leaves
    // a readable empty source.
    __builtin_memset(d, 0, sizeof(*d));
    d->allocator = &allocator;
    d->budget = budget;
    d->raw = raw;
    d->problems = info.problems;
    d->source = ByteSource{ReadEmpty, 0, d};
    d->mode = MemberData::Mode::kEmpty;
    // Skipped members keep only their header bits and the empty source.
    if (info.skipData)
        return d->problems;
    // Every non-skipped mode uses scratch: plain members for CRC catch-up, decoded members for
    // skipping, measuring and probing.
    d->scratch = static_cast<uint8_t*>(allocator.allocate(allocator.context, kScratchBytes));
    if (d->scratch == nullptr) {
        d->problems |= result::kResNoMemory;
        return d->problems;
    }
    if (info.encoding == MemberEncoding::kPlain) {
        OpenPlain(d, info);
        return d->problems;
    }
    // On failure the member stays empty and the decoder handle is cleared.
    if (!CreateDecoder(allocator, raw, info, &d->decoder)) {
        d->decoder.self = nullptr;
        d->problems |= result::kResNoMemory;
        return d->problems;
    }
    DecodeAndMeasure(d, info);
    return d->problems;
}

int32_t FinishMemberData(MemberData* d)
{
    // Decoded members were checked while they were measured.
    if (d->mode != MemberData::Mode::kRange)
        return d->problems;
    // Any of these bits stops the catch-up reading.
    constexpr int32_t kStopBits = result::kResNoMemory | result::kResReadError | result::kResUnpackError;
    if (d->checkCrc) {
        // Reads each remaining stretch through the source so TrackCrc extends the CRC. It stops on
        // failure, at the end, or when a read leaves crcNext where it was.
        while (d->crcNext < d->source.size && (d->problems & kStopBits) == 0) {
            uint64_t at = d->crcNext;
            if (d->source.readAt(d, at, d->scratch, Smaller(d->source.size - at, kScratchBytes)) <= 0 ||
                d->crcNext == at)
                break;
        }
    }
    // The CRC is judged only when it covered every byte of the range.
    if (d->checkCrc && d->crcNext == d->source.size && d->crc != d->expectedCrc)
        d->problems |= result::kResCrcError;
    return d->problems;
}

bool MemberDataIsRandomAccess(const MemberData& data)
{
    // Range and buffer reads go straight to their bytes, and empty members have none.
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
    // Later reads through the record answer end of data.
    d->source = ByteSource{ReadEmpty, 0, d};
    d->mode = MemberData::Mode::kEmpty;
}

}  // namespace zeng
