// core/scan/corrupt_autorun.h
// An autorun.inf whose commands start nothing that exists: a worm that was
// removed leaves it behind, and Windows would still offer its command when
// the drive is opened. The startup check reports it as a detection of its
// own ("probably infected with" kCorruptAutorunName), gives it the action of
// IncurableFiles when that is Delete, Rename or Move (any other setting
// leaves the file in place) and reports it as the scan reports a file: the
// log line, the report list's row and the alert file.
// Platform-independent.
#pragma once

#include <string>
#include <vector>

#include "config/job_settings.h"
#include "core/actions/scan_actions.h"
#include "core/scan/object_outcome.h"

namespace zorva::scan {

inline constexpr char kCorruptAutorunName[] = "Win32.Worm.AutorunInf.corrupted";

struct CorruptAutorunParts {
    const config::JobSettings* job = nullptr;  // required
    actions::ScanActions* actions = nullptr;   // required
    std::vector<OutcomeSink*> sinks;           // each receives the outcome, in this order
};

// Acts on the autorun.inf at `path` and reports it; the outcome the sinks received.
ObjectOutcome HandleCorruptAutorun(const std::string& path, const CorruptAutorunParts& parts);

}  // namespace zorva::scan
