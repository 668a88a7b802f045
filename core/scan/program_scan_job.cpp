// core/scan/program_scan_job.cpp
#include "core/scan/program_scan_job.h"

#include "config/process_settings.h"
#include "core/scan/file_filter.h"
#include "core/scan/file_scanner.h"
#include "common/scan_counters.h"
#include "core/scan/zorva_scan_thread.h"

namespace zorva::scan {

void RunProgramScanJob(const std::vector<std::string>& objects, const ProgramScanJobParts& parts)
{
    if (parts.engine == nullptr || parts.actions == nullptr || parts.files == nullptr)
        return;
    // Copied once: a settings page that changes them mid-job changes the next job.
    const config::ZorvaMainSettings settings(config::CurrentScanSettings());
    // The member filter walks the type and mask lists with their cursors.
    config::ZorvaMainSettings memberSettings(settings);

    std::vector<OutcomeSink*> sinks;
    for (const std::unique_ptr<OutcomeSink>& sink : parts.sinks)
        sinks.push_back(sink.get());
    FileScanner scanner(*parts.engine, *parts.actions, TheScanCounters(), settings, parts.window, sinks);
    ScanJobServices services;
    services.window = parts.window;
    services.handler = &scanner;
    services.files = parts.files;
    services.boot = parts.boot;
    services.prompt = parts.prompt;
    services.stopRequested = parts.stopRequested;
    services.waitWhilePaused = parts.waitWhilePaused;
    services.progress = parts.progress;
    ZorvaScanThread worker(settings, ScanJobOptions::FromProcess(), services);

    FileScannerHooks& hooks = scanner.Hooks();
    hooks.isExcluded = [&worker](const std::string& path) { return worker.FileExcludedNow(path); };
    hooks.acceptMember = [&memberSettings](const std::string& name, uint32_t size, const uint8_t* data,
                                           size_t length) {
        return MemberFilterAccepts(memberSettings, name, size, data, length);
    };
    hooks.objectFinished = [&worker](const std::string&) { worker.FileFinished(); };
    hooks.addRunResult = parts.addRunResult;
    hooks.stopRequested = parts.stopRequested;
    hooks.writeDebugFile = parts.writeDebugFile;

    scanner.BeginJob();
    worker.Run(objects);
}

}  // namespace zorva::scan
