// components/engine/anchor_index.h
// The multi-pattern search over the anchors (the fixed byte runs of 2 to 8
// bytes that floating patterns are found by), in one pass over the data.
//
// An Aho-Corasick automaton was the first design; on this kind of machine its
// chain of dependent table loads (one per byte, into rows that do not fit the
// first-level cache) capped it near 70 MB/s with 1,000 signatures. This index
// instead tests every position independently against a bitmap of the anchors'
// first two bytes (65,536 bits = 8 KiB, cache resident), so the CPU overlaps
// the work of neighbouring positions; only at the few positions whose byte
// pair starts some anchor (about count/65,536 of random data) are the anchors
// with that pair compared, found through a small hash table of the pairs
// (cache resident too) into the pair-sorted keys.
//
// When every anchor is at least 4 bytes long (m bytes), not every position
// needs the test: an anchor starting anywhere in a block of m - 1 positions
// covers the byte pair at the block's last position, at one of its first
// m - 1 offsets. A second bitmap holds every pair at those offsets of every
// anchor, so one test per block rules most blocks out, and only the blocks
// it lets through get the per-position test. On random data with 1,000
// anchors of 8 bytes this is about four times less work per byte.
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"

namespace zeng {

struct AnchorKey {
    const uint8_t* bytes;
    uint32_t length;  // kMinAnchorLength .. kMaxAnchorLength
    uint32_t id;      // handed back on a hit
};

struct IndexedKey {
    uint64_t value;   // the key's bytes, little-endian, zero-padded
    uint64_t mask;    // ones over its length
    uint32_t length;
    uint32_t id;
    uint16_t pair;    // first two bytes, as the bitmap indexes them
};

struct PairSlot {
    uint16_t pair;
    uint16_t used;
    uint32_t firstKey;  // the pair's keys are keys[firstKey ..] while their pair matches
};

struct AnchorIndex {
    uint32_t* pairBitmap;  // 65,536 bits
    IndexedKey* keys;      // sorted by pair
    uint32_t keyCount;
    PairSlot* slots;       // open addressing, a power of two at least twice the pairs
    uint32_t slotMask;
    uint32_t stride;       // positions per block (shortest anchor - 1), or 1: no blocks
    uint32_t* coverBitmap; // pairs at offsets 0 .. stride - 1 of every anchor; null when stride is 1
};

// Builds the index over `keys`; false when memory runs out (nothing is kept).
bool BuildAnchorIndex(const AnchorKey* keys, uint32_t count, const Allocator& allocator, AnchorIndex* index);
void ReleaseAnchorIndex(AnchorIndex* index, const Allocator& allocator);

// Called for an anchor found at data[at, at + length); returning true stops.
using AnchorHitFunction = bool (*)(void* context, uint32_t at, uint32_t length, uint32_t id);

// Looks for anchors starting at data[from, to); an anchor may extend past `to`
// up to `dataLength`. Returns true when a hit function asked to stop.
bool FindAnchors(const AnchorIndex& index, const uint8_t* data, uint32_t dataLength, uint32_t from, uint32_t to,
                 AnchorHitFunction onHit, void* context);

}  // namespace zeng
