// components/engine/matcher.h
// All loaded signatures compiled for scanning, and the scan of one object.
//
// One pass over the object: the first bytes are read once and serve the
// anchored patterns (at an offset, at the PE entry point, near the end, read
// apart when they lie elsewhere); then the data streams through a window in
// chunks of kReadChunk bytes. The anchor index looks at each position once; a
// hit on an anchor run is verified against the window, which keeps the longest
// pattern span on both sides of where the search stands (it lags behind the
// data read by that much until the end of the object). Whole-file hashes are
// computed while streaming, only when some hash record has the object's size.
#pragma once

#include <stdint.h>

#include "components/engine/anchor_index.h"
#include "components/engine/engine_internal.h"
#include "components/engine/signature_store.h"

namespace zeng {

struct Matcher {
    AnchorIndex anchors;         // of the floating patterns
    const Signature** floating;  // anchor key id -> signature
    uint32_t floatingCount;
    const Signature** anchored;
    uint32_t anchoredCount;
    const Signature** hashed;    // sorted by size, then hash
    uint32_t hashedCount;
    uint32_t longestSpan;        // of the floating patterns
    bool needsEntryPoint;
};

// Compiles every signature of the store. False when memory runs out (the
// matcher is then empty).
bool BuildMatcher(const SignatureStore& store, const Allocator& allocator, Matcher* matcher);
void ReleaseMatcher(Matcher* matcher, const Allocator& allocator);

// Outcome of FindSignature besides kScanDone.
constexpr int32_t kScanDone = 0;
constexpr int32_t kScanAborted = -1;          // the progress tick asked to stop
constexpr int32_t kScanReadError = 0x20;      // the object could not be read
constexpr int32_t kScanNoMemory = 0x10000;

struct ScanOptions {
    bool heuristic;              // kind 4 (suspicious) signatures take part
    int32_t (*progressTick)();   // called once per chunk; non-zero aborts; may be null
};

// Scans one object. On kScanDone, *found is the detection (null when clean):
// the first signature of a kind other than 4 that matches, else the first
// suspicious one. The scan stops at the first detection of a kind other than 4.
int32_t FindSignature(const Matcher& matcher, const ByteSource& source, const ScanOptions& options,
                      const Allocator& allocator, const Signature** found);

}  // namespace zeng
