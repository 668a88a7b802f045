// core/engine/engine_service_logic.cpp
#include "core/engine/engine_service_logic.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "config/command_line/run_flags.h"
#include "config/main_settings.h"
#include "config/process_settings.h"
#include "core/engine/engine_api.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "common/report_sink.h"
#include "common/byte_order.h"
#include "common/text_case.h"

namespace zorva::engine {
namespace {

// Guards the recorded temporary names, the kept detection and the boot answer, with their
// has-flags.
std::mutex g_lock;  // the kept detection, the recorded temporary names
std::vector<std::string> g_temporaryFiles;
// Raised by the default countPacked hook, read by PackedObjectsCounted, cleared by
// ResetServiceHooks.
std::atomic<uint32_t> g_packedCount{0};
KeptDetection g_kept;
bool g_hasKept = false;
// Set from the user's answer to a boot question: cure for yes, report for no.
std::atomic<int32_t> g_actionInEffect{config::kActionReport};
std::atomic<bool> g_memoryProgress{false};
BootQuestionAnswer g_bootAnswer;
bool g_hasBootAnswer = false;
std::atomic<uint32_t> g_progress{0};
// Copied whole by SetServicePlatformDefaults; the default hooks read it at each call, so null
// members there make those hooks answer 0 or do nothing.
ServicePlatformDefaults g_platform;
std::atomic<RestartScheduler> g_restartScheduler{nullptr};
std::mutex g_jobLock;  // the running job's settings
// Shared so that a ServiceSettings taken during a job keeps that job's settings alive after its
// ServiceJobScope ends.
std::shared_ptr<const config::JobSettings> g_job;

// What the services answer from: the running job's settings, else (no job
// runs) the process's own. Holds the job's copy while it is read.
class ServiceSettings {
public:
    // Takes one copy of the job pointer under the lock; every later answer of this object reads
    // that same job (or the process settings), even when the job changes meanwhile.
    ServiceSettings()
    {
        std::lock_guard<std::mutex> hold(g_jobLock);
        job_ = g_job;
    }
    const config::ZorvaMainSettings& Scan() const
    {
        return job_ != nullptr ? job_->scan : config::CurrentScanSettings();
    }
    bool PromptsOff() const { return job_ != nullptr ? job_->promptsOff : config::RunFlags().PromptsOff(); }
    bool LogPacked() const { return job_ != nullptr ? job_->logPacked : config::Settings().LogPacked != 0; }
    std::string TemporaryFolder() const
    {
        return job_ != nullptr ? job_->temporaryFolder : config::RunState().temporaryFolder;
    }
    // NS belongs to the scan job: outside one, a stop is always heard.
    bool NotStoppable() const { return job_ != nullptr && job_->notStoppable; }

private:
    std::shared_ptr<const config::JobSettings> job_;
};

// The hooks used until a caller replaces them: no stop request, no progress display, no process
// termination, impersonation or restart scheduling unless a scheduler is set.
EngineServiceHooks DefaultHooks()
{
    EngineServiceHooks hooks;
    hooks.recordTemporaryFile = [](const std::string& name) {
        std::lock_guard<std::mutex> hold(g_lock);
        g_temporaryFiles.push_back(name);
    };
    hooks.temporaryFolder = [] { return ServiceSettings().TemporaryFolder(); };
    hooks.fetchDetection = [](char* name) { return g_platform.fetchDetection ? g_platform.fetchDetection(name) : 0; };
    // Goes through ServiceHooks() rather than its own fetch hook, so a replaced fetchDetection is
    // also used for the cure question.
    hooks.cureQuestion = [] {
        char name[kDetectionNameBuffer] = {};
        return CureAnswerFromSettings(ServiceHooks().fetchDetection(name));
    };
    hooks.prompt = [](const PromptBox& box) { return Reports().Prompt(box); };
    hooks.countPacked = [] { ++g_packedCount; };
    hooks.stopRequested = [] { return false; };
    hooks.showProgress = [](uint32_t) {};
    hooks.terminateFileProcess = [](const std::string&) { return false; };
    hooks.impersonateFileOwner = [](const std::string&) { return false; };
    hooks.stopImpersonation = [] {};
    hooks.sleep = [](uint32_t milliseconds) {
        if (g_platform.sleep != nullptr)
            g_platform.sleep(milliseconds);
    };
    hooks.scheduleAtRestart = [](const std::string& existing, const std::string& newName) {
        RestartScheduler schedule = g_restartScheduler.load();
        return schedule != nullptr && schedule(existing, newName);
    };
    return hooks;
}

EngineServiceHooks& MutableHooks()
{
    // Built once on first use; ResetServiceHooks assigns fresh defaults to this same object.
    static EngineServiceHooks hooks = DefaultHooks();
    return hooks;
}

}  // namespace

std::string TemporaryName(const std::string& folder, uint32_t counter)
{
    char name[16];
    // The counter is taken modulo the name range: counter 7 in folder "C:\T" gives
    // "C:\T\zrv00007.tmp" when the range exceeds 7.
    std::snprintf(name, sizeof name, "zrv%05u.tmp", static_cast<unsigned>(counter % kTemporaryNameRange));
    return folder + "\\" + name;
}

// Tries up to kTemporaryNameTries consecutive numbers. The counter advances past each name tried,
// the one returned included, so the next search starts after it. Empty when every name tried
// exists.
std::string FindTemporaryName(const std::string& folder, uint32_t* counter,
                              const std::function<bool(const std::string&)>& exists)
{
    for (uint32_t tries = 0; tries < kTemporaryNameTries; ++tries) {
        const std::string name = TemporaryName(folder, *counter);
        *counter = (*counter + 1) % kTemporaryNameRange;
        if (!exists(name))
            return name;
    }
    return std::string();
}

// In memory mode the value climbs by one and returns to 0 after kMemoryProgressTop; otherwise it
// grows by kProgressStep and wraps past the uint32_t range.
uint32_t NextProgressValue(uint32_t value, bool memoryScan)
{
    if (memoryScan)
        return value >= kMemoryProgressTop ? 0 : value + 1;
    return value + kProgressStep;
}

// Reads only the first headLength bytes. The PE header offset at 0x3C must lie inside the file,
// and the header, the 24-byte file header plus a 224-byte optional header, must lie inside the
// bytes given.
bool IsDriverImage(const uint8_t* head, size_t headLength, uint64_t fileLength)
{
    if (head == nullptr || headLength < 0x40 || head[0] != 'M' || head[1] != 'Z')
        return false;
    const uint32_t nt = LoadLe32(head + 0x3C);
    // The header offset must lie inside the file; the test reads what it can.
    if (nt >= fileLength || static_cast<uint64_t>(nt) + 24 + 224 > headLength)
        return false;
    const uint8_t* p = head + nt;
    // PE signature, machine 0x14C (i386) at +4, and an optional header of 224 bytes (PE32) at +20;
    // the subsystem word lies 68 bytes into that optional header.
    if (std::memcmp(p, "PE\0\0", 4) != 0 || LoadLe16(p + 4) != 0x14C || LoadLe16(p + 20) != 224)
        return false;
    return LoadLe16(p + 24 + 68) == 1;  // subsystem: native
}

bool SamePath(const std::string& a, const std::string& b)
{
    return EqualsIgnoreCase(a, b);
}

bool PathContainsFolder(const std::string& path, const std::string& folder)
{
    // A case-insensitive ASCII substring test, not a path-component match: "C:\Temp2\a" contains
    // "temp". An empty folder never matches.
    return !folder.empty() && LowerAscii(path).find(LowerAscii(folder)) != std::string::npos;
}

// Maps a detection kind to the scan setting for that kind; 1 only when that setting is cure.
// Unknown kinds answer 0 without looking at the settings.
int32_t CureAnswerFromSettings(int32_t kind)
{
    const ServiceSettings now;
    const config::ZorvaMainSettings& settings = now.Scan();
    int action = config::kActionReport;
    switch (kind) {
    case kKindInfected:
        action = settings.InfectedFiles;
        break;
    case kKindModification:
        action = settings.IncurableFiles;
        break;
    case kKindSuspicious:
        action = settings.SuspiciousFiles;
        break;
    case kKindAdware:
        action = settings.ActionAdware;
        break;
    case kKindDialer:
        action = settings.ActionDialers;
        break;
    case kKindJoke:
        action = settings.ActionJokes;
        break;
    case kKindRiskware:
        action = settings.ActionRiskware;
        break;
    case kKindHacktool:
        action = settings.ActionHacktools;
        break;
    default:
        return 0;
    }
    return action == config::kActionCure ? 1 : 0;
}

// The copy is made before the lock is taken. Scopes nest: each restores the job that was current
// when it began.
ServiceJobScope::ServiceJobScope(const config::JobSettings& job)
{
    auto copy = std::make_shared<const config::JobSettings>(job);
    std::lock_guard<std::mutex> hold(g_jobLock);
    previous_ = std::move(g_job);
    g_job = std::move(copy);
}

ServiceJobScope::~ServiceJobScope()
{
    std::lock_guard<std::mutex> hold(g_jobLock);
    g_job = std::move(previous_);
}

EngineServiceHooks& ServiceHooks()
{
    return MutableHooks();
}

// Besides the hooks, clears the temporary names, the kept detection and the packed count; the boot
// answer and the progress value are left as they are.
void ResetServiceHooks()
{
    MutableHooks() = DefaultHooks();
    std::lock_guard<std::mutex> hold(g_lock);
    g_temporaryFiles.clear();
    g_hasKept = false;
    g_packedCount = 0;
}

void SetServicePlatformDefaults(const ServicePlatformDefaults& defaults)
{
    g_platform = defaults;
}

void SetRestartScheduler(RestartScheduler schedule)
{
    g_restartScheduler.store(schedule);
}

std::vector<std::string> TemporaryFilesRecorded()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_temporaryFiles;
}

uint32_t PackedObjectsCounted()
{
    return g_packedCount.load();
}

// One-shot: a kept detection is handed out once, and a second call without a new KeepDetection
// answers false.
bool TakeKeptDetection(KeptDetection* detection)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_hasKept || detection == nullptr)
        return false;
    *detection = g_kept;
    g_hasKept = false;
    return true;
}

void KeepDetection(const KeptDetection& detection)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_kept = detection;
    g_hasKept = true;
}

// One-shot in the same way as TakeKeptDetection.
bool TakeBootQuestionAnswer(BootQuestionAnswer* answer)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_hasBootAnswer || answer == nullptr)
        return false;
    *answer = g_bootAnswer;
    g_hasBootAnswer = false;
    return true;
}

int32_t QuestionActionInEffect()
{
    return g_actionInEffect.load();
}
void SetQuestionActionInEffect(int32_t action)
{
    g_actionInEffect.store(action);
}
void SetMemoryProgressMode(bool memoryScan)
{
    g_memoryProgress.store(memoryScan);
}
bool MemoryProgressMode()
{
    return g_memoryProgress.load();
}
uint32_t ProgressValue()
{
    return g_progress.load();
}
void ResetProgressValue()
{
    g_progress.store(0);
}

// Advances and shows the progress, then answers 1 (stop) only when a stop was requested and the
// job is stoppable; with NotStoppable the stop hook is not even called.
int32_t ProgressTick()
{
    const uint32_t value = NextProgressValue(g_progress.load(), g_memoryProgress.load());
    g_progress.store(value);
    EngineServiceHooks& hooks = ServiceHooks();
    hooks.showProgress(value);
    return !ServiceSettings().NotStoppable() && hooks.stopRequested() ? 1 : 0;
}

int32_t AnswerQuestion(int32_t kind)
{
    EngineServiceHooks& hooks = ServiceHooks();
    switch (kind) {
    case kAskCure:
        return hooks.cureQuestion();
    case 1:
        return 0;
    case kAskBootNoOriginal:
    case kAskBootImproper: {
        // Both boot questions build two message lines; the yes or no answer sets the action in
        // effect and is recorded for TakeBootQuestionAnswer.
        const bool noOriginal = kind == kAskBootNoOriginal;
        const std::string text = std::string(i18n::Message(noOriginal ? i18n::kMsgVirusDidNotSaveBoot
                                                                      : i18n::kMsgBootMayBeCuredImproperly)) +
                                 "\n" +
                                 i18n::Message(noOriginal ? i18n::kMsgWriteStandardBoot : i18n::kMsgContinueCuring);
        const bool yes = hooks.prompt(YesNoQuestion(text, kAnswerYes)) == kAnswerYes;
        SetQuestionActionInEffect(yes ? config::kActionCure : config::kActionReport);
        {
            std::lock_guard<std::mutex> hold(g_lock);
            g_bootAnswer = BootQuestionAnswer{kind, yes};
            g_hasBootAnswer = true;
        }
        return yes ? 1 : 0;
    }
    case 4:
        return 1;
    case kAskEmailFiles:
        // Answers the setting's value as it is, not reduced to 0 or 1.
        return ServiceSettings().Scan().CheckEMailFiles;
    default:
        return 0;
    }
}

int32_t PackedObjectFound(const char* packer, int32_t kind, const char* object)
{
    const ServiceSettings now;
    // With packed checking off nothing is logged or counted and the engine gets 0.
    if (!now.Scan().CheckPackedFiles)
        return 0;
    const char* words = i18n::Message(kind == kImmunizedBy ? i18n::kMsgImmunizedBy : i18n::kMsgPackedBy);
    if (now.LogPacked())
        LogFormat("%s %s %s\n", object != nullptr ? object : "", words, packer != nullptr ? packer : "");
    ServiceHooks().countPacked();
    return 1;
}

void DetectionFound(const char* object, int32_t flags)
{
    const std::string name = object != nullptr ? object : "";
    // Kept only when the flag is set or the name contains ".origin" (case-sensitive); a new
    // detection replaces any kept one not yet taken.
    if ((flags & kResDetected4) == 0 && name.find(".origin") == std::string::npos)
        return;
    char detection[kDetectionNameBuffer] = {};
    KeptDetection kept;
    kept.kind = ServiceHooks().fetchDetection(detection);
    // Forces a terminator, because the fetch hook may fill the whole buffer.
    detection[kDetectionNameBuffer - 1] = '\0';
    kept.object = name;
    kept.name = detection;
    kept.flags = flags;
    KeepDetection(kept);
}

}  // namespace zorva::engine
