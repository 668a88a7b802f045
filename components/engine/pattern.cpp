// components/engine/pattern.cpp
#include "components/engine/pattern.h"

#include "components/engine/byte_util.h"
#include "components/engine/engine_limits.h"
#include "components/engine/vdb_format.h"

namespace zeng {

namespace {

// One bit for each distance 0 to kMaxPatternSpan inclusive, rounded up to whole 32-bit words; for
// example, a limit of 100 would need (101 + 31) / 32 = 4 words.
constexpr uint32_t kSetWords = (kMaxPatternSpan + 1 + 31) / 32;

// Distances from the origin that the elements matched so far can end at.
struct DistanceSet {
    uint32_t words[kSetWords];
};

// Sets bits first through last, with last clamped to kMaxPatternSpan; when first is above last,
// nothing is set.
void SetRange(DistanceSet& set, uint32_t first, uint32_t last)
{
    if (last > kMaxPatternSpan)
        last = kMaxPatternSpan;
    for (uint32_t bit = first; bit <= last;) {
        // A whole word is filled only when it is aligned and all 32 of its bits lie in range. For
        // first 30 and last 70: bits 30 and 31 are set one at a time, word 1 (32..63) at once,
        // then 64..70 one at a time.
        if ((bit & 31) == 0 && bit + 31 <= last) {
            set.words[bit >> 5] = 0xFFFFFFFFu;
            bit += 32;
        } else {
            set.words[bit >> 5] |= 1u << (bit & 31);
            ++bit;
        }
    }
}

// to |= from << shift, bits past kMaxPatternSpan dropped.
void OrShifted(DistanceSet& to, const DistanceSet& from, uint32_t shift)
{
    const uint32_t words = shift >> 5;
    const uint32_t bits = shift & 31;
    // The loop counts down and stops at w == words, so source = w - words never goes below 0.
    // Lower target words receive nothing new.
    for (uint32_t w = kSetWords; w-- > words;) {
        const uint32_t source = w - words;
        uint32_t value = from.words[source] << bits;
        // Carries the high bits of the next lower word. With shift 3, bit 30 of word 0 becomes bit
        // 33: from[0] >> 29 brings bits 29..31 into bits 0..2 of word 1. The bits != 0 test avoids
        // a shift by 32, which C++ leaves undefined.
        if (bits != 0 && source > 0)
            value |= from.words[source - 1] >> (32 - bits);
        to.words[w] |= value;
    }
    // Masks the top word so distances above kMaxPatternSpan never survive; when kMaxPatternSpan +
    // 1 is a multiple of 32, the top word is fully used and needs no mask.
    const uint32_t lastBits = (kMaxPatternSpan + 1) & 31;
    if (lastBits != 0)
        to.words[kSetWords - 1] &= (1u << lastBits) - 1;
}

// Every distance d + k for d in `set` and k in [minimum, maximum], in
// O(words x log(maximum - minimum)): shifts are doubled until they cover the
// range.
void SpreadGap(DistanceSet& set, uint32_t minimum, uint32_t maximum)
{
    DistanceSet spread;
    FillBytes(&spread, 0, sizeof(spread));
    OrShifted(spread, set, minimum);
    // ParsePattern rejects gaps whose minimum exceeds their maximum, so width is at least 1.
    // Example: minimum 2, maximum 8 gives width 7. Shifts of 1 and 2 cover offsets 0..3 (covered =
    // 4), and a final shift of 3 covers 0..6, giving d+2..d+8.
    const uint32_t width = maximum - minimum + 1;  // shifts 0 .. width-1 to cover
    uint32_t covered = 1;
    while (covered * 2 <= width) {
        DistanceSet copy = spread;
        OrShifted(spread, copy, covered);
        covered *= 2;
    }
    if (covered < width) {
        DistanceSet copy = spread;
        OrShifted(spread, copy, width - covered);
    }
    set = spread;
}

// Empty means no way remains to place the rest of the pattern, either because runs failed or
// because every distance fell past the span limit.
bool IsEmpty(const DistanceSet& set)
{
    for (uint32_t w = 0; w < kSetWords; ++w)
        if (set.words[w] != 0)
            return false;
    return true;
}

// Direction measures distances from origin: to the right when forward, to the left when backward.
// Callers keep origin <= dataLength, so the unsigned subtractions below cannot wrap.
struct Direction {
    const uint8_t* data;
    uint32_t dataLength;
    uint32_t origin;
    bool forward;

    // Whether `run` lies at `distance` from the origin: forward it starts
    // there, backward it ends there.
    bool RunAt(uint32_t distance, const uint8_t* run, uint32_t runLength) const
    {
        uint32_t at;
        if (forward) {
            if (distance > dataLength - origin || runLength > dataLength - origin - distance)
                return false;
            at = origin + distance;
        } else {
            // Example for a backward check: with origin 10, distance 3 and a 4-byte run, at = 3,
            // so bytes 3..6 end right where distance 3 places them.
            if (distance > origin || runLength > origin - distance)
                return false;
            at = origin - distance - runLength;
        }
        return BytesEqual(data + at, run, runLength);
    }
};

// Matches a leading run, then `count` elements (in order forward, from the
// last backward) from the origin.
bool MatchFromOrigin(const Direction& direction, const uint8_t* lead, uint32_t leadLength,
                     const PatternElement* elements, uint32_t count)
{
    // While every element so far has a fixed length, the only reachable distance is kept in
    // `single`. The bitset is used only after the first variable gap.
    uint32_t single = 0;
    bool isSingle = true;
    DistanceSet set;
    DistanceSet next;

    if (leadLength != 0) {
        if (!direction.RunAt(0, lead, leadLength))
            return false;
        single = leadLength;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Backward, the elements are taken from last to first, so each one lies further left of
        // the origin.
        const PatternElement& element = elements[direction.forward ? i : count - 1 - i];
        const bool isRun = element.tag == vdb::kElementBytes;
        if (isSingle) {
            if (isRun) {
                if (!direction.RunAt(single, element.bytes, element.length))
                    return false;
                single += element.length;
                continue;
            }
            // A gap whose minimum equals its maximum is fixed, so it only moves the single
            // distance.
            if (element.length == element.maximum) {
                single += element.length;
                continue;
            }
            // Switching modes seeds the set with the one distance reached so far.
            FillBytes(&set, 0, sizeof(set));
            SetRange(set, single, single);
            isSingle = false;
        }
        if (!isRun) {
            SpreadGap(set, element.length, element.maximum);
            if (IsEmpty(set))
                return false;
            continue;
        }
        FillBytes(&next, 0, sizeof(next));
        bool any = false;
        for (uint32_t w = 0; w < kSetWords; ++w) {
            uint32_t bits = set.words[w];
            while (bits != 0) {
                // ctz gives the lowest reachable distance left, and bits &= bits - 1 clears it;
                // each distance is tested once.
                const uint32_t distance = w * 32 + static_cast<uint32_t>(__builtin_ctz(bits));
                bits &= bits - 1;
                // The run's end must stay representable in the set, so a match ending past
                // kMaxPatternSpan is dropped.
                if (distance + element.length <= kMaxPatternSpan &&
                    direction.RunAt(distance, element.bytes, element.length)) {
                    SetRange(next, distance + element.length, distance + element.length);
                    any = true;
                }
            }
        }
        if (!any)
            return false;
        CopyBytes(&set, &next, sizeof(set));
    }
    // Reaching here means every element was placed; the pattern may end at any distance left in
    // the set.
    return true;
}

// Picks, inside the longest run, the window of at most kMaxAnchorLength bytes
// with the most distinct values, so runs of zeros are not what the search
// looks for when better bytes exist.
void ChooseAnchor(const PatternElement* elements, uint32_t count, Pattern* pattern)
{
    // best == count stands for "no run found". The strict > keeps the earliest of equally long
    // runs.
    uint32_t best = count;
    for (uint32_t i = 0; i < count; ++i)
        if (elements[i].tag == vdb::kElementBytes && (best == count || elements[i].length > elements[best].length))
            best = i;
    // A pattern with no run gets anchorLength 0, which MatchPatternAroundAnchor refuses.
    if (best == count) {
        pattern->anchorElement = 0;
        pattern->anchorStart = 0;
        pattern->anchorLength = 0;
        return;
    }
    const PatternElement& run = elements[best];
    const uint32_t window = run.length < kMaxAnchorLength ? run.length : kMaxAnchorLength;
    uint32_t bestStart = 0;
    uint32_t bestScore = 0;
    // Each window's score is its number of distinct byte values, counted with a quadratic scan.
    // Example: window 4 over 00 00 00 41 42 43 scores 2, 3, then 4 at start 2. The loop then
    // stops, since no window can score above its width. Ties keep the earliest start.
    for (uint32_t start = 0; start + window <= run.length; ++start) {
        uint32_t score = 0;
        for (uint32_t j = 0; j < window; ++j) {
            bool seen = false;
            for (uint32_t k = 0; k < j; ++k)
                seen = seen || run.bytes[start + k] == run.bytes[start + j];
            score += seen ? 0 : 1;
        }
        if (score > bestScore) {
            bestScore = score;
            bestStart = start;
        }
        if (score == window)
            break;
    }
    pattern->anchorElement = best;
    pattern->anchorStart = bestStart;
    pattern->anchorLength = window;
}

}  // namespace

bool ParsePattern(const uint8_t* body, uint32_t length, PatternElement* elements, Pattern* pattern)
{
    if (length < vdb::kPatternHeaderLength)
        return false;
    // The header holds a mode byte, a little-endian 32-bit offset and an element count.
    const uint8_t mode = body[0];
    const int32_t offset = static_cast<int32_t>(LoadLe32(body + 1));
    const uint32_t count = body[5];
    if (mode > vdb::kAnchorEnd || count == 0 || count > kMaxPatternElements)
        return false;
    // Only start and end anchors reject negative offsets; the other modes accept any offset.
    if ((mode == vdb::kAnchorStart || mode == vdb::kAnchorEnd) && offset < 0)
        return false;

    uint32_t at = vdb::kPatternHeaderLength;
    uint32_t span = 0;
    bool hasRun = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (at >= length)
            return false;
        PatternElement element{};
        element.tag = body[at++];
        if (element.tag == vdb::kElementBytes) {
            // at < length holds here, so length - at cannot wrap. This test keeps the 16-bit
            // length read in bounds.
            if (length - at < 2)
                return false;
            element.length = LoadLe16(body + at);
            at += 2;
            if (element.length == 0 || length - at < element.length)
                return false;
            element.bytes = body + at;
            at += element.length;
            span += element.length;
            hasRun = true;
        } else if (element.tag == vdb::kElementGap) {
            if (length - at < 4)
                return false;
            element.length = LoadLe16(body + at);
            element.maximum = LoadLe16(body + at + 2);
            at += 4;
            if (element.maximum == 0 || element.length > element.maximum)
                return false;
            span += element.maximum;
        } else {
            return false;
        }
        // span adds run lengths and gap maxima. Checking after each element keeps the sum far from
        // overflow.
        if (span > kMaxPatternSpan)
            return false;
        // Elements are written before the whole body is validated. On failure `elements` may hold
        // a partial list while *pattern is left untouched.
        elements[i] = element;
    }
    // The elements must use up the body exactly and include at least one run.
    if (at != length || !hasRun)
        return false;

    Pattern parsed{};
    parsed.elements = elements;
    parsed.elementCount = count;
    parsed.anchorMode = mode;
    parsed.anchorOffset = offset;
    parsed.span = span;
    ChooseAnchor(elements, count, &parsed);
    // A floating pattern is found only through its anchor, so it needs an anchor of at least
    // kMinAnchorLength bytes.
    if (mode == vdb::kAnchorAnywhere && parsed.anchorLength < kMinAnchorLength)
        return false;
    *pattern = parsed;
    return true;
}

bool MatchPatternAt(const Pattern& pattern, const uint8_t* data, uint32_t dataLength, uint32_t start)
{
    if (start > dataLength)
        return false;
    const Direction forward{data, dataLength, start, true};
    return MatchFromOrigin(forward, nullptr, 0, pattern.elements, pattern.elementCount);
}

bool MatchPatternAroundAnchor(const Pattern& pattern, const uint8_t* data, uint32_t dataLength, uint32_t anchorAt)
{
    // These checks also keep anchorAt + anchorLength <= dataLength, which the forward Direction's
    // origin relies on.
    if (pattern.anchorLength == 0 || anchorAt > dataLength || pattern.anchorLength > dataLength - anchorAt)
        return false;
    const PatternElement& run = pattern.elements[pattern.anchorElement];
    if (!BytesEqual(data + anchorAt, run.bytes + pattern.anchorStart, pattern.anchorLength))
        return false;
    // Example: for a 10-byte run with anchorStart 3 and anchorLength 4, and anchorAt 100, the
    // forward lead is run bytes 7..9 at 104..106. The later elements follow from there.
    const uint32_t anchorEnd = anchorAt + pattern.anchorLength;
    const uint32_t tailStart = pattern.anchorStart + pattern.anchorLength;
    const Direction forward{data, dataLength, anchorEnd, true};
    if (!MatchFromOrigin(forward, run.bytes + tailStart, run.length - tailStart,
                         pattern.elements + pattern.anchorElement + 1,
                         pattern.elementCount - pattern.anchorElement - 1))
        return false;
    // Backward, the lead is the run's first anchorStart bytes, ending at anchorAt (97..99 in the
    // example), and the earlier elements are checked leftward from them.
    const Direction backward{data, dataLength, anchorAt, false};
    return MatchFromOrigin(backward, run.bytes, pattern.anchorStart, pattern.elements, pattern.anchorElement);
}

}  // namespace zeng
