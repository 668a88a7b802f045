// core/scan/file_scanner.h
// FileScanner: the per-file scan. For every file (or named stream) the walk
// hands over it runs the engine, fetches the detection, walks the members of
// a container (recursively), counts, applies the action of the detection
// kind, builds one ObjectOutcome per reported object and hands it to every
// reporting channel (OutcomeSink), and scans the file again while the engine
// keeps curing it. What lies outside (the walk's exclusions and member filter,
// the progress sent after each object, the exit code's result mask, sounds,
// the startup-reference repair) comes in as hooks; every hook may be left
// empty.
// Platform-independent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/job_settings.h"
#include "core/notify/job_window.h"
#include "core/scan/detection_kinds.h"
#include "core/engine/engine_api.h"
#include "core/engine/engine_calls.h"
#include "core/scan/file_scan_handler.h"
#include "core/scan/object_outcome.h"
#include "core/actions/scan_actions.h"
#include "common/path_rules.h"
#include "common/scan_counters.h"

namespace zorva::scan {

// Containers inside containers are opened down to this many levels; each
// level holds one member record (8204 bytes) and a stack frame, so the limit
// bounds memory and stack for a hostile archive of archives.
constexpr int kMaxContainerDepth = 600;
// A cure loop whose engine claims "cured" on every pass is cut off here: an
// engine that never stops curing must not hang the scan. Real cures converge
// within two or three passes.
constexpr int kMaxCurePasses = 32;

struct FileScannerHooks {
    // The walk's exclusion test, re-checked before the file is opened.
    std::function<bool(const std::string& path)> isExcluded;
    // The walk's file filter for a member: full name, size and (when asked
    // for) its first data bytes. False skips the member.
    std::function<bool(const std::string& name, uint32_t size, const uint8_t* data, size_t length)> acceptMember;
    // After each object: statistics with the percentage to the controller.
    std::function<void(const std::string& path)> objectFinished;
    // The run's result mask (the process exit code).
    std::function<void(int32_t word)> addRunResult;
    // The job's stop request, as the walk takes it (under NS never).
    std::function<bool()> stopRequested;
    // Path resolution; the path as given when empty.
    std::function<std::string(const std::string& path)> makeAbsolute;
    // DBG above 1: the debug file keeps the name of the object handed to the engine.
    std::function<void(const std::string& path)> writeDebugFile;
    // The engine found an infection whose cure it could not write in place:
    // the file's startup references are repaired before it is scanned again.
    std::function<void(const std::string& path)> repairStartupReferences;
    std::function<void()> playAlertSound;
    // The scan's own log lines, besides the objects' (the process's report
    // sink when empty): a path too long, a container opened under LogArchived.
    std::function<void(const std::string& text)> log;
    // A detection kind the report texts do not know.
    std::function<void(int32_t kind)> internalError;
};

class FileScanner : public FileScanHandler {
public:
    // `job` is the job's settings; `window` (the activity text, the restore
    // of the main window) may be null. `sinks` get every reported object, in
    // their order.
    FileScanner(engine::EngineCalls& engine, actions::ScanActions& actions, ScanCounters& counters,
                const config::JobSettings& job, notify::JobWindow* window, std::vector<OutcomeSink*> sinks);

    FileScannerHooks& Hooks() { return hooks_; }

    // A job begins: the main window may be restored once again.
    void BeginJob() { windowRestored_ = false; }

    int32_t ScanFile(const std::string& path, uint64_t size) override;

    // The engine's cure question about the object it is scanning: `kind` and
    // `name` are the detection it asks about.
    int32_t AnswerCureQuestion(int32_t kind, const std::string& name);

private:
    struct Detection {
        bool fetched = false;
        int32_t kind = 0;
        std::string name;
    };
    struct ContainerWalk {
        int32_t summary = engine::kResContainer;
        ContainerChoice choice;
        bool stopped = false;
    };
    struct Subject {
        std::string path;  // the file, or a member's full name
        int depth = 0;     // 0 for a file
    };

    int32_t ScanPass(const std::string& path, uint32_t size);
    Detection FetchDetection(int32_t result, const engine::ServiceDetection* kept, bool origin);
    ContainerWalk WalkContainer(const std::string& path, const std::string& engineName, int depth);
    int32_t ReportObject(const Subject& subject, int32_t result, const Detection& detection,
                         const ContainerWalk* container);
    void ForgetServiceDetection();
    bool StopRequested() const;
    void Log(const std::string& text) const;

    engine::EngineCalls& engine_;
    actions::ScanActions& actions_;
    ScanCounters& counters_;
    const config::JobSettings& job_;
    const config::ZorvaMainSettings& settings_;  // the job's scan settings
    notify::JobWindow* window_;
    std::vector<OutcomeSink*> sinks_;
    FileScannerHooks hooks_;
    bool windowRestored_ = false;
    // The object the engine is working on, for its cure question.
    std::string currentPath_;
    int currentDepth_ = 0;
    // The file the current pass scanned, for the action on it.
    actions::FileIdentity scannedFile_;
};

}  // namespace zorva::scan
