// core/scan/corrupt_autorun.cpp
#include "core/scan/corrupt_autorun.h"

#include "core/engine/engine_api.h"
#include "core/scan/detection_kinds.h"
#include "core/scan/result_texts.h"

namespace zorva::scan {
namespace {

// Only these three actions act on the file. Cure, Report, Ignore or any other setting leave it in
// place, and the outcome keeps Report.
bool MovesTheFile(int action)
{
    return action == config::kActionDelete || action == config::kActionRename || action == config::kActionMove;
}

}  // namespace

// Each sink in turn receives Report and then FileDone for this path, in list order, before the
// same outcome is returned.
ObjectOutcome HandleCorruptAutorun(const std::string& path, const CorruptAutorunParts& parts)
{
    const config::JobSettings& job = *parts.job;
    const int32_t kind = engine::kKindSuspicious;
    ObjectOutcome outcome;
    outcome.path = path;
    outcome.detected = true;
    outcome.kind = kind;
    outcome.name = kCorruptAutorunName;
    outcome.listed = true;
    outcome.nameColumn = NameColumnText(kind, outcome.name);
    // What a scan makes of a detection the engine cannot cure.
    int32_t result = engine::kResDetected4 | engine::kResCannotCure;
    // The log line puts " - " between the path and the words, but the status text puts only a
    // blank. For path P the line is "P - words name" and the status is "P words name".
    const std::string texts = KindWords(kind) + " " + outcome.name;
    std::string line = path + " - " + texts;
    outcome.statusText = path + " " + texts;
    // This stays Report unless an applied action replaces it.
    outcome.actionInEffect = config::kActionReport;

    const int action = job.scan.IncurableFiles;
    if (MovesTheFile(action)) {
        actions::ActionRequest request;
        request.path = path;
        request.action = action;
        request.kind = kind;
        request.result = result;
        request.statusText = outcome.statusText;
        const actions::ActionOutcome done = parts.actions->Apply(request);
        line += done.logText;
        outcome.actionText = done.columnText;
        outcome.actionInEffect = done.actionInEffect;
        // Bits added by the action stay in the result that the sinks and the debug suffix see.
        result |= done.addBits;
    }
    outcome.result = result;
    const std::string debugSuffix = job.debugLevel != 0 ? DebugResultSuffix(result) : std::string();
    outcome.logText = line + debugSuffix + "\n";
    outcome.nameColumn += debugSuffix;
    for (OutcomeSink* sink : parts.sinks) {
        sink->Report(outcome);
        sink->FileDone(path);
    }
    return outcome;
}

}  // namespace zorva::scan
