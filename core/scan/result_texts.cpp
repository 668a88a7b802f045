// core/scan/result_texts.cpp
#include "core/scan/result_texts.h"

#include <cstdio>

#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::scan {
namespace {

struct BitText {
    int32_t bits;
    uint32_t message;
};

// The order is the order of the texts on a report line.
const BitText kResultTexts[] = {
    {0x20, i18n::kMsgLogReadError},
    {0x80 | 0x40000, i18n::kMsgLogUnpackError},
    {0x100, i18n::kMsgLogPasswordProtected},
    {0x20000, i18n::kMsgLogSplittedFile},
    {0x2000, i18n::kMsgLogCrcError},
    {0x4000, i18n::kMsgLogInvalidArchiveHeader},
};

// Member errors that mean the archive itself is damaged.
const BitText kMemberCorruptions[] = {
    {0x20, i18n::kMsgLogReadError},
    {0x40, i18n::kMsgWriteError},
    {0x80 | 0x40000, i18n::kMsgLogUnpackError},
    {0x20000, i18n::kMsgLogSplittedFile},
    {0x2000, i18n::kMsgLogCrcError},
    {0x4000, i18n::kMsgLogInvalidArchiveHeader},
};

void AppendText(std::string* to, uint32_t message)
{
    *to += ' ';
    *to += i18n::Message(message);
}

}  // namespace

bool HasDetection(int32_t result)
{
    return result != -1 && (result & kDetectionBits) != 0;
}

std::string ResultWordTexts(int32_t result)
{
    std::string texts;
    if (result == -1)
        return texts;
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
    for (const BitText& entry : kMemberCorruptions) {
        if ((result & entry.bits) != 0) {
            AppendText(&texts.log, entry.message);
            AppendText(&texts.log, i18n::kMsgLogArchiveCorrupted);
        }
    }
    if ((result & 0x100) != 0)
        AppendText(&texts.log, i18n::kMsgLogPasswordProtected);
    texts.status = texts.log;
    if ((result & 0x10000) != 0) {
        AppendText(&texts.log, i18n::kMsgLogNotEnoughMemory);
        AppendText(&texts.status, i18n::kMsgNotEnoughMemory);
    }
    return texts;
}

int32_t MergeContainerSummary(int32_t result, int32_t summary)
{
    if (result == 0x1000)
        return summary;
    return result | (summary & ~0x100);
}

bool ContainerSummaryApplies(int32_t merged)
{
    return merged != -1 && (merged & 0x1000) != 0 && (merged & kDetectionBits) != 0 &&
           (merged & (kActedUponBits | kIgnoredBit)) == 0;
}

int32_t MarkCannotBeCured(int32_t result, bool originDetection)
{
    if (result == -1)
        return result;
    if ((result & (0x2 | 0x4)) != 0 || (result != 0 && originDetection))
        result |= 0x10;
    if ((result & 0x8) != 0 && (result & 0x10) != 0)
        result &= ~0x10;
    return result;
}

bool ShouldScanAgain(int32_t result)
{
    return result != -1 && (result & 0x8) != 0 && (result & (0x40 | kActedUponBits)) == 0;
}

int32_t CureLoopResult(int32_t firstPass, int32_t laterPass)
{
    return laterPass == 0 ? firstPass : laterPass;
}

int32_t RunMaskWord(int32_t result)
{
    return result == -1 ? 0x20 : result;
}

std::string DebugResultSuffix(int32_t result)
{
    char text[16];
    std::snprintf(text, sizeof(text), " [%X]", static_cast<uint32_t>(result));
    return text;
}

std::string JoinMemberName(const std::string& container, const std::string& member)
{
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
