// core/scan/outcome_sinks.h
// The program's reporting channels of a scan job, one sink each: the log
// line; the status bar's totals and the report list's row (through the job
// window); the controller's detection and folder messages; the alert files
// (alert_outcome_sink.h). The composition root builds the list; a new channel
// is a new sink there.
// Platform-independent.
#pragma once

#include <functional>
#include <string>

#include "common/scan_counters.h"
#include "core/notify/controller_link.h"
#include "core/notify/job_window.h"
#include "core/scan/object_outcome.h"

namespace zorva::scan {

// The log: every record with a log line.
class LogOutcomeSink final : public OutcomeSink {
public:
    // `log` receives the text; empty: the process's report sink (the log file).
    explicit LogOutcomeSink(std::function<void(const std::string& text)> log = {});
    void Report(const ObjectOutcome& outcome) override;

private:
    std::function<void(const std::string& text)> log_;
};

// The window: after every object that is not ignored the status bar's run
// totals (detections, objects scanned) and the statistics window; a row in
// the report list for every listed object.
class WindowOutcomeSink final : public OutcomeSink {
public:
    WindowOutcomeSink(notify::JobWindow& window, const ScanCounters& counters);
    void Report(const ObjectOutcome& outcome) override;

private:
    notify::JobWindow& window_;
    const ScanCounters& counters_;
};

// The controller: every listed detection (a member's with the result -1),
// and the folder of every file.
class ControllerOutcomeSink final : public OutcomeSink {
public:
    explicit ControllerOutcomeSink(notify::ControllerLink& controller);
    void Report(const ObjectOutcome& outcome) override;
    void FileDone(const std::string& path) override;

private:
    notify::ControllerLink& controller_;
};

}  // namespace zorva::scan
