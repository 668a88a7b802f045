// core/scan/file_scanner.cpp
#include "core/scan/file_scanner.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "core/engine/current_object.h"
#include "core/engine/engine_api.h"
#include "core/scan/result_texts.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "common/byte_order.h"
#include "common/report_sink.h"

namespace zorva::scan {
namespace {

using engine::kDetectionNameBuffer;
using engine::kMemberDataOffset;
using engine::kMemberDataWanted;
using engine::kMemberNameCapacity;
using engine::kMemberNameOffset;
using engine::kMemberRecordSize;

std::string Text(uint32_t message)
{
    return i18n::Message(message);
}

// A message with one "%s" filled in. The text may come from a language
// file, so it is never used as a printf format.
std::string FillIn(uint32_t message, const std::string& value)
{
    std::string text = Text(message);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// What a member's result adds to its container's summary. An ignored
// detection was neither counted nor listed, so it must not make the
// container "contain infected objects"; the bits of the member's own action
// and a failure word (-1, every bit) say nothing about the container.
int32_t SummaryContribution(int32_t memberResult, bool ignored)
{
    if (memberResult == -1)
        return 0;
    int32_t bits = memberResult & ~(kIgnoredBit | engine::kResNoMoreMembers);
    if (ignored)
        bits &= ~kDetectionBits;
    return bits;
}

// The engine is allowed to cure when some kind's action is Cure; whether it
// cures a given object is the cure question's answer.
int32_t CureAllowed(const config::ZorvaMainSettings& settings)
{
    const int32_t kinds[] = {engine::kKindInfected, engine::kKindModification, engine::kKindSuspicious,
                             engine::kKindAdware,   engine::kKindDialer,       engine::kKindJoke,
                             engine::kKindRiskware, engine::kKindHacktool};
    for (const int32_t kind : kinds) {
        if (ActionForKind(settings, kind) == config::kActionCure)
            return 1;
    }
    return 0;
}

}  // namespace

FileScanner::FileScanner(engine::EngineCalls& engine, actions::ScanActions& actions, ScanCounters& counters,
                         const config::JobSettings& job, notify::JobWindow* window, std::vector<OutcomeSink*> sinks)
    : engine_(engine), actions_(actions), counters_(counters), job_(job), settings_(job.scan), window_(window),
      sinks_(std::move(sinks))
{
}

int32_t FileScanner::ScanFile(const std::string& path, uint64_t size)
{
    if (job_.debugLevel > 1 && hooks_.writeDebugFile)
        hooks_.writeDebugFile(path);
    const std::string absolute = hooks_.makeAbsolute ? hooks_.makeAbsolute(path) : path;
    if (absolute.size() >= kMaxPathLength) {
        Log(FillIn(i18n::kMsgPathTooLongSkipped, absolute) + "\n");
        return 0;
    }
    if (hooks_.isExcluded && hooks_.isExcluded(absolute))
        return 0;
    if (window_ != nullptr)
        window_->SetStatusText(notify::kStatusActivity, absolute, true);

    // The engine takes 32-bit sizes; a larger file is handed over as the largest.
    const uint32_t size32 = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    const int32_t first = ScanPass(absolute, size32);
    int32_t result = first;
    for (int pass = 1; pass < kMaxCurePasses && ShouldScanAgain(result); ++pass) {
        const int32_t later = ScanPass(absolute, 0);
        result = CureLoopResult(first, later);
        if (later == 0)
            break;
    }

    if (hooks_.addRunResult)
        hooks_.addRunResult(RunMaskWord(result));
    if (hooks_.objectFinished)
        hooks_.objectFinished(absolute);
    for (OutcomeSink* sink : sinks_)
        sink->FileDone(absolute);
    return result;
}

int32_t FileScanner::ScanPass(const std::string& path, uint32_t size)
{
    // Open for the engine for this pass (the walk may have opened it already
    // to list its streams); the engine is handed the name that opens.
    std::optional<engine::CurrentObject> object(std::in_place, engine_, path);
    const std::string engineName = object->Name();
    currentPath_ = path;
    currentDepth_ = 0;
    ForgetServiceDetection();
    const int32_t cureAllowed = CureAllowed(settings_);
    const int32_t heuristic = settings_.HeuristicAnalysis;
    int32_t result = engine_.ScanFile(cureAllowed, heuristic, engineName, size);
    engine::ServiceDetection kept;
    bool hasKept = engine_.TakeServiceDetection(&kept);
    if (result == 0 && hasKept && !kept.name.empty())
        result = kept.flags;
    if (result == static_cast<int32_t>(engine::kResCureNotWritable | engine::kResDetected1)) {
        // The cure could not be written while the file is referenced as a
        // startup object: repair the references, then let the engine try again.
        if (hooks_.repairStartupReferences)
            hooks_.repairStartupReferences(path);
        result = engine_.ScanFile(cureAllowed, heuristic, engineName, size);
        engine::ServiceDetection again;
        if (engine_.TakeServiceDetection(&again)) {
            kept = again;
            hasKept = true;
        }
    }
    const bool origin = hasKept && kept.object.find(".origin") != std::string::npos;
    const Detection detection = FetchDetection(result, hasKept ? &kept : nullptr, origin);

    ContainerWalk walk;
    const bool container = result != -1 && (result & engine::kResContainer) != 0;
    if (container) {
        walk = WalkContainer(path, engineName, 0);
        result = MergeContainerSummary(result, walk.summary);
    }
    result = MarkCannotBeCured(result, origin);

    counters_.Count(path, [size](Statistics& statistics) {
        ++statistics.Scanned;
        statistics.bytesScanned += size;
    });
    // The identity of the file, for an action on it, from the scan's own open
    // (only for a detection: the platform may have to ask the volume for it).
    scannedFile_ = result != -1 && (result & kDetectionBits) != 0 ? actions_.IdentifyOpenFile(object->Handle())
                                                                  : actions::FileIdentity();
    // The scan's open must not stand in the way of an action on the file.
    object.reset();
    return ReportObject(Subject{path, 0}, result, detection, container ? &walk : nullptr);
}

int32_t FileScanner::AnswerCureQuestion(int32_t kind, const std::string& name)
{
    actions::CureQuestion question;
    question.kindAction = ActionForKind(settings_, kind);
    question.kind = kind;
    question.words = KindWords(kind);
    question.name = name;
    question.object = currentPath_;
    question.depth = currentDepth_;
    return actions_.AnswerCureQuestion(question);
}

FileScanner::Detection FileScanner::FetchDetection(int32_t result, const engine::ServiceDetection* kept, bool origin)
{
    Detection detection;
    if (!HasDetection(result))
        return detection;
    detection.fetched = true;
    if (((result & engine::kResDetected4) != 0 || origin) && kept != nullptr && !kept->name.empty()) {
        detection.kind = kept->kind;
        detection.name = kept->name;
        return detection;
    }
    char name[kDetectionNameBuffer] = {};
    detection.kind = engine_.FetchDetection(name);
    name[kDetectionNameBuffer - 1] = '\0';
    detection.name = name;
    return detection;
}

FileScanner::ContainerWalk FileScanner::WalkContainer(const std::string& path, const std::string& engineName,
                                                      int depth)
{
    ContainerWalk walk;
    std::unique_ptr<uint8_t[]> record(new (std::nothrow) uint8_t[kMemberRecordSize]());
    if (depth >= kMaxContainerDepth || record == nullptr) {
        // Too deep (or no memory): the level is opened empty and closed, so
        // the engine's own bookkeeping of levels stays paired.
        engine_.OpenContainer(0);
        engine_.CloseContainer(record.get());
        walk.summary |= engine::kResNoMemory;
        return walk;
    }
    if (job_.logArchived)
        Log(path + " " + Text(i18n::kMsgLogArchive) + "\n");
    walk.choice = ChooseContainer(engine_.ContainerType(engineName), settings_);
    int32_t step = engine_.OpenContainer(walk.choice.unpack);
    if (step != 0 && step != -1)
        walk.summary |= step & ~engine::kResNoMoreMembers;

    const int32_t bytesWanted =
        settings_.ScanFiles == config::kScanByFormat ? static_cast<int32_t>(kMemberDataWanted) : 0;
    const int32_t heuristic = settings_.HeuristicAnalysis;
    while (step == 0) {
        if (StopRequested()) {
            walk.stopped = true;
            break;
        }
        std::memset(record.get(), 0, kMemberRecordSize);
        step = engine_.NextMember(record.get(), bytesWanted);
        if (step != 0) {
            if (step != -1)
                walk.summary |= step & ~engine::kResNoMoreMembers;
            break;
        }
        const uint32_t size = LoadLe32(record.get());
        const char* oemName = reinterpret_cast<const char*>(record.get() + kMemberNameOffset);
        const std::string oem(oemName, strnlen(oemName, kMemberNameCapacity - 1));
        const std::string fullName = JoinMemberName(path, engine_.MemberNameToAnsi(oem));
        // The engine knows the member under its own level name and the raw name.
        const std::string engineFullName = engineName + "/" + oem;
        if (hooks_.acceptMember) {
            const uint8_t* data = bytesWanted != 0 ? record.get() + kMemberDataOffset : nullptr;
            const size_t length = bytesWanted != 0 ? (size < kMemberDataWanted ? size : kMemberDataWanted) : 0;
            if (!hooks_.acceptMember(fullName, size, data, length))
                continue;
        }

        ForgetServiceDetection();
        currentDepth_ = depth + 1;
        int32_t memberResult = engine_.ScanMember(record.get(), heuristic);
        currentDepth_ = 0;
        engine::ServiceDetection kept;
        const bool hasKept = engine_.TakeServiceDetection(&kept);
        const Detection detection = FetchDetection(memberResult, hasKept ? &kept : nullptr, false);
        ContainerWalk nested;
        const bool container = memberResult != -1 && (memberResult & engine::kResContainer) != 0;
        if (container) {
            nested = WalkContainer(fullName, engineFullName, depth + 1);
            memberResult = MergeContainerSummary(memberResult, nested.summary);
            walk.stopped = walk.stopped || nested.stopped;
        }
        memberResult = ReportObject(Subject{fullName, depth + 1}, memberResult, detection,
                                    container ? &nested : nullptr);
        const bool ignored = detection.fetched && IsIgnoredDetection(settings_, detection.kind);
        walk.summary |= SummaryContribution(memberResult, ignored);
        if (walk.stopped)
            break;
    }
    engine_.CloseContainer(record.get());
    return walk;
}

int32_t FileScanner::ReportObject(const Subject& subject, int32_t result, const Detection& detection,
                                  const ContainerWalk* container)
{
    const bool member = subject.depth > 0;
    ObjectOutcome outcome;
    outcome.path = subject.path;
    outcome.depth = subject.depth;
    outcome.detected = detection.fetched;
    outcome.kind = detection.kind;
    outcome.name = detection.name;
    std::string line = subject.path;
    std::string status = subject.path;
    bool logged = false;

    if (result != 0 && result != -1 && detection.fetched) {
        outcome.ignored = IsIgnoredDetection(settings_, detection.kind);
        if (!outcome.ignored) {
            const bool curePromptSounded = detection.kind == engine::kKindInfected &&
                                           settings_.InfectedFiles == config::kActionCure &&
                                           settings_.PromptOnAction != 0;
            if (!curePromptSounded && hooks_.playAlertSound)
                hooks_.playAlertSound();
            if (!windowRestored_ && window_ != nullptr) {
                window_->RestoreMainWindow();
                windowRestored_ = true;
            }
            const int32_t kind = detection.kind;
            counters_.Count(subject.path, [kind](Statistics& statistics) { CountDetectionKind(statistics, kind); });
        }
        std::string texts = " ";
        if (FindDetectionKind(detection.kind) != nullptr) {
            texts += KindWords(detection.kind) + " ";
        } else if (hooks_.internalError) {
            hooks_.internalError(detection.kind);
        } else {
            Log(Text(i18n::kMsgInternalError) + "\n");
        }
        texts += detection.name;
        line += texts;
        status += texts;
        outcome.nameColumn = NameColumnText(detection.kind, detection.name);

        actions::ActionRequest request;
        request.path = subject.path;
        request.kind = detection.kind;
        request.result = result;
        request.statusText = status;
        request.member = member;
        if (!member)
            request.identity = scannedFile_;
        if (outcome.ignored)
            request.action = config::kActionIgnore;
        else
            request.action = member ? config::kActionReport : ActionForKind(settings_, detection.kind);
        const actions::ActionOutcome done = actions_.Apply(request);
        line += done.logText;
        outcome.actionText = done.columnText;
        outcome.actionInEffect = done.actionInEffect;
        result |= done.addBits;
        outcome.listed = !outcome.ignored;
        logged = true;
    }

    if (container != nullptr && ContainerSummaryApplies(result)) {
        line += " " + Text(i18n::kMsgLogArchiveContainsInfected);
        if (container->stopped)
            line += " - " + Text(i18n::kMsgScanningInterrupted);
        status += " " + Text(i18n::kMsgArchiveContainsInfected);
        actions::ActionRequest request;
        request.path = subject.path;
        // A container inside a container cannot be acted on: it is reported.
        request.action = member ? config::kActionReport : container->choice.action;
        request.result = result;
        request.statusText = status;
        request.member = member;
        if (!member)
            request.identity = scannedFile_;
        request.container = true;
        request.archive = container->choice.containerClass != ContainerClass::kContainer;
        const actions::ActionOutcome done = actions_.Apply(request);
        line += done.logText;
        result |= done.addBits;
        outcome.actionInEffect = done.actionInEffect;
        if (!outcome.listed) {
            outcome.nameColumn = Text(container->choice.listMessage);
            outcome.actionText = done.columnText;
        }
        outcome.listed = true;
        outcome.containerSummary = true;
        outcome.archive = request.archive;
        logged = true;
    }

    bool errorTexts = false;
    if (!member) {
        const std::string texts = ResultWordTexts(result);
        line += texts;
        status += texts;
        errorTexts = !texts.empty();
        if (result != -1 && (result & engine::kResCureNotWritable) != 0)
            actions_.CureCopy(subject.path, &result, &line, &outcome.actionText);
    } else if (job_.logScanned || job_.logArchived) {
        const MemberTexts texts = MemberErrorTexts(result);
        line += texts.log;
        status += texts.status;
        errorTexts = !texts.log.empty();
    }
    logged = logged || errorTexts;
    // "- OK" only for an object that was read and found clean: a failure or
    // an error text must not be followed by it.
    if (!detection.fetched && !outcome.containerSummary && !errorTexts && result != -1 && job_.logScanned) {
        line += " " + Text(i18n::kMsgLogOk);
        logged = true;
    }

    const std::string debugSuffix = job_.debugLevel != 0 ? DebugResultSuffix(result) : std::string();
    outcome.result = result;
    if (!member)
        outcome.identity = scannedFile_;
    if (logged)
        outcome.logText = line + debugSuffix + "\n";
    outcome.statusText = status;
    if (outcome.listed)
        outcome.nameColumn += debugSuffix;
    for (OutcomeSink* sink : sinks_)
        sink->Report(outcome);
    return result;
}

void FileScanner::ForgetServiceDetection()
{
    // A detection kept for an earlier object (a member, a cured copy) must
    // not be taken for the one about to be scanned.
    engine::ServiceDetection stale;
    while (engine_.TakeServiceDetection(&stale)) {
    }
}

bool FileScanner::StopRequested() const
{
    return hooks_.stopRequested && hooks_.stopRequested();
}

void FileScanner::Log(const std::string& text) const
{
    if (hooks_.log)
        hooks_.log(text);
    else
        Reports().LogText(text);
}

}  // namespace zorva::scan
