// components/engine/pattern.h
// Byte patterns: runs of fixed bytes separated by gaps. A wildcard byte "??"
// is a gap of exactly one byte; "[2-8]" a gap of two to eight bytes. A pattern
// is anchored at an offset (from the start, the PE entry point or the end of
// the object) or may match anywhere; then one run of it, the anchor, is found
// by the anchor index (anchor_index.h) and the rest is verified around each hit.
//
// Verification with variable gaps keeps the set of reachable distances from
// the anchor as a bitset of kMaxPatternSpan bits: a gap widens the set with
// log(gap width) shifted ORs, a run keeps the distances where it matches. A
// check never backtracks and costs O(elements x (span / 32 x log span +
// distances x run length)); a pattern without variable gaps is checked byte by
// byte.
#pragma once

#include <stdint.h>

namespace zeng {

struct PatternElement {
    uint8_t tag;          // vdb::kElementBytes or vdb::kElementGap
    uint16_t length;      // bytes: run length; gap: minimum
    uint16_t maximum;     // gap: maximum
    const uint8_t* bytes; // bytes: the run (inside the database image)
};

struct Pattern {
    const PatternElement* elements;
    uint32_t elementCount;
    uint8_t anchorMode;    // vdb::AnchorMode
    int32_t anchorOffset;
    uint32_t span;         // longest stretch the pattern covers
    // The run the anchor index looks for: bytes [anchorStart, anchorStart +
    // anchorLength) of element anchorElement.
    uint32_t anchorElement;
    uint32_t anchorStart;
    uint32_t anchorLength;
};

// Parses a pattern body of a database record. `elements` has room for
// kMaxPatternElements entries and receives them; the element bytes point into
// `body`, which must outlive the pattern. False when the body is malformed or
// breaks a limit (span, element count, a floating pattern without a run of
// kMinAnchorLength bytes).
bool ParsePattern(const uint8_t* body, uint32_t length, PatternElement* elements, Pattern* pattern);

// Whether the whole pattern matches `data` starting exactly at `start`.
bool MatchPatternAt(const Pattern& pattern, const uint8_t* data, uint32_t dataLength, uint32_t start);

// Whether the pattern matches around an anchor hit: its anchor run lies at
// data[anchorAt, anchorAt + anchorLength). Data outside [0, dataLength) is
// unknown and makes a run that needs it fail.
bool MatchPatternAroundAnchor(const Pattern& pattern, const uint8_t* data, uint32_t dataLength, uint32_t anchorAt);

}  // namespace zeng
