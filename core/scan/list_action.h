// core/scan/list_action.h
// A command the user runs on rows of the report list after a scan: Cure
// (with Delete, Rename or Move for what cannot be cured), Delete, Rename or
// Move, one row at a time, through the same actions a scan uses. The action
// touches only the file the scan read (the row carries its identity). A list
// cure runs with prompts off, Cure for the row's kind and the chosen fallback
// for incurable objects; the engine checks the file again with cure allowed,
// pass after pass, while it still cures something, at most kMaxCurePasses
// times. Each row's log line goes to the log sink and a cured or acted-on
// object to the alert sink, as a scan's would.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "config/job_settings.h"
#include "core/actions/scan_actions.h"
#include "core/engine/engine_calls.h"
#include "core/scan/object_outcome.h"

namespace zorva::scan {

enum class ListActionKind { kCure, kDelete, kRename, kMove };

struct ListActionRow {
    std::string path;           // the object's full path
    int32_t kind = 0;           // the detection kind
    std::string detectionText;  // the detection's name
    std::string statusText;     // the row's "Status" cell as the scan wrote it (without the DBG suffix)
    int32_t result = 0;         // the row's result flags
    actions::FileIdentity identity;
    bool container = false;  // a container's summary row
    bool archive = false;    // that container is an archive
};

struct ListActionDone {
    int32_t result = 0;      // the row's new result flags
    std::string statusText;  // the "Status" cell (with " [%X]" under DBG)
    std::string actionText;  // the "Action" cell
    std::string logLine;     // written to the log (empty when nothing is)
    int passes = 0;          // engine checks a cure made
};

struct ListActionParts {
    engine::EngineCalls* engine = nullptr;  // required for Cure
    actions::ActionFiles* files = nullptr;
    actions::ActionEnvironment* environment = nullptr;
    actions::ActionRunState* run = nullptr;
    // The log and alert channels; each row's outcome reaches them in this order.
    std::vector<OutcomeSink*> sinks;
};

// The settings a list cure runs with: prompts off, infected objects (and the
// row's kind, when it has an action setting of its own) cured, incurable ones
// given `fallback` (config::kActionDelete, kActionRename or kActionMove).
config::JobSettings ListCureSettings(const config::JobSettings& job, int fallback, int32_t kind);

// One per command: a Delete's "Yes to all" holds for the command's later rows.
class ListActionRunner {
public:
    // The list asks its own question before deleting an archive, so the
    // actions do not ask again.
    ListActionRunner(const config::JobSettings& job, ListActionKind command, int fallback, ScanCounters& counters,
                     const ListActionParts& parts);

    ListActionDone Run(const ListActionRow& row);

private:
    ListActionDone Cure(const ListActionRow& row);
    int32_t CheckWithCure(const std::string& path);
    // The row's texts and log line, and the outcome handed to the sinks.
    ListActionDone Conclude(const ListActionRow& row, int32_t result, const std::string& log, const std::string& column,
                            int actionInEffect, int passes);

    config::JobSettings base_;
    config::JobSettings settings_;  // what the actions read; a cure sets it per row
    ListActionKind command_;
    int fallback_;
    ListActionParts parts_;
    actions::ScanActions actions_;
};

}  // namespace zorva::scan
