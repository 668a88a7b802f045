// core/startup/app.cpp
// The start of a run and its end. Step numbers below are those of
// docs/startup.md, which says what each step does and why.
#include "core/startup/app.h"

#include <commctrl.h>
#include <shellapi.h>

#include <clocale>
#include <cstdio>
#include <vector>

#include "core/actions/action_environment.h"
#include "core/actions/action_files_win32.h"
#include "core/engine/engine_file_version_win32.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_service_logic.h"
#include "core/engine/engine_services.h"
#include "core/engine/engine_versions.h"
#include "core/notify/controller_pipe_win32.h"
#include "core/engine/engine_calls_win32.h"
#include "core/scan/alert_outcome_sink.h"
#include "core/scan/outcome_sinks.h"
#include "core/scan/program_scan_job.h"
#include "core/scan/scan_file_system_win32.h"
#include "core/startup/exit_code.h"
#include "common/internal_error.h"
#include "core/startup/platform_kind.h"
#include "common/product.h"
#include "config/command_line/command_line_info.h"
#include "config/command_line/command_line_startup.h"
#include "config/job_settings.h"
#include "config/process_settings.h"
#include "config/settings_lifecycle.h"
#include "config/settings_paths.h"
#include "config/window_layout_values.h"
#include "i18n/help_file.h"
#include "system/hosts/hosts_program_win32.h"
#include "system/processes/process_table_win32.h"
#include "system/restart_operations.h"
#include "system/startup_services.h"
#include "ui/message_box_win32.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "common/report_sink.h"
#include "util/sound_player_win32.h"
#include "util/verbatim_path.h"

namespace zorva {
namespace {

using i18n::Message;

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ModuleFileName()
{
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> CommandLineArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i) {
        const int length = WideCharToMultiByte(CP_ACP, 0, words[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(length > 0 ? static_cast<size_t>(length) : 1u, '\0');
        WideCharToMultiByte(CP_ACP, 0, words[i], -1, text.data(), length, nullptr, nullptr);
        text.resize(text.empty() ? 0 : text.size() - 1);
        arguments.push_back(text);
    }
    LocalFree(words);
    return arguments;
}

}  // namespace

CZorva32wApp::CZorva32wApp() : images_(sectionAllocator_) {}

CZorva32wApp::~CZorva32wApp() = default;

bool CZorva32wApp::InitInstance()
{
    log_.SetPromptRoutine([this](const PromptBox& box) { return Prompt(box); });
    report::SetProcessLog(&log_);
    SetReportSink(&reportSink_);
    report::SetProcessAlerts(&alerts_);
    // Every finished scan's statistics also go to an alert file.
    log_.SetStatisticsHandOffs(
        [this](const Statistics& statistics) { alerts_.WriteAlert(report::kAlertStatistics, statistics); }, nullptr);
    const bool continues = RunStartUp();
    CommonTail();
    return continues;
}

bool CZorva32wApp::RunStartUp()
{
    // 1. The engine image is mapped by the program itself: its code runs
    //    from pages the platform may count as data.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    startup_services::AllowDataExecution();
    // 3.
    std::setlocale(LC_ALL, "");
    // 4. A second instance is not refused; it only leaves shared temporary files alone.
    anotherInstance_ = jobs::ProbeOtherInstance();
    // 5.
    if (!i18n::InitMessageTable()) {
        ZORVA_INTERNAL_ERROR(Message(i18n::kMsgCannotInitMessageTable), GetLastError());
        return false;
    }
    // 7.
    if (!LocateProgram())
        return false;
    log_.SetProgramFolder(location_.folder);
    alerts_.SetProgramFolder(location_.folder);
    log_.SetCommandLine(ModuleFileName(), CommandLineArguments());
    // 8.
    programFileName_ = kProgramFileName;
    updaterPath_ = location_.folder + kUpdaterFileName;
    updaterMissing_ = !Exists(updaterPath_);
    languageFiles_ = std::make_unique<i18n::Win32LanguageFileSystem>(location_.folder);
    i18n::SetLanguageFileSystem(languageFiles_.get());
    // 9.
    settingsPlatform_ =
        std::make_unique<config::Win32SettingsPlatform>(config::SettingsPaths{location_.folder, programFileName_});
    config::BeginSettingsRegistry(settingsPlatform_.get());
    // 11 to 16.
    CreateSettingsAndReadThem();
    // 17.
    ResolvePaths();
    // 18.
    if (!DeterminePlatform())
        return false;
    // Any process may ask for a reload of the engine and its databases.
    reloadThread_.CreateReloadEvent(platformKind_ == engine::kPlatformWinNT);
    // 19.
    if (!config::CheckScanIntervalAtStartup())
        return false;
    // 20.
    logicalDrives_ = GetLogicalDrives();
    if (logicalDrives_ == 0) {
        ZORVA_INTERNAL_ERROR(Message(i18n::kMsgSystemError), GetLastError());
        return false;
    }
    // 22.
    if (config::HandleHelpRequest(i18n::ChooseHelpFile().path))
        return false;
    // 24.
    if (!config::CopyListFile().empty()) {
        startup_services::CopyListedFiles(config::CopyListFile(), moveFolder_);
        return false;
    }
    // 25, 26, 28.
    if (!LoadEngineStep() || !LoadDatabasesStep()) {
        AddRunResult(kRunNotExamined);
        return false;
    }
    // The boot sectors' disk library, before any job can scan them.
    bootSectors_ = std::make_unique<ProgramBootSectors>(platformKind_ == engine::kPlatformWin9x,
                                                        [this] { PlayEventSound(config::kSoundError); });
    // 29.
    if (!StartJobControl())
        return false;
    ReportMissingObjects();
    config::PrepareDebugFile();
    startUpCompleted_ = true;
    // 30.
    RequestStartUpJobs();
    return true;
}

bool CZorva32wApp::StartJobControl()
{
    // What the window does at the start and the end of every job.
    notify::CJobStandInWindow::Hooks jobHooks;
    jobHooks.jobPrepared = [] { zorva::TheScanCounters().Current().Reset(); };
    jobHooks.jobEnded = [this] {
        log_.WriteScanStatistics(zorva::TheScanCounters().Current());
        ReportLostLogLines();
    };
    jobHooks.traceSteps = config::RunFlags().debugLevel != 0;
    // A hidden run (ST) has no main window: a hidden stand-in answers job
    // control, and no status text is sent across threads for every file.
    notify::JobWindow* window = nullptr;
    if (!config::RunFlags().hidden && CreateMainWindow()) {
        window = frame_->Notifier();
    } else {
        if (!standIn_.Create(jobHooks, true)) {
            ZORVA_INTERNAL_ERROR(Message(i18n::kMsgInternalError), GetLastError());
            return false;
        }
        notifier_ = std::make_unique<notify::WindowJobNotifier>(standIn_.Handle(), standIn_.Handle(), nullptr);
        window = notifier_.get();
    }
    tempFiles_ = std::make_unique<jobs::Win32TempFileSystem>(platformKind_ == engine::kPlatformWinNT);
    jobs::JobServices services;
    services.databasesLoaded = [] { return engine::LoadedRecordTotal(engine::TheEngine().databases) > 0; };
    services.loadDatabases = [this] { return engine::LoadDatabases(&engine::TheEngine(), DatabaseSearchForRun()) > 0; };
    services.endReloadThread = [this] { reloadThread_.RequestStop(); };
    services.sendControllerStatus = [](int status) { notify::Controller().SendStatus(status); };
    services.runScanJob = [this](const std::vector<std::string>& objects, const jobs::JobSignals& signals) {
        RunScanJob(objects, signals);
    };
    // The program scans no memory: the step says so in the log and the job
    // goes on. A box would stop every plain run on a question nobody can act on.
    services.runMemoryTest = [] {
        Reports().LogText(std::string(Message(i18n::kMsgCannotScanMemory)) + "\n");
        return -1;
    };
    startupCatalogue_ = std::make_unique<ProgramStartupCatalogue>([this](int range, int position) {
        jobWindow_->SetProgressRange(static_cast<uint32_t>(range));
        jobWindow_->SetProgressPosition(static_cast<uint32_t>(position));
    });
    services.runStartupCheck = [this](const jobs::JobSignals&) { RunStartupCheck(); };
    InstallStartupCatalogueHooks(startupCatalogue_.get());
    // The HOSTS file the enumeration found changed is offered for restore after the scan.
    services.hostsFileChanged = [] { return hosts::HostsRestorePending(); };
    services.restoreHosts = [] {
        hosts::OfferHostsRestoreAtScanEnd([](const PromptBox& box) { return Reports().Prompt(box); });
    };
    // Each repair of the registry cure is a line of the log under DBG.
    registryCure_ = std::make_unique<ProgramRegistryCure>(*startupCatalogue_, [](const std::string& line) {
        if (config::RunFlags().debugLevel != 0)
            Reports().LogText(line);
    });
    engine::ServiceHooks().processDetected = [this](const std::string& imagePath, bool keepPolicies) {
        registryCure_->AfterProcessDetection(imagePath, keepPolicies);
    };
    services.checkBattery = [] {
        config::WindowLayoutValues layout;
        config::ReadWindowLayoutValues(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), &layout);
        return layout.CheckBattery != 0;
    };
    jobWindow_ = window;
    taskThread_ = std::make_unique<jobs::ZorvaTaskThread>(&taskPlatform_, window, &scanObjects_, services,
                                                          tempFiles_.get(), location_.folder, anotherInstance_);
    // The engine asks between its reads whether the scan job was stopped.
    engine::ServiceHooks().stopRequested = [this] { return taskThread_->StopRequested(); };
    // The engine's temporary files join the run's list file, so a crash
    // leaves nothing the next run would not clean up.
    engine::ServiceHooks().recordTemporaryFile = [this](const std::string& name) {
        taskThread_->TempFiles().Add(name, false);
    };
    reloadThread_.Start(taskThread_->TheJobLock(), [this] { ReloadEngine(); });
    if (!taskThread_->Start()) {
        ZORVA_INTERNAL_ERROR(Message(i18n::kMsgInternalError), GetLastError());
        return false;
    }
    existWnd_.Create();
    return true;
}

// What the actions reach of the program, for a scan job and for a command on report-list rows.
actions::ProgramActionEnvironment::Hooks CZorva32wApp::ActionHooks()
{
    actions::ProgramActionEnvironment::Hooks actionHooks;
    actionHooks.scheduleAtRestart = [](const std::string& existing, const std::string& newName) {
        // A name ending in a dot or a blank is registered in the form that
        // reaches that file, not its trimmed twin.
        return restart::ScheduleAtRestart(ExactPlatformPath(existing),
                                          newName.empty() ? newName : ExactPlatformPath(newName));
    };
    actionHooks.terminateFileProcess = [](const std::string& path) {
        return engine::ServiceHooks().terminateFileProcess(path);
    };
    actionHooks.sleep = [](uint32_t milliseconds) { ::Sleep(milliseconds); };
    actionHooks.playSound = [this](actions::ActionSound sound) { PlayEventSound(static_cast<int>(sound)); };
    actionHooks.internalError = [](const std::string& text) { ZORVA_INTERNAL_ERROR(text.c_str(), 0); };
    // The registry cure before a file goes; the threads it suspends stay
    // suspended only when the file is gone (EndFileAction).
    actionHooks.removeStartupReferences = [this](const std::string& path, bool,
                                                 processes::SuspendedThreads* suspended) {
        if (registryCure_)
            registryCure_->ClearFor(path, suspended);
    };
    actionHooks.threadControl = &processes::SystemThreadControl();
    actionHooks.cureStartupReferences = [this](const std::string& path) {
        if (registryCure_)
            registryCure_->CureBeforeListCure(path);
    };
    return actionHooks;
}

// On the scan thread, with the job lock held.
void CZorva32wApp::RunScanJob(const std::vector<std::string>& objects, const jobs::JobSignals& signals)
{
    const config::JobSettings job = config::TakeJobSettings();
    engine::Win32EngineCalls engine;
    actions::ProgramActionEnvironment actionEnvironment(engine, job, jobWindow_, ActionHooks());
    actions::Win32ActionFiles actionFiles;
    actions::ScanActions actions(zorva::TheScanCounters(), {&job, &actionFiles, &actionEnvironment, &actionRun_});
    scan::Win32ScanFileSystem files(&engine);
    scan::ProgramScanJobParts parts;
    parts.engine = &engine;
    parts.actions = &actions;
    parts.files = &files;
    parts.window = jobWindow_;
    if (job.scan.TestBootSectors != 0 && bootSectors_ != nullptr) {
        bootSectors_->PrepareScan();
        parts.bootDisks = bootSectors_.get();
    }
    // The job's reporting channels: one sink each, every object in this order.
    parts.sinks.push_back(std::make_unique<scan::LogOutcomeSink>());
    parts.sinks.push_back(std::make_unique<scan::WindowOutcomeSink>(*jobWindow_, zorva::TheScanCounters()));
    parts.sinks.push_back(std::make_unique<scan::ControllerOutcomeSink>(notify::Controller()));
    parts.sinks.push_back(std::make_unique<scan::AlertOutcomeSink>());
    parts.prompt = [](const PromptBox& box) { return Reports().Prompt(box); };
    parts.stopRequested = [&signals] { return signals.StopRequested(); };
    parts.waitWhilePaused = [&signals] { signals.WaitWhilePaused(); };
    parts.progress = [&signals](const std::function<void()>& emit) { signals.Progress(emit); };
    parts.addRunResult = [this](int32_t word) { AddRunResult(static_cast<uint32_t>(word)); };
    parts.writeDebugFile = [](const std::string& path) { config::WriteDebugFile(path); };
    parts.playAlertSound = [this] { PlayEventSound(config::kSoundAlert); };
    parts.repairStartupReferences = [this](const std::string& path) {
        if (registryCure_)
            registryCure_->CureFor(path);
    };
    scan::RunProgramScanJob(objects, job, parts);
}

void CZorva32wApp::RequestStartUpJobs()
{
    const config::CommandLineRunFlags& flags = config::RunFlags();
    uint32_t requests = 0;
    if (!flags.SkipsStartupTests() && config::Settings().TestMemory)
        requests |= jobs::kRequestMemory;
    if (!flags.SkipsStartupTests() && !flags.SkipsStartupCheck() && config::Settings().TestStartup)
        requests |= jobs::kRequestStartup;
    if (!scanObjects_.Empty())
        requests |= jobs::kRequestScan;
    // Without objects the main window stays at the selection page; with
    // them it stays after the scan. QU and ST end the run once its jobs are
    // done, as does a run without a main window.
    if (flags.QuitsAfterScan() || frame_ == nullptr)
        requests |= jobs::kRequestExit;
    ShowMainWindow();
    AskUpdateQuestion();
    taskThread_->Post(requests);
}

// The reload thread runs this with the job lock held: no job is running.
void CZorva32wApp::ReloadEngine()
{
    engine::EngineObject& engine = engine::TheEngine();
    if (engine::EngineLoaded(engine))
        engine::UnloadDatabases(&engine);
    if (LoadEngineStep())
        LoadDatabasesStep();
}

void CZorva32wApp::CreateSettingsAndReadThem()
{
    // 11.
    config::SetCommandLineSystem(&commandLineSystem_);
    std::vector<std::string> arguments = CommandLineArguments();
    config::CZorvaCommandLineInfo commandLine(programFileName_, arguments);
    config::SettingsStartup startup;
    startup.platform = settingsPlatform_.get();
    startup.addScanObject = [this](const std::string& path) { scanObjects_.Add(path); };
    config::ParseCommandLine(commandLine.Count(), commandLine.Argv(), startup);
    // 12. The settings carry the default log path (DefaultLogFileName).
    // 13.
    config::ReadStartupSettings();
    config::ApplyCommandLineAtStartup(false);
    // 14.
    log_.ApplyStartupLogOptions();
    ConnectController();
    // 15.
    interactive_ = config::IsInteractiveRun();
    // 16.
    config::LoadLanguageAndReportAtStartup();
}

// A controlling process named by PIPE hears every phase of the run from here on.
void CZorva32wApp::ConnectController()
{
    controller_ = notify::CreateControllerPipeLink(config::RunFlags().pipeName);
    if (controller_ == nullptr)
        return;
    notify::SetController(controller_.get());
    restart::SetWantRebootSender([] { notify::Controller().SendWantReboot(); });
    notify::Controller().SendStatus(notify::kControllerStarted);
}

void CZorva32wApp::ResolvePaths()
{
    const config::StartupSettingsPaths paths = config::ResolveStartupPaths();
    enginePath_ = paths.enginePath;
    moveFolder_ = paths.moveFolder;
    for (int i = 0; i < config::kSoundFileCount; ++i)
        soundFiles_[i] = paths.soundFiles[i];
    virusBaseMasks_ = paths.virusBaseMasks;
}

bool CZorva32wApp::LocateProgram()
{
    if (!SplitModulePath(ModuleFileName(), &location_)) {
        ZORVA_INTERNAL_ERROR(Message(i18n::kMsgInternalError), GetLastError());
        return false;
    }
    return true;
}

bool CZorva32wApp::DeterminePlatform()
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL known = GetVersionExA(&version);
#pragma GCC diagnostic pop
    if (!known) {
        ZORVA_INTERNAL_ERROR(Message(i18n::kMsgSystemError), GetLastError());
        return false;
    }
    platformKind_ = PlatformKindFor(version.dwPlatformId, version.dwMajorVersion);
    if (platformKind_ == 0) {
        Reports().ShowBox(Message(i18n::kMsgWindowsVersionRequired), BoxKind::kError);
        return false;
    }
    // Paging files cannot be opened while Windows runs; the scan skips them.
    startup_services::CollectPagingFiles(version.dwPlatformId);
    return true;
}

bool CZorva32wApp::LoadEngineStep()
{
    engine::EngineLoadOptions load;
    load.images = &images_;
    load.path = enginePath_;
    load.services = engine::EngineServiceTable();
    engine::SetRestartScheduler([](const std::string& existing, const std::string& newName) {
        return restart::ScheduleAtRestart(existing, newName);
    });
    load.platformKind = platformKind_;
    const int32_t result = engine::LoadEngine(&engine::TheEngine(), load);
    if (result == engine::kLoadOk || result == engine::kLoadApiMismatch) {
        const engine::EngineLoadStatus status = engine::LastEngineLoad();
        engine::FileVersion file;
        engine::ReadFileVersion(enginePath_, &file);
        LogFormat("%s: %s (%s)\n", Message(i18n::kMsgEngineVersion),
                  engine::FormatHundredths(static_cast<uint32_t>(status.engineVersion)).c_str(),
                  engine::FormatFileVersion(file).c_str());
        const uint32_t api = static_cast<uint32_t>(status.apiVersion);
        LogFormat("%s: %u.%02u\n", Message(i18n::kMsgEngineApiVersion), api >> 16, api & 0xFFFF);
    }
    if (result == engine::kLoadOk)
        return true;
    const char* text = result == engine::kLoadInitDllFailed ? Message(i18n::kMsgCannotInitializeEngine)
                       : result == engine::kLoadApiMismatch ? Message(i18n::kMsgEngineApiMismatch)
                                                            : Message(i18n::kMsgCannotLoadEngine);
    LogFormat("%s\n", text);
    Reports().ShowBox(text, BoxKind::kError);
    return false;
}

engine::DatabaseSearch CZorva32wApp::DatabaseSearchForRun() const
{
    // The masks are already absolute (step 17).
    engine::DatabaseSearch search;
    if (!virusBaseMasks_.empty())
        search.masks = virusBaseMasks_;
    search.makeAbsolute = [](const std::string& path) { return config::MakeAbsoluteToProgram(path); };
    return search;
}

bool CZorva32wApp::LoadDatabasesStep()
{
    engine::LoadDatabases(&engine::TheEngine(), DatabaseSearchForRun());
    const engine::DatabaseLoadStatus status = engine::LastDatabaseLoad();
    if (status.total == 0) {
        const char* text = Message(i18n::kMsgInvalidVirusDatabase);
        LogFormat("%s\n", text);
        if (!config::RunFlags().PromptsOff())
            Reports().ShowBox(text, BoxKind::kQuestion);
        return false;
    }
    if (!status.mainDatabaseFound) {
        Reports().ShowBox(Message(i18n::kMsgCannotLoadMainDatabase), BoxKind::kError);
        return false;
    }
    // 28. Kept for the status bar.
    recordTotal_ = engine::LoadedRecordTotal(engine::TheEngine().databases);
    databaseDateText_ = engine::FormatDatabaseDate(status.databaseCreationTime, status.databaseDate);
    databaseCreationTime_ = status.databaseCreationTime;
    databasePackedDate_ = status.databaseDate;
    return true;
}

// In a headless run the log is the only record: lines it lost are reported
// once (at the end of the job, or at exit) and the run ends with the
// write-error bit.
void CZorva32wApp::ReportLostLogLines()
{
    const uint32_t failed = log_.TakeFailedWrites();
    if (failed == 0)
        return;
    AddRunResult(kRunLogWriteError);
    const std::string text =
        std::string(Message(i18n::kMsgWriteError)) + ": " + log_.FilePath() + " (" + std::to_string(failed) + ")";
    ZORVA_INTERNAL_ERROR(text.c_str(), failed);
    // The report's own lines went to the same failing log: not lost again.
    log_.Flush();
    log_.TakeFailedWrites();
}

void CZorva32wApp::ReportMissingObjects()
{
    std::vector<std::string> missing;
    for (const std::string& object : scanObjects_.Snapshot())
        if (!Exists(object))
            missing.push_back(object);
    config::LogMissingObjects(missing);
    if (!missing.empty() || config::RunFlags().listFileUnreadable)
        AddRunResult(kRunNotExamined);
}

void CZorva32wApp::CommonTail()
{
    // 31.
    const int taken = config::TakeObjectFileAtStartup([this](const std::string& path) {
        if (!taskThread_) {
            scanObjects_.Add(path);
            return;
        }
        jobs::JobLockGuard guard(taskThread_->TheJobLock());
        scanObjects_.Add(path);
    });
    if (taken > 0 && taskThread_ && !taskThread_->IsBusy())
        taskThread_->Post(jobs::kRequestScan);
    GetLocalTime(&startTime_);
}

void CZorva32wApp::SaveAllModified()
{
    config::SettingsSaveHooks hooks;
    hooks.changesAllowed = [] { return true; };
    hooks.sendToAgent = [] {};
    config::SaveSettingsOnClose(hooks);
}

void CZorva32wApp::PlayEventSound(int sound)
{
    if (config::Settings().PlaySounds != 0 && sound >= 0 && sound < config::kSoundFileCount)
        PlaySoundFile(soundFiles_[sound]);
}

int CZorva32wApp::ExitInstance()
{
    // 1.
    log_.WriteSessionStatistics(zorva::TheScanCounters().RunTotal());
    ReportLostLogLines();
    // There is no main window: a completed start-up stands for a window that
    // opened and closed, so the save-all step of its closing runs here.
    if (startUpCompleted_)
        SaveAllModified();
    // 4. The task thread's loop has ended with the exit request.
    reloadThread_.Stop();
    engine::ServiceHooks().stopRequested = [] { return false; };
    engine::ServiceHooks().recordTemporaryFile = nullptr;
    taskThread_.reset();
    bootSectors_.reset();
    InstallStartupCatalogueHooks(nullptr);
    engine::ServiceHooks().processDetected = nullptr;
    registryCure_.reset();
    startupCatalogue_.reset();
    // 5. Databases first: the engine still has to hear that they go.
    engine::EngineObject& engine = engine::TheEngine();
    if (engine::EngineLoaded(engine))
        engine::UnloadDatabases(&engine);
    engine::UnloadEngine(&engine);
    log_.Close();
    // 6.
    existWnd_.Destroy();
    standIn_.Destroy();
    updaterLaunch_.Wait();
    frame_.reset();
    // 7.
    restart::OfferRestartAtExit();
    // 8. Nothing logs or sends after this.
    restart::SetWantRebootSender(nullptr);
    notify::SetController(nullptr);
    controller_.reset();
    SetReportSink(nullptr);
    report::SetProcessAlerts(nullptr);
    report::SetProcessLog(nullptr);
    i18n::ReleaseMessageTable();
    // 10.
    Sleep(100);
    return static_cast<int>(ExitCodeFromResultMask(runResultMask_));
}

}  // namespace zorva
