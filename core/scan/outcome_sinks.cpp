// core/scan/outcome_sinks.cpp
#include "core/scan/outcome_sinks.h"

#include <utility>

#include "common/report_sink.h"
#include "core/engine/engine_api.h"
#include "core/scan/detection_kinds.h"

namespace zorva::scan {

// An empty `log` is kept as it is; Report then writes through the process's report sink instead of
// calling it.
LogOutcomeSink::LogOutcomeSink(std::function<void(const std::string& text)> log) : log_(std::move(log)) {}

void LogOutcomeSink::Report(const ObjectOutcome& outcome)
{
    // Records with no log line are skipped here, whatever else they carry.
    if (outcome.logText.empty())
        return;
    if (log_)
        log_(outcome.logText);
    else
        Reports().LogText(outcome.logText);
}

WindowOutcomeSink::WindowOutcomeSink(notify::JobWindow& window, const ScanCounters& counters)
    : window_(window), counters_(counters)
{
}

// The status bar shows what the run counters hold when the record arrives, not anything taken from
// the record.
void WindowOutcomeSink::Report(const ObjectOutcome& outcome)
{
    if (outcome.ignored)
        return;
    const Statistics& total = counters_.RunTotal();
    window_.SetStatusText(notify::kStatusDetections, std::to_string(TotalDetections(total)), false);
    window_.SetStatusText(notify::kStatusScanned, std::to_string(total.Scanned), false);
    window_.RefreshStatistics();
    // An object that is not listed still refreshes the totals but gets no row.
    if (!outcome.listed)
        return;
    notify::ReportRow row;
    row.objectPath = outcome.path;
    row.nameColumn = outcome.nameColumn;
    row.actionText = outcome.actionText;
    // Rows for objects without a fetched detection (a corruption text, a summary) carry kind 0.
    row.kind = outcome.detected ? outcome.kind : 0;
    row.resultWord = outcome.result;
    row.depth = outcome.depth;
    row.container = outcome.containerSummary;
    row.archive = outcome.archive;
    // Without a detection name, the row's detection text falls back to the name column.
    row.detectionText = outcome.detected ? outcome.name : outcome.nameColumn;
    row.identityKnown = outcome.identity.known;
    row.volume = outcome.identity.volume;
    row.fileIndex = outcome.identity.index;
    row.bootDisk = outcome.bootDisk;
    window_.AddReportRow(row);
}

ControllerOutcomeSink::ControllerOutcomeSink(notify::ControllerLink& controller) : controller_(controller) {}

void ControllerOutcomeSink::Report(const ObjectOutcome& outcome)
{
    // A file the engine could not examine whole is told too (kind 0, no
    // name): the controller must not take it for clean.
    if (!outcome.Member() && !outcome.detected && outcome.result != -1 &&
        (outcome.result & engine::kResNoMemory) != 0) {
        controller_.SendDetection(outcome.path, std::string(), outcome.result, 0);
        return;
    }
    if (outcome.ignored || !outcome.listed || !outcome.detected)
        return;
    // A member's result is sent as -1, so only whole files carry a result word to the controller.
    controller_.SendDetection(outcome.path, outcome.name, outcome.Member() ? -1 : outcome.result, outcome.kind);
}

void ControllerOutcomeSink::FileDone(const std::string& path)
{
    // Sent once per file, after all its passes and members.
    controller_.SendFolderOf(path);
}

}  // namespace zorva::scan
