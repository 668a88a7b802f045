// core/scan/scan_job.cpp
#include "core/scan/scan_job.h"

namespace zorva::scan {

// Builds one worker for the whole job from these settings, options and services, and hands it
// every object in a single call.
void RunScanJob(const std::vector<std::string>& objects, const ScanJobServices& services,
                const config::ZorvaMainSettings& settings, const ScanJobOptions& options)
{
    // Without a file system there is nothing to walk, so the job returns before anything is begun
    // or reported.
    if (services.files == nullptr)
        return;
    ZorvaScanThread worker(settings, options, services);
    worker.Run(objects);
}

}  // namespace zorva::scan
