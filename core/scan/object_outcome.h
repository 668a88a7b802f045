// core/scan/object_outcome.h
// What the scan found out about one reported object, built once and
// handed to every reporting channel: the log, the report list with the
// status bar, the controller, the alert files (later the agent). A record
// stands for a file (once per scan pass), a container member or a boot
// record; a container whose members hold detections carries its summary in
// its own record.
// A channel is an OutcomeSink; the program's are in outcome_sinks.h.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/action_platform.h"

namespace zorva::scan {

struct ObjectOutcome {
    std::string path;  // the file, or a member's full name ("container/member")
    int depth = 0;     // 0 for a file; a member's nesting in its containers
    // The detection, when one was fetched.
    bool detected = false;
    int32_t kind = 0;
    std::string name;
    int32_t result = 0;              // the final result word, after the actions
    int actionInEffect = 0;          // what the action did (the container's for a summary); 0 when none ran
    bool ignored = false;            // an ignored detection: it is logged and goes nowhere else
    bool containerSummary = false;   // "contains infected objects"
    bool archive = false;            // the summarised container is an archive
    actions::FileIdentity identity;  // the file the scan read (files only)
    int32_t bootDisk = -1;           // a boot record's disk (BIOS number); -1 for files and members
    bool listed = false;             // the object has a row in the report list
    std::string logText;             // the log line with its newline; empty when nothing is logged
    std::string statusText;          // the object and its texts, as a prompt shows them
    std::string nameColumn;          // the report list's name column (with the result word under DBG)
    std::string actionText;          // the report list's action column

    bool Member() const { return depth > 0; }
    bool BootRecord() const { return bootDisk >= 0; }
};

class OutcomeSink {
public:
    virtual ~OutcomeSink() = default;
    // One reported object, in the order the scan reports them.
    virtual void Report(const ObjectOutcome& outcome) = 0;
    // A file (not a member) is done: every pass and every member reported.
    virtual void FileDone(const std::string& /*path*/) {}
};

}  // namespace zorva::scan
