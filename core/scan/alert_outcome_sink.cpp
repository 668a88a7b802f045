// core/scan/alert_outcome_sink.cpp
#include "core/scan/alert_outcome_sink.h"

#include <utility>

#include "report/alert_writer.h"

namespace zorva::scan {

AlertOutcomeSink::AlertOutcomeSink(Write write) : write_(std::move(write)) {}

void AlertOutcomeSink::Report(const ObjectOutcome& outcome)
{
    // A negative depth is ignored entirely and leaves the tracked state unchanged.
    if (outcome.depth < 0)
        return;
    const size_t depth = static_cast<size_t>(outcome.depth);
    if (firstInside_.size() <= depth)
        firstInside_.resize(depth + 1);
    // The object at this depth is done: what was found inside it (and inside
    // any container below it) belongs to it alone.
    const Found inside = firstInside_[depth];
    // Shrinking drops the entries of deeper containers, which are already closed, and the reset
    // gives a later sibling at this depth an empty start. For example, a detected member at depth
    // 1 marks slot 0; the file's own report at depth 0 then reads that mark and clears it.
    firstInside_.resize(depth + 1);
    firstInside_[depth] = Found();

    // This check comes after the bookkeeping, so an ignored or unlisted object still closes its
    // level, but its detection is never passed on to the containers around it.
    if (outcome.ignored || !outcome.listed)
        return;
    report::DetectionRecord record;
    record.objectKind = outcome.BootRecord() ? report::kAlertObjectBoot : report::kAlertObjectFile;
    record.objectName = outcome.path;
    record.action = outcome.actionInEffect;
    record.resultFlags = outcome.result;
    if (outcome.detected) {
        record.detectionKind = outcome.kind;
        record.virusName = outcome.name;
        // Every container around this object now holds a detection.
        for (size_t outer = 0; outer < depth; ++outer) {
            // Only the first detection inside each container is kept; later ones do not overwrite
            // it.
            if (!firstInside_[outer].any)
                firstInside_[outer] = Found{true, outcome.kind, outcome.name};
        }
    } else if (outcome.containerSummary && inside.any) {
        record.detectionKind = inside.kind;
        record.virusName = inside.name;
    } else {
        return;
    }
    Send(record);
}

void AlertOutcomeSink::FileDone(const std::string& /*path*/)
{
    // Clears the state between files so nothing found in one file reaches the next.
    firstInside_.clear();
}

void AlertOutcomeSink::Send(const report::DetectionRecord& record)
{
    if (write_) {
        write_(record);
        return;
    }
    // If there is no write callback and no process alert writer, the record is dropped.
    if (report::AlertWriter* alerts = report::ProcessAlerts())
        alerts->WriteAlert(report::kAlertDetection, record);
}

}  // namespace zorva::scan
