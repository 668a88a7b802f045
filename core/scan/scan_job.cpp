// core/scan/scan_job.cpp
#include "core/scan/scan_job.h"

#include "config/process_settings.h"

namespace zorva::scan {

void RunScanJob(const std::vector<std::string>& objects, const ScanJobServices& services,
                const config::ZorvaMainSettings& settings, const ScanJobOptions& options)
{
    if (services.files == nullptr)
        return;
    ZorvaScanThread worker(settings, options, services);
    worker.Run(objects);
}

void RunScanJob(const std::vector<std::string>& objects, const ScanJobServices& services)
{
    // Copied once: a settings page that changes them mid-job changes the next job.
    const config::ZorvaMainSettings settings(config::CurrentScanSettings());
    RunScanJob(objects, services, settings, ScanJobOptions::FromProcess());
}

}  // namespace zorva::scan
