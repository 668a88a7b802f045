// core/scan/program_scan_job.cpp
#include "core/scan/program_scan_job.h"

#include <memory>

#include "core/engine/engine_service_logic.h"
#include "core/scan/file_filter.h"
#include "core/scan/file_scanner.h"
#include "common/scan_counters.h"
#include "core/scan/zorva_scan_thread.h"

namespace zorva::scan {
namespace {

// The engine asks its cure question through the service hooks while it
// scans; for the length of a job the per-file scan answers it, so that the
// engine cures only what the actions then report.
class CureQuestionScope {
public:
    // `hooks_` refers to the engine's service hooks themselves. `previous_` holds the cure
    // question that was installed before, so that the destructor can put it back.
    explicit CureQuestionScope(FileScanner& scanner) : hooks_(engine::ServiceHooks()), previous_(hooks_.cureQuestion)
    {
        engine::EngineServiceHooks& hooks = hooks_;
        // The lambda holds `scanner` and the hooks by reference, so it is valid only while both
        // live.
        hooks_.cureQuestion = [&scanner, &hooks] {
            // The buffer is zeroed and its last byte forced to the terminator, so a name that
            // fills the buffer still ends.
            char name[engine::kDetectionNameBuffer] = {};
            const int32_t kind = hooks.fetchDetection(name);
            name[engine::kDetectionNameBuffer - 1] = '\0';
            return scanner.AnswerCureQuestion(kind, name);
        };
    }
    ~CureQuestionScope() { hooks_.cureQuestion = previous_; }
    // A copy would restore the previous hook a second time when it was destroyed.
    CureQuestionScope(const CureQuestionScope&) = delete;
    CureQuestionScope& operator=(const CureQuestionScope&) = delete;

private:
    engine::EngineServiceHooks& hooks_;
    std::function<int32_t()> previous_;
};

}  // namespace

void RunProgramScanJob(const std::vector<std::string>& objects, const config::JobSettings& job,
                       const ProgramScanJobParts& parts)
{
    // Without any one of the three required parts, the job reports nothing and runs nothing.
    if (parts.engine == nullptr || parts.actions == nullptr || parts.files == nullptr)
        return;
    // Lives for the whole function, so the engine services answer from `job` until the walk
    // returns.
    const engine::ServiceJobScope engineServices(job);
    // The member filter walks the type and mask lists with their cursors.
    config::ZorvaMainSettings memberSettings(job.scan);

    // The scanners get plain pointers; `parts` keeps ownership and must outlive the job.
    std::vector<OutcomeSink*> sinks;
    for (const std::unique_ptr<OutcomeSink>& sink : parts.sinks)
        sinks.push_back(sink.get());
    FileScanner scanner(*parts.engine, *parts.actions, TheScanCounters(), job, parts.window, sinks);
    std::unique_ptr<BootSectorScanner> bootScanner;
    // An own boot scanner is built only when no `boot` is given but disks are. It reports to the
    // same sinks. With neither, `walk.boot` stays null.
    if (parts.boot == nullptr && parts.bootDisks != nullptr) {
        bootScanner = std::make_unique<BootSectorScanner>(*parts.engine, *parts.actions, TheScanCounters(), job,
                                                          *parts.bootDisks, sinks);
        bootScanner->Hooks().addRunResult = parts.addRunResult;
        bootScanner->Hooks().playAlertSound = parts.playAlertSound;
    }
    ScanJobServices walk;
    walk.window = parts.window;
    walk.handler = &scanner;
    walk.files = parts.files;
    walk.boot = parts.boot != nullptr ? parts.boot : bootScanner.get();
    walk.prompt = parts.prompt;
    walk.stopRequested = parts.stopRequested;
    walk.waitWhilePaused = parts.waitWhilePaused;
    walk.progress = parts.progress;
    walk.addRunResult = parts.addRunResult;
    ZorvaScanThread worker(job, walk);

    // The hooks are set after `worker` exists, because they call into it, and before BeginJob and
    // Run.
    FileScannerHooks& hooks = scanner.Hooks();
    hooks.isExcluded = [&worker](const std::string& path) { return worker.FileExcludedNow(path); };
    hooks.acceptMember = [&memberSettings](const std::string& name, uint32_t size, const uint8_t* data, size_t length) {
        return MemberFilterAccepts(memberSettings, name, size, data, length);
    };
    hooks.objectFinished = [&worker](const std::string&) { worker.FileFinished(); };
    hooks.addRunResult = parts.addRunResult;
    // The walk's stop request: NS is applied there, once, for the whole job.
    hooks.stopRequested = [&worker] { return worker.StopSignalled(); };
    hooks.writeDebugFile = parts.writeDebugFile;
    hooks.playAlertSound = parts.playAlertSound;
    hooks.repairStartupReferences = parts.repairStartupReferences;

    // Declared last, it is destroyed first on return, restoring the previous cure question before
    // the scanner and worker go.
    const CureQuestionScope cureQuestion(scanner);
    scanner.BeginJob();
    worker.Run(objects);
}

}  // namespace zorva::scan
