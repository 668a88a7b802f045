// core/engine/engine_service_logic.h
// The decisions inside the engine services that need no platform: the
// temporary-name search, the progress value, the answers of the question
// entry, the driver-image test of a deletion, and the hooks through which the
// services reach the rest of the program (task thread, scan job, window,
// job control). Every hook has a default that works on its own, so the table
// is complete before those parts are wired to it.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/path_rules.h"
#include "common/prompt.h"
#include "config/job_settings.h"

namespace zorva::engine {

// Temporary files: "zrv%05u.tmp", the counter runs 0..99999 and wraps; at most
// this many names are tried before the service fails.
constexpr uint32_t kTemporaryNameRange = 100000;
constexpr uint32_t kTemporaryNameTries = 100000;
// Progress ticks: +5 per tick; in memory mode 0..1000 in steps of 1.
constexpr uint32_t kProgressStep = 5;
constexpr uint32_t kMemoryProgressTop = 1000;
// A file locked by a process that was just stopped: wait before deleting again.
constexpr uint32_t kDeleteRetryMilliseconds = 1000;

// The name "zrv%05u.tmp" in `folder` for `counter`.
std::string TemporaryName(const std::string& folder, uint32_t counter);

// Finds an unused temporary name: advances `counter` (wrapping at 100000)
// past names for which `exists` answers true. Empty after 100000 tries.
std::string FindTemporaryName(const std::string& folder, uint32_t* counter,
                              const std::function<bool(const std::string&)>& exists);

// The progress value after one tick.
uint32_t NextProgressValue(uint32_t value, bool memoryScan);

// Driver image: "MZ", a header offset inside the file, "PE\0\0", machine
// 0x14C, an optional header of 224 bytes and subsystem 1 (native). `head` is
// the file's start, `fileLength` its whole length.
bool IsDriverImage(const uint8_t* head, size_t headLength, uint64_t fileLength);
// The header offset the test needs to read up to (bytes from the start).
constexpr size_t kDriverTestHeadLength = 4096;

// Paths compared the platform's way: ASCII letters without regard to case.
bool SamePath(const std::string& a, const std::string& b);
// The folder's path occurs in the object's path (case ignored).
bool PathContainsFolder(const std::string& path, const std::string& folder);

// The cure question before the actions are wired: Yes exactly when the
// detection kind's action setting (of the running job, else
// CurrentScanSettings) is Cure; a kind outside 1, 2, 4..9 answers No.
int32_t CureAnswerFromSettings(int32_t kind);

// While a scan job runs, the services answer from the settings it took at
// its start (the cure question's action settings, mail files, packed objects
// and their log line, prompts off, the temporary folder, NS for the progress
// tick's stop flag); outside a job, at
// start-up and at exit, from the process's own. The job holds one of these
// for its length.
class ServiceJobScope {
public:
    explicit ServiceJobScope(const config::JobSettings& job);
    ~ServiceJobScope();
    ServiceJobScope(const ServiceJobScope&) = delete;
    ServiceJobScope& operator=(const ServiceJobScope&) = delete;

private:
    std::shared_ptr<const config::JobSettings> previous_;
};

// Hooks: replaced by the parts that own them (and by tests); Reset restores
// the defaults.
struct EngineServiceHooks {
    // The task thread's temporary-file list (default: kept in TemporaryFilesRecorded()).
    std::function<void(const std::string& name)> recordTemporaryFile;
    // The temporary folder (default: the settings' temporary folder).
    std::function<std::string()> temporaryFolder;
    // Question kind 0 (default: CureAnswerFromSettings of the kind command 18 gives).
    std::function<int32_t()> cureQuestion;
    // Question kinds 2 and 3: the boot-sector questions, Yes/No boxes whose
    // default answer is Yes. Default: the process's prompt routine (Reports()).
    PromptRoutine prompt;
    // Command 18 of the loaded engine: kind, name written (129 bytes).
    // Default: the process's engine (TheEngine) when it is loaded, else 0.
    std::function<int32_t(char* name)> fetchDetection;
    // Entry 30: count one packed object (default: PackedObjectsCounted()).
    std::function<void()> countPacked;
    // Entry 36: the scan job's stop flag and the progress bar.
    std::function<bool()> stopRequested;
    std::function<void(uint32_t value)> showProgress;
    // Delete step 2: stops a process that runs this file; true when one was stopped.
    std::function<bool(const std::string& path)> terminateFileProcess;
    // Open step 4: impersonates the owner of an encrypted file (job control's
    // account lookup); true when impersonating. stopImpersonation ends it.
    std::function<bool(const std::string& path)> impersonateFileOwner;
    std::function<void()> stopImpersonation;
    // Entry 55, after a detection in a running process: the process stopped,
    // the file's startup references removed and, unless `keepPolicies`, the
    // registry editor switched back on. Default: nothing.
    std::function<void(const std::string& imagePath, bool keepPolicies)> processDetected;
    // Sleeping between delete attempts (tests replace it).
    std::function<void(uint32_t milliseconds)> sleep;
    // Deferred to restart (default: the scheduler the program installs with
    // SetRestartScheduler, else false).
    std::function<bool(const std::string& existing, const std::string& newName)> scheduleAtRestart;
};
EngineServiceHooks& ServiceHooks();
void ResetServiceHooks();

// The platform's side of the defaults above; the Win32 service table installs
// it when it is built. Until then the defaults answer No/0/false.
struct ServicePlatformDefaults {
    int32_t (*fetchDetection)(char* name) = nullptr;
    void (*sleep)(uint32_t milliseconds) = nullptr;
};
void SetServicePlatformDefaults(const ServicePlatformDefaults& defaults);
// The default of scheduleAtRestart: the program's operations deferred to restart.
using RestartScheduler = bool (*)(const std::string& existing, const std::string& newName);
void SetRestartScheduler(RestartScheduler schedule);

// What the defaults keep.
std::vector<std::string> TemporaryFilesRecorded();
uint32_t PackedObjectsCounted();

// The state the services share with the scan job.
struct KeptDetection {
    std::string object;
    std::string name;
    int32_t kind = 0;
    int32_t flags = 0;
};
// Entry 31 keeps the detection of the current object; the scan job takes it
// for the report. False when nothing was kept.
bool TakeKeptDetection(KeptDetection* detection);
void KeepDetection(const KeptDetection& detection);
// Entry 32's boot questions (kinds 2 and 3): the last one asked and its
// answer, kept for the report of the boot object being scanned. False when
// none was asked since the last take.
struct BootQuestionAnswer {
    int32_t kind = 0;
    bool yes = false;
};
bool TakeBootQuestionAnswer(BootQuestionAnswer* answer);
// Entries 32 kinds 2 and 3 set the action in effect (Cure or Report).
int32_t QuestionActionInEffect();
void SetQuestionActionInEffect(int32_t action);
// Entry 36: progress in memory mode (the memory scan switches it on).
void SetMemoryProgressMode(bool memoryScan);
bool MemoryProgressMode();
uint32_t ProgressValue();
void ResetProgressValue();
// Entry 36's step: advances the value and shows it; returns the stop flag,
// which a running job with NS never sees.
int32_t ProgressTick();
// Entry 32.
int32_t AnswerQuestion(int32_t kind);
// Entry 30: whether to unpack; logs and counts when CheckPackedFiles is on.
int32_t PackedObjectFound(const char* packer, int32_t kind, const char* object);
// Entry 31.
void DetectionFound(const char* object, int32_t flags);

}  // namespace zorva::engine
