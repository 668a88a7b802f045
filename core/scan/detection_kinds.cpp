// core/scan/detection_kinds.cpp
#include "core/scan/detection_kinds.h"

#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::scan {
namespace {

using config::ZorvaMainSettings;

// There is no row for kind 3, so FindDetectionKind(3) returns null and such a kind gets no words
// and no counter. A prefix of 0 means the name column shows the bare name.
const DetectionKindInfo kKinds[] = {
    {1, i18n::kMsgInfectedWith, 0, &ZorvaMainSettings::InfectedFiles, &Statistics::Infected},
    {2, i18n::kMsgInfectedWithModificationOf, i18n::kMsgModificationOf, &ZorvaMainSettings::IncurableFiles,
     &Statistics::Modifications},
    {4, i18n::kMsgProbablyInfectedWith, i18n::kMsgProbably, &ZorvaMainSettings::SuspiciousFiles,
     &Statistics::Suspicious},
    {5, i18n::kMsgIsAnAdware, 0, &ZorvaMainSettings::ActionAdware, &Statistics::Adware},
    {6, i18n::kMsgIsADialer, 0, &ZorvaMainSettings::ActionDialers, &Statistics::Dialers},
    {7, i18n::kMsgIsAJokeProgram, 0, &ZorvaMainSettings::ActionJokes, &Statistics::Jokes},
    {8, i18n::kMsgIsARiskware, 0, &ZorvaMainSettings::ActionRiskware, &Statistics::Riskware},
    {9, i18n::kMsgIsAHacktool, 0, &ZorvaMainSettings::ActionHacktools, &Statistics::Hacktools},
};

// Types whose members are always looked at: they hide programs rather than
// hold documents, so no switch of the user turns them off.
const int32_t kAlwaysOpenedTypes[] = {6, 7, 9, 10, 11, 13, 18, 19, 21, 40, 41};
constexpr int32_t kMailType = 8;

}  // namespace

const DetectionKindInfo* FindDetectionKind(int32_t kind)
{
    for (const DetectionKindInfo& info : kKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

std::string KindWords(int32_t kind)
{
    const DetectionKindInfo* info = FindDetectionKind(kind);
    return info != nullptr ? i18n::Message(info->wordsMessage) : "";
}

// For kind 2 and name N this gives the text of kMsgModificationOf, a blank, then N. For kinds 1 or
// 5, whose prefix is 0, it gives just N.
std::string NameColumnText(int32_t kind, const std::string& name)
{
    const DetectionKindInfo* info = FindDetectionKind(kind);
    if (info == nullptr || info->prefixMessage == 0)
        return name;
    return std::string(i18n::Message(info->prefixMessage)) + " " + name;
}

// This reads the int member of the settings that the row points at, so a new kind needs only a new
// row naming its setting.
int ActionForKind(const config::ZorvaMainSettings& settings, int32_t kind)
{
    const DetectionKindInfo* info = FindDetectionKind(kind);
    return info != nullptr ? settings.*(info->actionSetting) : config::kActionReport;
}

// Kinds 1, 2 and 4 are never ignored here, even when their setting equals Ignore.
bool IsIgnoredDetection(const config::ZorvaMainSettings& settings, int32_t kind)
{
    return kind >= 5 && kind <= 9 && ActionForKind(settings, kind) == config::kActionIgnore;
}

// The increment goes through the row's pointer to a Statistics member.
bool CountDetectionKind(Statistics& statistics, int32_t kind)
{
    const DetectionKindInfo* info = FindDetectionKind(kind);
    if (info == nullptr)
        return false;
    ++(statistics.*(info->counter));
    return true;
}

// The sum runs over the table's rows, so a kind added to kKinds joins the total.
uint32_t TotalDetections(const Statistics& statistics)
{
    uint32_t total = 0;
    for (const DetectionKindInfo& info : kKinds)
        total += statistics.*(info.counter);
    return total;
}

// The always-opened list is tested first and wins, so type 7 gets unpack 1 even when CheckArchives
// is 0. Type 8 with CheckEMailFiles at 0 gets unpack 0 but still ActionInfectedMail. Any other
// type, say 3, follows CheckArchives and ActionInfectedArchive.
ContainerChoice ChooseContainer(int32_t type, const config::ZorvaMainSettings& settings)
{
    ContainerChoice choice;
    for (int32_t always : kAlwaysOpenedTypes) {
        if (type == always) {
            choice.containerClass = ContainerClass::kContainer;
            choice.unpack = 1;
            choice.action = settings.ActionInfectedContainer;
            choice.listMessage = i18n::kMsgContainerContainsInfected;
            return choice;
        }
    }
    // This is set before the mail test, so mail also lists the archive message.
    choice.listMessage = i18n::kMsgArchiveContainsInfected;
    if (type == kMailType) {
        choice.containerClass = ContainerClass::kMail;
        choice.unpack = settings.CheckEMailFiles != 0 ? 1 : 0;
        choice.action = settings.ActionInfectedMail;
        return choice;
    }
    choice.containerClass = ContainerClass::kArchive;
    choice.unpack = settings.CheckArchives != 0 ? 1 : 0;
    choice.action = settings.ActionInfectedArchive;
    return choice;
}

}  // namespace zorva::scan
