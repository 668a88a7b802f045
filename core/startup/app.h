// core/startup/app.h
// The application object: owns the start of a run (InitInstance), the state
// the start-up collects, and the exit sequence (ExitInstance).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/settings_lifecycle.h"
#include "core/actions/action_environment.h"
#include "core/actions/scan_actions.h"
#include "core/engine/engine_object.h"
#include "core/engine/pe_allocator_win32.h"
#include "core/engine/pe_lib.h"
#include "config/command_line/command_line_system_win32.h"
#include "config/settings_platform_win32.h"
#include "core/notify/controller_link.h"
#include "core/notify/job_window_win32.h"
#include "core/startup/app_framework.h"
#include "core/jobs/engine_reload_thread_win32.h"
#include "core/jobs/instance_probe_win32.h"
#include "core/jobs/task_thread.h"
#include "core/jobs/task_thread_platform_win32.h"
#include "core/jobs/temp_file_lists_win32.h"
#include "i18n/language_file_system_win32.h"
#include "core/startup/program_boot_sectors_win32.h"
#include "core/startup/program_location.h"
#include "core/startup/registry_cure_win32.h"
#include "core/startup/startup_catalogue_win32.h"
#include "core/startup/updater_launch_win32.h"
#include "common/scan_counters.h"
#include "common/scan_object_list.h"
#include "report/alert_file_system_win32.h"
#include "report/alert_writer.h"
#include "report/log_file.h"
#include "report/log_platform_win32.h"
#include "report/log_report_sink.h"
#include "report/log_settings.h"
#include "ui/main_frame_win32.h"
#include "ui/splash_window_win32.h"
#include "ui/main_window_host.h"

namespace zorva {

class CZorva32wApp final : public AppFramework, private ui::MainWindowHost {
public:
    CZorva32wApp();
    ~CZorva32wApp() override;
    CZorva32wApp(const CZorva32wApp&) = delete;
    CZorva32wApp& operator=(const CZorva32wApp&) = delete;

    const ProgramLocation& Location() const { return location_; }
    const std::string& EnginePath() const { return enginePath_; }
    int PlatformKind() const { return platformKind_; }
    uint32_t LogicalDrives() const { return logicalDrives_; }

    // Adds one object's final result word to the run result mask.
    void AddRunResult(uint32_t resultWord) { runResultMask_.fetch_or(resultWord); }
    uint32_t RunResultMask() const { return runResultMask_.load(); }

protected:
    bool InitInstance() override;
    int ExitInstance() override;
    void SaveAllModified() override;
    bool PreTranslateMessage(MSG& message) override;

private:
    // Start-up steps 1 to 30 of docs/startup.md; false when the run ends at once.
    bool RunStartUp();
    bool LocateProgram();
    void CreateSettingsAndReadThem();
    void ResolvePaths();
    engine::DatabaseSearch DatabaseSearchForRun() const;
    bool StartJobControl();
    void RequestStartUpJobs();
    void ReloadEngine();
    bool DeterminePlatform();
    bool LoadEngineStep();
    bool LoadDatabasesStep();
    void ReportMissingObjects();
    void ReportLostLogLines();
    void ConnectController();
    void RunScanJob(const std::vector<std::string>& objects, const jobs::JobSignals& signals);
    void RunStartupCheck();
    actions::ProgramActionEnvironment::Hooks ActionHooks();
    void CommonTail();

    // The main window (none when the run is hidden).
    bool CreateMainWindow();
    void ShowMainWindow();
    // The question whether to launch the updater for databases a week old.
    void AskUpdateQuestion();

    // What the main window asks of the program (app_window_host.cpp).
    ScanObjectList& Queue() override { return scanObjects_; }
    bool AddToQueue(const std::string& path) override;
    void PostRequests(uint32_t bits) override;
    void DiscardRequests() override;
    void SetClosePending() override;
    bool JobBusy() const override;
    bool JobPaused() const override;
    bool MemoryTestPending() const override;
    bool JobLoopRunning() const override;
    bool TryLockJob() override;
    void UnlockJob() override;
    bool UpdaterFound() const override { return !updaterMissing_; }
    bool ClosesWithoutQuestion() const override;
    bool Hidden() const override;
    std::string DatabaseDateText() const override { return databaseDateText_; }
    uint32_t RecordTotal() const override { return recordTotal_; }
    void BeginScanSection() override;
    void EndScanSection() override;
    void LogBetweenSeparators(const std::string& text) override;
    void PlaySound(int sound) override { PlayEventSound(sound); }
    int Prompt(const PromptBox& box) override;
    void OpenHelp() override;
    void SaveSettings() override;
    bool ApplyLogSettings() override;
    void ResolveSoundFiles() override;
    void ShowAbout(void* ownerWindow) override;
    bool LaunchUpdater(void* notifyWindow) override;
    bool UpdaterLaunching() const override { return updaterLaunch_.Running(); }
    void UpdaterStartEnded(bool started) override;
    std::string LanguageFileSetting() const override;
    void SetLanguageFileSetting(const std::string& path) override;
    // The report list's commands (app_list_action.cpp).
    std::unique_ptr<ui::ListActionSession> BeginListAction(ui::ListCommand command, int fallback) override;
    bool ArchiveDeleteAllowed() const override;
    bool DebugOutput() const override;

    // The prompt routine: every box of the program goes through it (above).
    // Plays the sound setting `sound` (config::SoundFile) when sounds are on.
    void PlayEventSound(int sound);

    // The log exists before the settings are read; it opens at its first write.
    report::Win32LogPlatform logPlatform_;
    report::ProcessLogSettings logSettings_;
    report::CLogFile log_{logPlatform_, logSettings_};
    report::LogReportSink reportSink_{log_, [this](const PromptBox& box) { return Prompt(box); }};
    // The alert files; AlertPath is read at every alert, so an empty one
    // (the default) writes nothing.
    report::Win32AlertFileSystem alertFiles_;
    report::AlertWriter alerts_{alertFiles_, {report::ProcessAlertPath, {}, {}}};
    engine::VirtualSectionAllocator sectionAllocator_{true};
    engine::PE_Lib images_;
    std::unique_ptr<config::Win32SettingsPlatform> settingsPlatform_;
    config::Win32CommandLineSystem commandLineSystem_;
    std::unique_ptr<i18n::Win32LanguageFileSystem> languageFiles_;
    // The scan object list: the command line, its list files and the CDO
    // file fill it; the task thread's jobs take it.
    ScanObjectList scanObjects_;
    std::vector<std::string> virusBaseMasks_;
    bool interactive_ = true;
    bool startUpCompleted_ = false;
    bool anotherInstance_ = false;
    // Job control. The window is a hidden stand-in: it receives the job
    // notifications, shows nothing and ends the message loop at exit.
    jobs::Win32TaskPlatform taskPlatform_;
    std::unique_ptr<jobs::Win32TempFileSystem> tempFiles_;
    notify::CJobStandInWindow standIn_;
    std::unique_ptr<ui::CMainFrame> frame_;
    std::unique_ptr<ui::CSplashWnd> splash_;
    UpdaterLaunch updaterLaunch_;
    std::unique_ptr<notify::WindowJobNotifier> notifier_;
    // Whom job control and the scan job tell: the main window, or the stand-in.
    notify::JobWindow* jobWindow_ = nullptr;
    // The controller pipe's link while the run has one (PIPE).
    std::unique_ptr<notify::ControllerLink> controller_;
    jobs::CExistWnd existWnd_;
    jobs::EngineReloadThread reloadThread_;
    std::unique_ptr<jobs::ZorvaTaskThread> taskThread_;
    // The boot sectors' disk library, from start to exit.
    std::unique_ptr<ProgramBootSectors> bootSectors_;
    // The startup catalogue: the startup check's files, the service-account lookup.
    std::unique_ptr<ProgramStartupCatalogue> startupCatalogue_;
    // The registry cure around the actions, over that catalogue.
    std::unique_ptr<ProgramRegistryCure> registryCure_;
    ProgramLocation location_;
    std::string programFileName_;
    std::string updaterPath_;
    bool updaterMissing_ = false;
    std::string enginePath_;
    std::string moveFolder_;
    std::string soundFiles_[config::kSoundFileCount];
    // What the actions keep for the whole run (No to all of the write-protected prompt).
    actions::ActionRunState actionRun_;
    int platformKind_ = 0;
    uint32_t logicalDrives_ = 0;
    uint32_t recordTotal_ = 0;
    std::string databaseDateText_;
    uint32_t databaseCreationTime_ = 0;
    uint16_t databasePackedDate_ = 0;
    SYSTEMTIME startTime_{};
    std::atomic<uint32_t> runResultMask_{0};  // the scan thread adds, the exit reads
    bool restartNeeded_ = false;
};

}  // namespace zorva
