// core/scan/scan_job.h
// The scan job as job control runs it on the scan thread: one call walks the
// objects (begin, every object, end). The settings are the job's own copy.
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

// The same with the process's current scan settings and options.
void RunScanJob(const std::vector<std::string>& objects, const ScanJobServices& services);

}  // namespace zorva::scan
