// components/engine/anchor_index.cpp
#include "components/engine/anchor_index.h"

#include "components/engine/byte_util.h"
#include "components/engine/engine_limits.h"

namespace zeng {

namespace {

// 65,536 bits in 32-bit words gives 2,048 words, so each bitmap takes 8 KiB.
constexpr uint32_t kBitmapWords = 65536 / 32;

// The id breaks ties between equal pairs, so the heap sort, which is not stable, still leaves each
// pair's keys in id order.
bool PairBefore(const IndexedKey& a, const IndexedKey& b)
{
    return a.pair < b.pair || (a.pair == b.pair && a.id < b.id);
}

// Heap sort: no recursion, no extra memory.
void SortByPair(IndexedKey* keys, uint32_t count)
{
    // Sifts the root down through a max-heap confined to [0, end), always moving toward the larger
    // child.
    auto siftDown = [keys](uint32_t root, uint32_t end) {
        while (2 * root + 1 < end) {
            uint32_t child = 2 * root + 1;
            if (child + 1 < end && PairBefore(keys[child], keys[child + 1]))
                ++child;
            if (!PairBefore(keys[root], keys[child]))
                return;
            const IndexedKey swap = keys[root];
            keys[root] = keys[child];
            keys[child] = swap;
            root = child;
        }
    };
    // Builds the heap from the last parent, count / 2 - 1, down to 0; the post-decrement test runs
    // no iteration when count is 0 or 1.
    for (uint32_t start = count / 2; start-- > 0;)
        siftDown(start, count);
    // Swaps the largest key to the end and shrinks the heap, so the keys end up in ascending
    // order.
    for (uint32_t end = count; end > 1; --end) {
        const IndexedKey swap = keys[0];
        keys[0] = keys[end - 1];
        keys[end - 1] = swap;
        siftDown(0, end - 1);
    }
}

// Little-endian with zero padding: the bytes 41 42 with length 2 give 0x4241.
uint64_t LoadUpTo8(const uint8_t* bytes, uint32_t length)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < length && i < 8; ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

uint32_t SlotOf(uint16_t pair, uint32_t mask)
{
    // A multiplicative hash: pair 1 gives 40503 >> 4 = 2531, and 2531 & 15 = 3 in a 16-slot table.
    return (static_cast<uint32_t>(pair) * 40503u >> 4) & mask;
}

// Compares the keys of `pair` (known to have some) with the data at `at`.
bool CheckCandidates(const AnchorIndex& index, const uint8_t* data, uint32_t dataLength, uint32_t at, uint16_t pair,
                     AnchorHitFunction onHit, void* context)
{
    uint32_t slot = SlotOf(pair, index.slotMask);
    // Probing stops only at this pair's slot, not at an empty one; it ends because callers pass
    // only pairs whose pairBitmap bit is set, and each such pair was given a slot.
    while (index.slots[slot].pair != pair || index.slots[slot].used == 0)
        slot = (slot + 1) & index.slotMask;
    // FindAnchors never tests a start past dataLength - 2, so at least two bytes are available
    // here.
    const uint32_t available = dataLength - at;
    const uint64_t window = available >= 8 ? LoadLe64(data + at) : LoadUpTo8(data + at, available);
    for (uint32_t k = index.slots[slot].firstKey; k < index.keyCount && index.keys[k].pair == pair; ++k) {
        const IndexedKey& key = index.keys[k];
        // A key longer than the bytes left is skipped, so the zero padding of a short window never
        // produces a match.
        if (key.length <= available && (window & key.mask) == key.value && onHit(context, at, key.length, key.id))
            return true;
    }
    return false;
}

}  // namespace

bool BuildAnchorIndex(const AnchorKey* keys, uint32_t count, const Allocator& allocator, AnchorIndex* index)
{
    // Keeps count times sizeof(IndexedKey) within 31 bits, so the 32-bit size computed below
    // cannot overflow.
    if (count > 0x7FFFFFFFu / sizeof(IndexedKey))
        return false;
    // Starts with every pointer null, so a release after a failed allocation frees only what was
    // actually obtained.
    AnchorIndex built{};
    built.pairBitmap = static_cast<uint32_t*>(allocator.allocate(allocator.context, kBitmapWords * 4));
    built.keys = static_cast<IndexedKey*>(
        allocator.allocate(allocator.context, (count == 0 ? 1 : count) * static_cast<uint32_t>(sizeof(IndexedKey))));
    if (built.pairBitmap == nullptr || built.keys == nullptr) {
        ReleaseAnchorIndex(&built, allocator);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        IndexedKey& key = built.keys[i];
        key.length = keys[i].length;
        key.id = keys[i].id;
        key.value = LoadUpTo8(keys[i].bytes, keys[i].length);
        // Length 3 gives 0xFFFFFF; length 8 takes all ones, because shifting by 64 is undefined.
        key.mask = keys[i].length >= 8 ? ~0ull : (1ull << (8 * keys[i].length)) - 1;
        key.pair = LoadLe16(keys[i].bytes);
        built.pairBitmap[key.pair >> 5] |= 1u << (key.pair & 31);
    }
    built.keyCount = count;
    // The sort runs after the keys are filled, so the firstKey values set below index into the
    // sorted order.
    SortByPair(built.keys, count);

    uint32_t shortest = kMaxAnchorLength;
    for (uint32_t i = 0; i < count; ++i)
        shortest = keys[i].length < shortest ? keys[i].length : shortest;
    built.stride = 1;
    // Blocks are used only when the shortest anchor has at least 4 bytes (stride at least 3). The
    // pair at offset stride - 1 then ends at offset stride, which is shortest - 1 and still inside
    // every key.
    if (count > 0 && shortest >= 4) {
        built.coverBitmap = static_cast<uint32_t*>(allocator.allocate(allocator.context, kBitmapWords * 4));
        if (built.coverBitmap == nullptr) {
            ReleaseAnchorIndex(&built, allocator);
            return false;
        }
        built.stride = shortest - 1;
        for (uint32_t i = 0; i < count; ++i) {
            for (uint32_t offset = 0; offset < built.stride; ++offset) {
                const uint16_t pair = LoadLe16(keys[i].bytes + offset);
                built.coverBitmap[pair >> 5] |= 1u << (pair & 31);
            }
        }
    }

    // The table is sized by keys, which number at least as many as distinct pairs: 20 keys give
    // 16, 32, and then 64 slots, since 64 is the first size not below 40.
    uint32_t slots = 16;
    while (slots < 2 * count)
        slots *= 2;
    built.slots = static_cast<PairSlot*>(allocator.allocate(allocator.context, slots * static_cast<uint32_t>(sizeof(PairSlot))));
    if (built.slots == nullptr) {
        ReleaseAnchorIndex(&built, allocator);
        return false;
    }
    built.slotMask = slots - 1;
    for (uint32_t k = 0; k < count; ++k) {
        // After sorting, keys with the same pair are adjacent, so only each pair's first key gets
        // a slot.
        if (k > 0 && built.keys[k].pair == built.keys[k - 1].pair)
            continue;
        uint32_t slot = SlotOf(built.keys[k].pair, built.slotMask);
        while (built.slots[slot].used != 0)
            slot = (slot + 1) & built.slotMask;
        built.slots[slot].pair = built.keys[k].pair;
        built.slots[slot].used = 1;
        built.slots[slot].firstKey = k;
    }
    *index = built;
    return true;
}

void ReleaseAnchorIndex(AnchorIndex* index, const Allocator& allocator)
{
    // Frees each array that was obtained and then zeroes the index, so a second release frees
    // nothing.
    if (index->pairBitmap != nullptr)
        allocator.release(allocator.context, index->pairBitmap);
    if (index->keys != nullptr)
        allocator.release(allocator.context, index->keys);
    if (index->slots != nullptr)
        allocator.release(allocator.context, index->slots);
    if (index->coverBitmap != nullptr)
        allocator.release(allocator.context, index->coverBitmap);
    *index = AnchorIndex{};
}

bool FindAnchors(const AnchorIndex& index, const uint8_t* data, uint32_t dataLength, uint32_t from, uint32_t to,
                 AnchorHitFunction onHit, void* context)
{
    if (index.keyCount == 0)
        return false;
    // Every anchor has two bytes at least: a start needs its successor.
    const uint32_t lastStart = dataLength == 0 ? 0 : dataLength - 1;
    // Each start needs a following byte; when dataLength is 0, `to` becomes 0 and no position is
    // tested.
    if (to > lastStart)
        to = lastStart;
    const uint32_t* bitmap = index.pairBitmap;
    uint32_t at = from;
    if (index.stride > 1) {
        // Blocks [at, at + stride): the pair at the block's last position
        // (which must lie inside the data) decides whether the block is tested.
        const uint32_t stride = index.stride;
        const uint32_t* cover = index.coverBitmap;
        // Keeping at + stride below dataLength means the probe's two bytes, at at + stride - 1 and
        // at + stride, both lie inside the data.
        for (; at < to && at + stride < dataLength; at += stride) {
            uint16_t probe;
            // A native-order load; it matches the pairs stored with LoadLe16 only on little-endian
            // machines.
            __builtin_memcpy(&probe, data + at + stride - 1, 2);
            // An anchor starting at p in the block contains the probe pair at offset at + stride -
            // 1 - p, which lies in 0 to stride - 1. With stride 7 and a block at 100, an anchor at
            // 103 holds the pair at 106 at offset 3; when the pair is not in the cover bitmap, no
            // anchor can start anywhere in the block.
            if ((cover[probe >> 5] & (1u << (probe & 31))) == 0)
                continue;
            const uint32_t blockEnd = at + stride < to ? at + stride : to;
            for (uint32_t p = at; p < blockEnd; ++p) {
                const uint16_t pair = LoadLe16(data + p);
                if ((bitmap[pair >> 5] & (1u << (pair & 31))) != 0 &&
                    CheckCandidates(index, data, dataLength, p, pair, onHit, context))
                    return true;
            }
        }
        // The last step of the block loop can overshoot `to`; clamping it leaves at no larger than
        // `to` for the loops that follow.
        if (at > to)
            at = to;
    }
    // Eight positions per step, each pair an unaligned 16-bit load: the loads
    // are independent, so the CPU overlaps them. (Extracting the pairs from
    // one 64-bit word by shifts was as fast on x86-64 but less than half as
    // fast on i386, where the DLL runs.) Little-endian machines only.
    for (; at + 9 <= to + 1 && at + 9 <= dataLength; at += 8) {
        uint32_t candidates = 0;
        for (uint32_t i = 0; i < 8; ++i) {
            uint16_t pair;
            __builtin_memcpy(&pair, data + at + i, 2);
            // Bit i is set when the pair at at + i begins some anchor.
            candidates |= ((bitmap[pair >> 5] >> (pair & 31)) & 1u) << i;
        }
        while (candidates != 0) {
            // The lowest set bit is taken first, so candidates are checked in ascending position
            // order and the first hit reported is the earliest one.
            const uint32_t i = static_cast<uint32_t>(__builtin_ctz(candidates));
            candidates &= candidates - 1;
            if (CheckCandidates(index, data, dataLength, at + i, LoadLe16(data + at + i), onHit, context))
                return true;
        }
    }
    // Tests one position at a time whatever the earlier loops left before `to`.
    for (; at < to; ++at) {
        const uint16_t pair = LoadLe16(data + at);
        if ((bitmap[pair >> 5] & (1u << (pair & 31))) == 0)
            continue;
        if (CheckCandidates(index, data, dataLength, at, pair, onHit, context))
            return true;
    }
    return false;
}

}  // namespace zeng
