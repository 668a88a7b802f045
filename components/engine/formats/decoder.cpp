// components/engine/formats/decoder.cpp
// The copy and inflate decoders, and the choice of decoder by encoding.
#include "components/engine/formats/decoder.h"

#include "components/engine/formats/gzip.h"
#include "components/engine/formats/inflate.h"
#include "components/engine/formats/mail_decoders.h"

namespace zeng {

namespace {

// Hands out the bytes [start, end) of the source unchanged. Its problem field is what
// Decoder::problem points at.
struct CopyDecoder {
    ByteSource source;
    uint64_t start;
    uint64_t end;
    uint64_t position;
    int32_t problem;
};

int32_t CopyRead(void* self, uint8_t* out, uint32_t capacity)
{
    auto* d = static_cast<CopyDecoder*>(self);
    if (d->position >= d->end)
        return 0;
    uint64_t left = d->end - d->position;
    // Asks for the smaller of what is left and the capacity. For example, 10 bytes left with a
    // capacity of 4096 reads 10 bytes.
    uint32_t want = left < capacity ? static_cast<uint32_t>(left) : capacity;
    int32_t got = d->source.readAt(d->source.context, d->position, out, want);
    if (got < 0) {
        d->problem = result::kResReadError;
        return -1;
    }
    // A short source ends the member early: shrinking end to the current position makes every
    // later read answer 0 instead of reading again.
    if (got == 0)
        d->end = d->position;  // the source is shorter than the member
    d->position += static_cast<uint32_t>(got);
    return got;
}

void CopyRewind(void* self)
{
    auto* d = static_cast<CopyDecoder*>(self);
    d->position = d->start;
}

void CopyDestroy(const Allocator& allocator, void* self)
{
    allocator.release(allocator.context, self);
}

// Wraps an Inflater. A failure is turned into a read error when the inflater could not read its
// source, and into an unpack error for anything else.
struct InflateDecoder {
    Inflater* inflater;
    int32_t problem;
};

int32_t InflateDecoderRead(void* self, uint8_t* out, uint32_t capacity)
{
    auto* d = static_cast<InflateDecoder*>(self);
    int32_t got = InflateRead(d->inflater, out, capacity);
    if (got < 0)
        d->problem = InflaterError(d->inflater) == kInflateReadError ? result::kResReadError : result::kResUnpackError;
    return got;
}

void InflateDecoderRewind(void* self)
{
    RewindInflater(static_cast<InflateDecoder*>(self)->inflater);
}

// The inflater is destroyed before the wrapper that holds its pointer is released.
void InflateDecoderDestroy(const Allocator& allocator, void* self)
{
    DestroyInflater(allocator, static_cast<InflateDecoder*>(self)->inflater);
    allocator.release(allocator.context, self);
}

bool CreateCopyDecoder(const Allocator& allocator, const ByteSource& source, const MemberInfo& info, Decoder* decoder)
{
    auto* d = static_cast<CopyDecoder*>(allocator.allocate(allocator.context, sizeof(CopyDecoder)));
    if (d == nullptr)
        return false;
    d->source = source;
    d->start = info.dataOffset;
    uint64_t end = info.dataOffset + info.dataLength;
    // A sum that wraps past 2^64, or an end beyond the source, is cut to the source size. With
    // dataOffset 100 and a dataLength that wraps the sum to 49, 49 < 100, so end becomes
    // source.size.
    d->end = (end < info.dataOffset || end > source.size) ? source.size : end;
    d->position = d->start;
    *decoder = Decoder{CopyRead, CopyRewind, CopyDestroy, d, &d->problem};
    return true;
}

bool CreateInflateDecoder(const Allocator& allocator, const ByteSource& source, const MemberInfo& info, Decoder* decoder)
{
    auto* d = static_cast<InflateDecoder*>(allocator.allocate(allocator.context, sizeof(InflateDecoder)));
    if (d == nullptr)
        return false;
    d->inflater = CreateInflater(allocator, source, info.dataOffset, info.dataLength);
    // When the inflater cannot be created, the wrapper is released so the failure leaves nothing
    // allocated.
    if (d->inflater == nullptr) {
        allocator.release(allocator.context, d);
        return false;
    }
    *decoder = Decoder{InflateDecoderRead, InflateDecoderRewind, InflateDecoderDestroy, d, &d->problem};
    return true;
}

}  // namespace

bool CreateDecoder(const Allocator& allocator, const ByteSource& source, const MemberInfo& info, Decoder* decoder)
{
    switch (info.encoding) {
    case MemberEncoding::kPlain:
        return CreateCopyDecoder(allocator, source, info, decoder);
    case MemberEncoding::kDeflate:
        return CreateInflateDecoder(allocator, source, info, decoder);
    case MemberEncoding::kGzip:
        return CreateGzipDecoder(allocator, source, info.dataOffset, info.dataLength, decoder);
    case MemberEncoding::kBase64:
        return CreateBase64Decoder(allocator, source, info.dataOffset, info.dataLength, decoder);
    case MemberEncoding::kQuotedPrintable:
        return CreateQuotedPrintableDecoder(allocator, source, info.dataOffset, info.dataLength, decoder);
    case MemberEncoding::kUuencode:
        return CreateUuDecoder(allocator, source, info.dataOffset, info.dataLength, decoder);
    }
    // An encoding value outside the switch also answers false, the same as running out of memory.
    return false;
}

void DestroyDecoder(const Allocator& allocator, Decoder* decoder)
{
    if (decoder->self != nullptr)
        decoder->destroy(allocator, decoder->self);
    // Nulling self makes a second DestroyDecoder call do nothing.
    decoder->self = nullptr;
}

}  // namespace zeng
