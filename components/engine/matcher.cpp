// components/engine/matcher.cpp
#include "components/engine/matcher.h"

#include "components/engine/byte_util.h"
#include "components/engine/checksums.h"
#include "components/engine/engine_limits.h"
#include "components/engine/pe_entry.h"
#include "components/engine/vdb_format.h"

namespace zeng {

namespace {

// Builds a matcher from loaded signature databases and scans one object against it. Signatures are
// split into three groups: floating patterns that may occur anywhere, patterns anchored to the
// start, the end or the entry point, and whole-object hashes sorted by size, then hash.
// FindSignature reads the object's head into a fixed window and checks the anchored patterns
// there. It then streams the rest through the anchor index, holding the longest pattern span back
// so each hit can be confirmed around its anchor, and compares a running hash at the end.
// BuildMatcher must come before FindSignature, and ReleaseMatcher frees what BuildMatcher
// allocated.
constexpr uint32_t kWindowCapacity = kReadChunk + 2 * kMaxPatternSpan;
// Signatures of this kind count only when the options ask for heuristics, and matching one does
// not end the scan.
constexpr uint8_t kKindSuspicious = 4;

template <typename T>
T* AllocateArray(const Allocator& allocator, uint32_t count)
{
    // A zero count still gets a one-element block, so a null result always means failure and an
    // empty group never looks like lack of memory.
    if (count == 0)
        count = 1;
    // Keeps count * sizeof(T) within 31 bits, so the 32-bit byte size cannot overflow.
    if (count > 0x7FFFFFFFu / sizeof(T))
        return nullptr;
    return static_cast<T*>(allocator.allocate(allocator.context, count * static_cast<uint32_t>(sizeof(T))));
}

void Free(const Allocator& allocator, void* memory)
{
    if (memory != nullptr)
        allocator.release(allocator.context, memory);
}

// Orders by size first, so signatures of one size form a contiguous run that LowerBoundSize can
// find.
bool HashBefore(const Signature* a, const Signature* b)
{
    if (a->fileSize != b->fileSize)
        return a->fileSize < b->fileSize;
    return a->fileHash < b->fileHash;
}

// Heap sort: no recursion, no extra memory, n log n for large hash sets.
void SortByHash(const Signature** items, uint32_t count)
{
    // Moves items[root] down until neither child sorts after it, keeping a max-heap over the first
    // `end` items.
    auto siftDown = [items](uint32_t root, uint32_t end) {
        while (2 * root + 1 < end) {
            uint32_t child = 2 * root + 1;
            if (child + 1 < end && HashBefore(items[child], items[child + 1]))
                ++child;
            if (!HashBefore(items[root], items[child]))
                return;
            const Signature* swap = items[root];
            items[root] = items[child];
            items[child] = swap;
            root = child;
        }
    };
    // Heapifies from the last parent down to 0; the post-decrement test stops after index 0
    // without wrapping.
    for (uint32_t start = count / 2; start-- > 0;)
        siftDown(start, count);
    // Each round swaps the largest remaining item to the end of the unsorted part, leaving the
    // array in ascending order.
    for (uint32_t end = count; end > 1; --end) {
        const Signature* swap = items[0];
        items[0] = items[end - 1];
        items[end - 1] = swap;
        siftDown(0, end - 1);
    }
}

// First index whose size is not below `size`.
uint32_t LowerBoundSize(const Matcher& matcher, uint64_t size)
{
    // Example: with sizes 10, 20, 20, 30, size 20 gives 1, size 25 gives 3, and size 40 gives 4
    // (equal to hashedCount, so no hash can match).
    uint32_t low = 0;
    uint32_t high = matcher.hashedCount;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (matcher.hashed[middle]->fileSize < size)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

}  // namespace

// Runs two passes over every database: the first counts each group, the second fills arrays of
// exactly those sizes. The matcher keeps pointers into the store's signatures, so the store must
// outlive it.
bool BuildMatcher(const SignatureStore& store, const Allocator& allocator, Matcher* matcher)
{
    Matcher built{};
    uint32_t floating = 0;
    uint32_t anchored = 0;
    uint32_t hashed = 0;
    for (uint32_t d = 0; d < store.databases.count; ++d) {
        const LoadedDatabase& database = store.databases.items[d];
        for (uint32_t i = 0; i < database.signatureCount; ++i) {
            const Signature& signature = database.signatures[i];
            if (signature.type == vdb::kRecordBootSector)
                continue;  // matched against boot sectors only (command 5)
            if (signature.type == vdb::kRecordFileHash)
                ++hashed;
            else if (signature.pattern.anchorMode == vdb::kAnchorAnywhere)
                ++floating;
            else
                ++anchored;
        }
    }
    built.floating = AllocateArray<const Signature*>(allocator, floating);
    built.anchored = AllocateArray<const Signature*>(allocator, anchored);
    built.hashed = AllocateArray<const Signature*>(allocator, hashed);
    // The keys live only until the anchor index is built; their bytes point into the signatures'
    // own patterns.
    AnchorKey* keys = AllocateArray<AnchorKey>(allocator, floating);
    bool ok = built.floating != nullptr && built.anchored != nullptr && built.hashed != nullptr && keys != nullptr;
    if (ok) {
        for (uint32_t d = 0; d < store.databases.count; ++d) {
            const LoadedDatabase& database = store.databases.items[d];
            for (uint32_t i = 0; i < database.signatureCount; ++i) {
                const Signature* signature = &database.signatures[i];
                const Pattern& pattern = signature->pattern;
                if (signature->type == vdb::kRecordBootSector)
                    continue;
                if (signature->type == vdb::kRecordFileHash) {
                    built.hashed[built.hashedCount++] = signature;
                } else if (pattern.anchorMode == vdb::kAnchorAnywhere) {
                    // The key is the pattern's anchor slice: anchorLength bytes from anchorStart
                    // in element anchorElement. Its id is the signature's index in `floating`,
                    // which OnAnchorHit uses to map a hit back.
                    keys[built.floatingCount].bytes =
                        pattern.elements[pattern.anchorElement].bytes + pattern.anchorStart;
                    keys[built.floatingCount].length = pattern.anchorLength;
                    keys[built.floatingCount].id = built.floatingCount;
                    built.floating[built.floatingCount++] = signature;
                    // The longest floating span becomes the lag that FindSignature keeps behind
                    // its anchor search.
                    if (pattern.span > built.longestSpan)
                        built.longestSpan = pattern.span;
                } else {
                    built.anchored[built.anchoredCount++] = signature;
                    // Set when any anchored pattern uses the entry point, so FindSignature looks
                    // for the entry point only then.
                    built.needsEntryPoint = built.needsEntryPoint || pattern.anchorMode == vdb::kAnchorEntryPoint;
                }
            }
        }
        SortByHash(built.hashed, built.hashedCount);
        ok = BuildAnchorIndex(keys, built.floatingCount, allocator, &built.anchors);
    }
    Free(allocator, keys);
    // On any failure everything allocated so far is freed, and `*matcher` is left untouched.
    if (!ok) {
        ReleaseMatcher(&built, allocator);
        return false;
    }
    *matcher = built;
    return true;
}

// Leaves the matcher zeroed after freeing its arrays and index.
void ReleaseMatcher(Matcher* matcher, const Allocator& allocator)
{
    ReleaseAnchorIndex(&matcher->anchors, allocator);
    Free(allocator, matcher->floating);
    Free(allocator, matcher->anchored);
    Free(allocator, matcher->hashed);
    *matcher = Matcher{};
}

namespace {

struct ObjectScan {
    const Matcher* matcher;
    const ByteSource* source;
    const ScanOptions* options;
    uint8_t* window;
    uint32_t windowLength;
    uint64_t windowStart;  // object offset of window[0]
    uint64_t readAt;       // next object offset to read
    // Set only when some hashed signature has the object's exact size. Every byte ReadMore appends
    // is then hashed in object order; bytes read by CheckAnchored into the spare room are not.
    bool hashing;
    uint64_t hash;
    // A definite match ends the scan; only the first suspicious match is kept, and it is returned
    // only when no definite one turns up.
    const Signature* definite;
    const Signature* suspicious;

    // Records a match; true when the scan can stop.
    bool Found(const Signature* signature)
    {
        if (signature->kind != kKindSuspicious) {
            definite = signature;
            return true;
        }
        if (suspicious == nullptr)
            suspicious = signature;
        return false;
    }

    // Suspicious signatures are skipped unless heuristics are on.
    bool Wanted(const Signature* signature) const { return options->heuristic || signature->kind != kKindSuspicious; }

    // Appends up to `wanted` bytes to the window; kScanDone or an error.
    int32_t ReadMore(uint32_t wanted)
    {
        // Clamps the request to the bytes left in the object, so at its end nothing is read and
        // kScanDone is returned.
        const uint64_t left = source->size - readAt;
        if (wanted > left)
            wanted = static_cast<uint32_t>(left);
        uint32_t got = 0;
        while (got < wanted) {
            const int32_t n = source->readAt(source->context, readAt + got, window + windowLength + got, wanted - got);
            // A zero, negative or overlong count from readAt is treated as a read error.
            if (n <= 0 || static_cast<uint32_t>(n) > wanted - got)
                return kScanReadError;
            got += static_cast<uint32_t>(n);
        }
        if (hashing)
            hash = Fnv64Update(hash, window + windowLength, got);
        windowLength += got;
        readAt += got;
        // A nonzero progress tick aborts the scan after the new bytes have been added to the
        // window.
        if (options->progressTick != nullptr && options->progressTick() != 0)
            return kScanAborted;
        return kScanDone;
    }

    // Checks one anchored pattern. The window holds the object's first bytes;
    // patterns that lie beyond them are read into the spare room after them.
    int32_t CheckAnchored(const Signature* signature, bool haveEntry, uint32_t entryOffset)
    {
        const Pattern& pattern = signature->pattern;
        // Signed, so an end-anchored offset larger than the object yields a negative start, which
        // is then skipped.
        int64_t start = 0;
        switch (pattern.anchorMode) {
        case vdb::kAnchorStart:
            start = pattern.anchorOffset;
            break;
        case vdb::kAnchorEnd:
            start = static_cast<int64_t>(source->size) - pattern.anchorOffset;
            break;
        case vdb::kAnchorEntryPoint:
            if (!haveEntry)
                return kScanDone;
            start = static_cast<int64_t>(entryOffset) + pattern.anchorOffset;
            break;
        default:
            return kScanDone;
        }
        if (start < 0 || static_cast<uint64_t>(start) >= source->size)
            return kScanDone;
        const uint64_t at = static_cast<uint64_t>(start);
        const uint64_t fits = source->size - at;
        // The pattern is cut off at the object's end. Example: size 100, at 90, span 32 gives
        // length 10.
        const uint32_t length = fits < pattern.span ? static_cast<uint32_t>(fits) : pattern.span;
        // This runs before any streaming, so the window still begins at offset 0 and `at` indexes
        // it directly.
        if (at + length <= windowLength) {
            if (MatchPatternAt(pattern, window, windowLength, static_cast<uint32_t>(at)) && Found(signature))
                return 1;
            return kScanDone;
        }
        // The spare room past the window comes from kWindowCapacity. These reads change neither
        // windowLength nor the hash.
        uint8_t* spare = window + windowLength;
        uint32_t got = 0;
        while (got < length) {
            const int32_t n = source->readAt(source->context, at + got, spare + got, length - got);
            if (n <= 0 || static_cast<uint32_t>(n) > length - got)
                return kScanReadError;
            got += static_cast<uint32_t>(n);
        }
        if (MatchPatternAt(pattern, spare, length, 0) && Found(signature))
            return 1;
        return kScanDone;
    }
};

// Confirms a floating anchor hit around its position. Returning Found's result tells the search to
// stop once a definite match is held.
bool OnAnchorHit(void* context, uint32_t at, uint32_t, uint32_t id)
{
    ObjectScan& scan = *static_cast<ObjectScan*>(context);
    const Signature* signature = scan.matcher->floating[id];
    // The suspicious signature already recorded is not checked again.
    if (!scan.Wanted(signature) || signature == scan.suspicious)
        return false;
    if (!MatchPatternAroundAnchor(signature->pattern, scan.window, scan.windowLength, at))
        return false;
    return scan.Found(signature);
}

}  // namespace

int32_t FindSignature(const Matcher& matcher, const ByteSource& source, const ScanOptions& options,
                      const Allocator& allocator, const Signature** found)
{
    ObjectScan scan{};
    scan.matcher = &matcher;
    scan.source = &source;
    scan.options = &options;
    const uint32_t hashedFrom = LowerBoundSize(matcher, source.size);
    // Decides from the sorted hashes whether the object's bytes need hashing at all.
    scan.hashing = hashedFrom < matcher.hashedCount && matcher.hashed[hashedFrom]->fileSize == source.size;
    scan.hash = kFnv64Start;

    scan.window = AllocateArray<uint8_t>(allocator, kWindowCapacity);
    int32_t status = kScanDone;
    if (scan.window == nullptr)
        status = kScanNoMemory;

    // The head of the object, then the anchored patterns.
    if (status == kScanDone)
        status = scan.ReadMore(kReadChunk);
    // Anchored patterns are checked once, against the head, before any streaming.
    if (status == kScanDone && matcher.anchoredCount != 0) {
        uint32_t entryOffset = 0;
        const bool haveEntry =
            matcher.needsEntryPoint && FindEntryPointOffset(scan.window, scan.windowLength, source.size, &entryOffset);
        for (uint32_t i = 0; i < matcher.anchoredCount && status == kScanDone && scan.definite == nullptr; ++i) {
            if (!scan.Wanted(matcher.anchored[i]))
                continue;
            const int32_t checked = scan.CheckAnchored(matcher.anchored[i], haveEntry, entryOffset);
            // 1 means a definite match, which ends the loop through `definite`; any other non-done
            // value is an error that ends it through `status`.
            if (checked != 1)
                status = checked;
        }
    }

    // The stream: the anchor search lags `lag` bytes behind the data read, so
    // a hit always has the rest of its pattern in the window.
    const uint32_t lag = matcher.longestSpan;
    // Object offset up to which anchors have already been searched.
    uint64_t scannedTo = 0;
    while (status == kScanDone && scan.definite == nullptr && matcher.floatingCount != 0) {
        const bool atEnd = scan.readAt >= source.size;
        const uint64_t windowEnd = scan.windowStart + scan.windowLength;
        // Searches to the window's end only at the object's end; otherwise it stops `lag` bytes
        // short. Example: windowStart 0, length 4096, lag 64 gives limit 4032.
        uint64_t limit = atEnd ? windowEnd : (windowEnd - scan.windowStart > lag ? windowEnd - lag : scan.windowStart);
        // The limit never falls back below what was already searched.
        if (limit < scannedTo)
            limit = scannedTo;
        const uint32_t from = static_cast<uint32_t>(scannedTo - scan.windowStart);
        const uint32_t to = static_cast<uint32_t>(limit - scan.windowStart);
        FindAnchors(matcher.anchors, scan.window, scan.windowLength, from, to, &OnAnchorHit, &scan);
        scannedTo = limit;
        if (atEnd || scan.definite != nullptr)
            break;
        // Keep `lag` bytes behind the search for the patterns' heads.
        const uint64_t keepFrom = scannedTo - scan.windowStart > lag ? scannedTo - lag : scan.windowStart;
        const uint32_t dropped = static_cast<uint32_t>(keepFrom - scan.windowStart);
        if (dropped != 0) {
            // Slides the kept bytes to the front, so window[0] again matches windowStart.
            __builtin_memmove(scan.window, scan.window + dropped, scan.windowLength - dropped);
            scan.windowLength -= dropped;
            scan.windowStart = keepFrom;
        }
        // Reads up to one chunk, but never more than the window's free room.
        status = scan.ReadMore(kWindowCapacity - scan.windowLength < kReadChunk ? kWindowCapacity - scan.windowLength
                                                                                : kReadChunk);
    }

    // Without floating patterns the rest is still read when a hash may match.
    while (status == kScanDone && scan.definite == nullptr && scan.hashing && scan.readAt < source.size) {
        scan.windowLength = 0;
        status = scan.ReadMore(kReadChunk);
    }
    if (status == kScanDone && scan.definite == nullptr && scan.hashing) {
        // Walks the run of hashes whose size equals the object's, from the lower bound found
        // earlier.
        for (uint32_t i = hashedFrom; i < matcher.hashedCount && matcher.hashed[i]->fileSize == source.size; ++i) {
            const Signature* signature = matcher.hashed[i];
            if (signature->fileHash == scan.hash && scan.Wanted(signature) && scan.Found(signature))
                break;
        }
    }

    Free(allocator, scan.window);
    if (status != kScanDone)
        return status;
    *found = scan.definite != nullptr ? scan.definite : scan.suspicious;
    return kScanDone;
}

}  // namespace zeng
