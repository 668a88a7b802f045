// core/scan/boot_sector_scanner.cpp
#include "core/scan/boot_sector_scanner.h"

#include <utility>

#include "common/report_sink.h"
#include "core/engine/engine_api.h"
#include "core/scan/detection_kinds.h"
#include "core/scan/result_texts.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "system/boot/boot_limits.h"

namespace zorva::scan {
namespace {

uint32_t EngineKind(boot::BootObjectKind kind)
{
    switch (kind) {
    case boot::BootObjectKind::kMasterBootRecord:
        return engine::kBootMasterRecord;
    case boot::BootObjectKind::kFloppyBootSector:
        return engine::kBootFloppySector;
    case boot::BootObjectKind::kPartitionBootSector:
        return engine::kBootPartitionSector;
    }
    // Reached only by a value outside the three enumerators, which falls back to the master boot
    // record.
    return engine::kBootMasterRecord;
}

// A floppy's statistics go to its drive; a hard disk's boot records have none.
std::string CountPath(const boot::BootObject& object)
{
    // Disk numbers below kFirstHardDisk are drive letters, so disk 1 gives "B:\". A number past Z,
    // or any hard disk, uses the object's name.
    if (object.disk < boot::kFirstHardDisk && object.disk < 26)
        return std::string(1, static_cast<char>('A' + object.disk)) + ":\\";
    return object.name;
}

std::string FillIn(uint32_t message, const std::string& value)
{
    std::string text = i18n::Message(message);
    const size_t at = text.find("%s");
    // Only the first "%s" is replaced, and a message without one is returned as is.
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

}  // namespace

BootSectorScanner::BootSectorScanner(engine::EngineCalls& engine, actions::ScanActions& actions, ScanCounters& counters,
                                     const config::JobSettings& job, BootDisks& disks, std::vector<OutcomeSink*> sinks)
    : engine_(engine), actions_(actions), counters_(counters), job_(job), disks_(disks), sinks_(std::move(sinks))
{
}

void BootSectorScanner::ScanDriveBootSector(int drive)
{
    // Negative drive numbers and hard disk numbers are refused here. Nothing is scanned when the
    // disks are being skipped.
    if (drive < 0 || static_cast<uint32_t>(drive) >= boot::kFirstHardDisk || disks_.Skipped())
        return;
    boot::ScanBootObjects(static_cast<uint32_t>(drive), disks_.Reader(), *this);
}

void BootSectorScanner::ScanHardDiskBootRecords()
{
    if (disks_.Skipped())
        return;
    const int32_t count = disks_.HardDiskCount();
    // The loop is bounded both by the disk count and by kFirstHardDisk; a count of zero or less
    // scans nothing.
    for (int32_t i = 0; i < count && static_cast<uint32_t>(i) < boot::kFirstHardDisk; ++i)
        boot::ScanBootObjects(boot::kFirstHardDisk + static_cast<uint32_t>(i), disks_.Reader(), *this);
}

int32_t BootSectorScanner::ScanBootObject(const boot::BootObject& object, uint8_t* sector)
{
    const config::ZorvaMainSettings& settings = job_.scan;
    engine::ServiceDetection stale;
    // Drains any detections and boot question left over from earlier calls, so whatever is taken
    // after the scan belongs to this object alone.
    while (engine_.TakeServiceDetection(&stale)) {
    }
    int32_t staleKind = 0;
    bool staleYes = false;
    engine_.TakeBootQuestion(&staleKind, &staleYes);

    engine::BootObjectCall call;
    call.kind = EngineKind(object.kind);
    call.disk = object.disk;
    call.head = object.address.head;
    call.cylinder = object.address.cylinder;
    call.sector = object.address.sector;
    call.partitionType = object.partitionType;
    call.bootIndicator = object.bootIndicator;
    call.name = object.name;
    // The engine may cure only when the infected-files action is cure; every other action passes
    // 0.
    const int32_t cureAllowed = settings.InfectedFiles == config::kActionCure ? 1 : 0;
    int32_t result = engine_.ScanBootObject(cureAllowed, settings.HeuristicAnalysis, call, sector);
    engine::ServiceDetection kept;
    engine_.TakeServiceDetection(&kept);
    int32_t questionKind = 0;
    bool answeredYes = false;
    const bool asked = engine_.TakeBootQuestion(&questionKind, &answeredYes);

    const std::string countPath = CountPath(object);
    // Every boot object counts as scanned, adding one sector's bytes, whether or not it was
    // detected.
    counters_.Count(countPath, [](Statistics& statistics) {
        ++statistics.Scanned;
        statistics.bytesScanned += boot::kSectorLength;
    });

    ObjectOutcome outcome;
    outcome.path = object.name;
    outcome.bootDisk = static_cast<int32_t>(object.disk);
    std::string line = object.name;
    std::string status = object.name;
    bool logged = false;
    if (HasDetection(result)) {
        char name[engine::kDetectionNameBuffer] = {};
        const int32_t kind = engine_.FetchDetection(name);
        // The buffer starts zeroed and its last byte is forced to zero, so the name is terminated
        // whatever FetchDetection writes into it.
        name[engine::kDetectionNameBuffer - 1] = '\0';
        outcome.detected = true;
        outcome.kind = kind;
        outcome.name = name;
        if (hooks_.playAlertSound)
            hooks_.playAlertSound();
        counters_.Count(countPath, [kind](Statistics& statistics) { CountDetectionKind(statistics, kind); });
        const std::string texts = " " + KindWords(kind) + " " + outcome.name;
        line += texts;
        status += texts;
        outcome.nameColumn = NameColumnText(kind, outcome.name);
        actions::BootRecordRequest request;
        request.countPath = countPath;
        request.result = result;
        // Set only when the engine asked the no-original question and the answer was yes.
        request.standardWritten = asked && questionKind == engine::kAskBootNoOriginal && answeredYes;
        const actions::ActionOutcome done = actions_.ApplyBootRecordAction(request);
        line += done.logText;
        outcome.actionText = done.columnText;
        outcome.actionInEffect = done.actionInEffect;
        outcome.listed = true;
        logged = true;
    }
    // Result words are appended whether or not there was a detection.
    const std::string texts = ResultWordTexts(result);
    line += texts;
    status += texts;
    logged = logged || !texts.empty();
    // The OK text is logged only when nothing else was said about the object, the result is not -1
    // and the job logs scanned objects.
    if (!outcome.detected && texts.empty() && result != -1 && job_.logScanned) {
        line += " " + std::string(i18n::Message(i18n::kMsgLogOk));
        logged = true;
    }
    const std::string debugSuffix = job_.debugLevel != 0 ? DebugResultSuffix(result) : std::string();
    outcome.result = result;
    // logText stays empty when there is nothing to log.
    if (logged)
        outcome.logText = line + debugSuffix + "\n";
    outcome.statusText = status;
    // The debug suffix goes on the name column only for listed outcomes.
    if (outcome.listed)
        outcome.nameColumn += debugSuffix;
    for (OutcomeSink* sink : sinks_)
        sink->Report(outcome);
    // Runs after the sinks have reported. A "no" answer to the no-original question adds the "did
    // not save" line to the log.
    if (asked && questionKind == engine::kAskBootNoOriginal && !answeredYes)
        Log(FillIn(i18n::kMsgVirusDidNotSaveBootFor, object.name) + "\n");
    if (hooks_.addRunResult)
        hooks_.addRunResult(RunMaskWord(result));
    return result;
}

void BootSectorScanner::Log(const std::string& text) const
{
    // The log hook, when set, takes the place of the report sink.
    if (hooks_.log)
        hooks_.log(text);
    else
        Reports().LogText(text);
}

}  // namespace zorva::scan
