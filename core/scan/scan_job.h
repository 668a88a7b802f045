// core/scan/scan_job.h
// The walk of one job in one call (begin, every object, end) with the given
// settings and options. The program's job (program_scan_job.h) adds the
// per-file scan behind it.
// Platform-independent.
#pragma once

#include <string>
#include <vector>

#include "config/main_settings.h"
#include "core/scan/zorva_scan_thread.h"

namespace zorva::scan {

// Runs one job over `objects` with the given scan settings and options.
void RunScanJob(const std::vector<std::string>& objects, const ScanJobServices& services,
                const config::ZorvaMainSettings& settings, const ScanJobOptions& options);

}  // namespace zorva::scan
