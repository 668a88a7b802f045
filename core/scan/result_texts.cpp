// core/scan/result_texts.cpp
#include "core/scan/result_texts.h"

#include <cstdio>

#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::scan {
namespace {

// An entry applies when any of its bits is set, so the two unpack-error bits together give one
// text.
struct BitText {
    int32_t bits;
    uint32_t message;
};

// The order is the order of the texts on a report line.
const BitText kResultTexts[] = {
    {engine::kResReadError, i18n::kMsgLogReadError},
    {engine::kResUnpackError | engine::kResUnpackError2, i18n::kMsgLogUnpackError},
    {engine::kResPassword, i18n::kMsgLogPasswordProtected},
    {engine::kResSplitArchive, i18n::kMsgLogSplittedFile},
    {engine::kResCrcError, i18n::kMsgLogCrcError},
    {engine::kResBadArchiveHeader, i18n::kMsgLogInvalidArchiveHeader},
    // The engine left part of the object unexamined (a nesting, member, size
    // or decoding limit, or memory): never to be taken for clean.
    {engine::kResNoMemory, i18n::kMsgLogNotFullyScanned},
};

// Member errors that mean the archive itself is damaged.
const BitText kMemberCorruptions[] = {
    {engine::kResReadError, i18n::kMsgLogReadError},
    {engine::kResCureNotWritable, i18n::kMsgWriteError},
    {engine::kResUnpackError | engine::kResUnpackError2, i18n::kMsgLogUnpackError},
    {engine::kResSplitArchive, i18n::kMsgLogSplittedFile},
    {engine::kResCrcError, i18n::kMsgLogCrcError},
    {engine::kResBadArchiveHeader, i18n::kMsgLogInvalidArchiveHeader},
};

// Each text gets a blank in front, so a non-empty result always starts with a blank.
void AppendText(std::string* to, uint32_t message)
{
    *to += ' ';
    *to += i18n::Message(message);
}

}  // namespace

bool HasDetection(int32_t result)
{
    // -1 has every bit set and marks a failure, so it never counts as a detection.
    return result != -1 && (result & kDetectionBits) != 0;
}

std::string ResultWordTexts(int32_t result)
{
    std::string texts;
    if (result == -1)
        return texts;
    // The table order fixes the text order: read error plus password gives the read-error text
    // first.
    for (const BitText& entry : kResultTexts)
        if ((result & entry.bits) != 0)
            AppendText(&texts, entry.message);
    return texts;
}

MemberTexts MemberErrorTexts(int32_t result)
{
    MemberTexts texts;
    if (result == -1)
        return texts;
    // Each matching corruption is followed by its own archive-corrupted text: a read error with a
    // CRC error gives four texts.
    for (const BitText& entry : kMemberCorruptions) {
        if ((result & entry.bits) != 0) {
            AppendText(&texts.log, entry.message);
            AppendText(&texts.log, i18n::kMsgLogArchiveCorrupted);
        }
    }
    // Password protection comes after the corruptions and is not marked corrupted.
    if ((result & engine::kResPassword) != 0)
        AppendText(&texts.log, i18n::kMsgLogPasswordProtected);
    // Copied before the memory texts, so the two forms differ only there.
    texts.status = texts.log;
    if ((result & engine::kResNoMemory) != 0) {
        AppendText(&texts.log, i18n::kMsgLogNotFullyScanned);
        AppendText(&texts.status, i18n::kMsgNotFullyScanned);
    }
    return texts;
}

int32_t MergeContainerSummary(int32_t result, int32_t summary)
{
    // Only a result that is exactly the container bit is replaced. Otherwise, container|read error
    // merged with detection|password gives container|read error|detection.
    if (result == static_cast<int32_t>(engine::kResContainer))
        return summary;
    return result | (summary & ~engine::kResPassword);
}

bool ContainerSummaryApplies(int32_t merged)
{
    // All three conditions must hold, and no deleted, moved, renamed or ignored bit may be set.
    return merged != -1 && (merged & engine::kResContainer) != 0 && (merged & kDetectionBits) != 0 &&
           (merged & (kActedUponBits | kIgnoredBit)) == 0;
}

int32_t MarkCannotBeCured(int32_t result, bool originDetection)
{
    if (result == -1)
        return result;
    // An origin detection marks any non-zero result, even one without a detection bit.
    if ((result & (engine::kResDetected2 | engine::kResDetected4)) != 0 || (result != 0 && originDetection))
        result |= engine::kResCannotCure;
    // Cured wins: the bit is cleared even when it came from the engine's own word.
    if ((result & engine::kResCured) != 0 && (result & engine::kResCannotCure) != 0)
        result &= ~engine::kResCannotCure;
    return result;
}

bool ShouldScanAgain(int32_t result)
{
    // Another pass follows only when the cure was written in place and the object is still where
    // it was.
    return result != -1 && (result & engine::kResCured) != 0 &&
           (result & (engine::kResCureNotWritable | kActedUponBits)) == 0;
}

int32_t CureLoopResult(int32_t firstPass, int32_t laterPass)
{
    // A zero later pass keeps the first pass's word; any non-zero later word replaces it whole.
    return laterPass == 0 ? firstPass : laterPass;
}

int32_t RunMaskWord(int32_t result)
{
    // The failure marker is turned into read error, so the run mask does not gain every bit.
    return result == -1 ? static_cast<int32_t>(engine::kResReadError) : result;
}

std::string DebugResultSuffix(int32_t result)
{
    // " [" with up to eight hex digits, "]" and the terminator is twelve bytes, which fits.
    char text[16];
    std::snprintf(text, sizeof(text), " [%X]", static_cast<uint32_t>(result));
    return text;
}

std::string JoinMemberName(const std::string& container, const std::string& member)
{
    // Every backslash directly after a slash is dropped, so "a.zip" joined with "\x" gives
    // "a.zip/x". A run of backslashes after a slash is dropped whole, since the last kept
    // character stays the slash.
    std::string full = container + "/" + member;
    std::string joined;
    joined.reserve(full.size());
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '\\' && !joined.empty() && joined.back() == '/')
            continue;
        joined += full[i];
    }
    return joined;
}

}  // namespace zorva::scan
