// core/startup/app_window_host.cpp
// The application object as the main window's host: job control, the scan
// object list, the log and the settings the window reaches.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "config/command_line/command_line_startup.h"
#include "config/command_line/command_line_system.h"
#include "config/command_line/run_flags.h"
#include "config/process_settings.h"
#include "config/settings_paths.h"
#include "config/settings_save.h"
#include "core/engine/engine_file_version_win32.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_versions.h"
#include "core/engine/virbase.h"
#include "core/startup/app.h"
#include "i18n/help_file.h"
#include "report/log_file.h"
#include "ui/about_dialog_win32.h"
#include "ui/message_box_win32.h"
#include "ui/prompt_dialog_win32.h"

namespace zorva {
namespace {

// A file's date as the About window shows it ("%04u-%02u-%02u", local time);
// empty when it cannot be read.
std::string FileDate(const std::string& path)
{
    // Converts the last-write time from UTC to local time, then to a calendar date; if any of the
    // three calls fails, the result is empty.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FILETIME local{};
    SYSTEMTIME day{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &day))
        return {};
    // A four-digit year and a two-digit month and day make ten characters, plus the terminator, so
    // 16 is enough.
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{day.wYear}, unsigned{day.wMonth}, unsigned{day.wDay});
    return text;
}

}  // namespace

// The splash goes up before the frame is created so that it is visible while creation runs; when
// creation fails, frame_ is cleared, and the later frame_ checks (show, prompt owner, update
// question, help) then treat the run as having no window.
bool CZorva32wApp::CreateMainWindow()
{
    // The splash stands while the start-up goes on: a run a user started by
    // hand shows it, a run without questions (GO) does not.
    if (interactive_ && !config::RunFlags().doNotAsk) {
        splash_ = std::make_unique<ui::CSplashWnd>();
        splash_->Show(nullptr);
    }
    frame_ = std::make_unique<ui::CMainFrame>(static_cast<ui::MainWindowHost&>(*this));
    if (!frame_->Create()) {
        frame_.reset();
        return false;
    }
    return true;
}

void CZorva32wApp::ShowMainWindow()
{
    if (frame_ == nullptr)
        return;
    // The saved placement is applied before the first show, so the window appears at its restored
    // position.
    frame_->RestorePlacement();
    ShowWindow(frame_->Handle(), SW_SHOW);
    UpdateWindow(frame_->Handle());
}

// Called by the framework's loop after the splash check; without a frame, no message is handled
// here.
bool CZorva32wApp::PreTranslateMessage(MSG& message)
{
    return frame_ != nullptr && frame_->PreTranslate(message);
}

bool CZorva32wApp::AddToQueue(const std::string& path)
{
    // Only a path whose attributes can be read joins the list; otherwise the list is left
    // untouched.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    scanObjects_.Add(path);
    return true;
}

void CZorva32wApp::PostRequests(uint32_t bits)
{
    // This and the job-control forwards below do nothing, or answer false, while no task thread
    // exists.
    if (taskThread_)
        taskThread_->Post(bits);
}

void CZorva32wApp::DiscardRequests()
{
    if (taskThread_)
        taskThread_->DiscardRequests();
}

void CZorva32wApp::SetClosePending()
{
    if (taskThread_)
        taskThread_->SetClosePending();
}

bool CZorva32wApp::JobBusy() const
{
    return taskThread_ && taskThread_->IsBusy();
}

bool CZorva32wApp::JobPaused() const
{
    return taskThread_ && taskThread_->Paused();
}

bool CZorva32wApp::MemoryTestPending() const
{
    return taskThread_ && taskThread_->MemoryTestPending();
}

bool CZorva32wApp::JobLoopRunning() const
{
    return taskThread_ && taskThread_->LoopRunning();
}

// Pairs with UnlockJob; the window holds this lock while a list action session runs.
bool CZorva32wApp::TryLockJob()
{
    return taskThread_ && taskThread_->TheJobLock()->TryTake();
}

void CZorva32wApp::UnlockJob()
{
    if (taskThread_)
        taskThread_->TheJobLock()->Release();
}

bool CZorva32wApp::ClosesWithoutQuestion() const
{
    // Any one of the three flags is enough.
    const config::CommandLineRunFlags& flags = config::RunFlags();
    return flags.quitAfterScan || flags.doNotAsk || flags.hidden;
}

bool CZorva32wApp::Hidden() const
{
    return config::RunFlags().hidden;
}

void CZorva32wApp::BeginScanSection()
{
    // The section's counters start from zero here; EndScanSection writes these same counters to
    // the log and then reports any lost log lines.
    TheScanCounters().Current().Reset();
}

void CZorva32wApp::EndScanSection()
{
    log_.WriteScanStatistics(TheScanCounters().Current());
    ReportLostLogLines();
}

void CZorva32wApp::LogBetweenSeparators(const std::string& text)
{
    LogFormat("\n%s\n\n", text.c_str());
}

int CZorva32wApp::Prompt(const PromptBox& box)
{
    // With prompts off, no box is shown and the caller gets the box's default answer.
    if (config::RunFlags().PromptsOff())
        return box.defaultAnswer;
    HWND owner = frame_ != nullptr ? frame_->Handle() : nullptr;
    // A box never opens over a minimised main window.
    if (owner != nullptr && IsIconic(owner))
        ShowWindow(owner, SW_RESTORE);
    // The box's window kind chooses between the program's prompt dialog and a plain message box.
    if (box.window != PromptWindow::kMessageBox)
        return ui::ShowPromptDialog(box, owner);
    return ui::ShowMessageBox(box, owner);
}

void CZorva32wApp::OpenHelp()
{
    const i18n::HelpFile help = i18n::ChooseHelpFile();
    if (help.path.empty())
        return;
    // Focus is saved and then restored after the shell opens the help file, so it returns to the
    // control that had it.
    HWND focus = GetFocus();
    ShellExecuteA(frame_ != nullptr ? frame_->Handle() : nullptr, "open", help.path.c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
    if (focus != nullptr)
        SetFocus(focus);
}

void CZorva32wApp::SaveSettings()
{
    config::SettingsSaveHooks hooks;
    // Changes are always allowed here, and the send-to-agent step does nothing.
    hooks.changesAllowed = [] { return true; };
    hooks.sendToAgent = [] {};
    config::SaveAllSettings(hooks);
}

bool CZorva32wApp::ApplyLogSettings()
{
    log_.ApplyLogSettings();
    return !log_.OpenFailed();
}

void CZorva32wApp::ResolveSoundFiles()
{
    const config::ProcessSettings& s = config::Settings();
    // The order of this table must match the config::SoundFile indices that PlayEventSound uses on
    // soundFiles_; each entry has its environment references expanded and is then made absolute
    // against the program folder.
    const char* const files[config::kSoundFileCount] = {s.AlertWav, s.CuredWav,  s.DeletedWav, s.RenamedWav,
                                                        s.MovedWav, s.FinishWav, s.ErrorWav};
    for (int i = 0; i < config::kSoundFileCount; ++i)
        soundFiles_[i] = config::MakeAbsoluteToProgram(config::ExpandEnvRefs(files[i]));
}

void CZorva32wApp::ShowAbout(void* ownerWindow)
{
    ui::AboutFacts facts;
    engine::EngineObject& engine = engine::TheEngine();
    facts.engineLoaded = engine::EngineLoaded(engine);
    engine::FileVersion version;
    // The engine's version and date are filled in only when its version resource can be read.
    if (engine::ReadFileVersion(enginePath_, &version)) {
        facts.engineVersion = engine::FormatFileVersion(version);
        facts.engineDate = FileDate(enginePath_);
    }
    facts.programDate = FileDate(location_.folder + programFileName_);
    if (engine.databases != nullptr) {
        for (const engine::DatabaseEntry* entry = engine.databases->head; entry != nullptr; entry = entry->next) {
            const std::string path = entry->path;
            const std::string::size_type slash = path.find_last_of("\\/");
            // Only the part after the last slash or backslash is shown, so "dir\\base.db" becomes
            // "base.db", and a path with neither is shown whole.
            facts.databases.push_back({slash == std::string::npos ? path : path.substr(slash + 1), entry->version,
                                       engine::FormatDatabaseDate(entry->creationTime, entry->packedDate),
                                       entry->recordCount});
        }
    }
    ui::CAboutDlg(facts).Show(static_cast<HWND>(ownerWindow));
}

void CZorva32wApp::AskUpdateQuestion()
{
    if (frame_ == nullptr)
        return;
    // Whether the question is due is decided from the run flags, this state and the current time;
    // without a main window, no question is asked.
    config::UpdateQuestionState state;
    state.updaterMissing = updaterMissing_;
    state.objectsQueued = !scanObjects_.Empty();
    state.databaseDate = engine::DatabaseDateTime(databaseCreationTime_, databasePackedDate_);
    state.databaseDateText = databaseDateText_;
    state.updaterPath = updaterPath_;
    if (!config::UpdateQuestionDue(config::RunFlags(), state, config::CommandLineSys().Now()))
        return;
    // Yes starts the updater as the Update command does.
    if (Prompt(config::BuildUpdateQuestionBox(databaseDateText_)) == kAnswerYes)
        LaunchUpdater(frame_->Handle());
}

bool CZorva32wApp::LaunchUpdater(void* notifyWindow)
{
    // Refuses while the agent is active or a launch is still running; otherwise settings are saved
    // first when changes are allowed, and the start is reported to notifyWindow with
    // ui::kMsgUpdaterStarted.
    if (AgentActive() || updaterLaunch_.Running())
        return false;
    // The updater reads the update settings as they are now.
    if (ChangesAllowed())
        SaveSettings();
    return updaterLaunch_.Start(updaterPath_, static_cast<HWND>(notifyWindow), ui::kMsgUpdaterStarted);
}

void CZorva32wApp::UpdaterStartEnded(bool started)
{
    // Only a failed start is reported, with an error box.
    if (!started)
        Prompt(config::BuildUpdaterLaunchErrorBox());
}

std::string CZorva32wApp::LanguageFileSetting() const
{
    // The language file name is read from, and written back to, the process settings' LngFileName
    // field.
    return config::Settings().LngFileName;
}

void CZorva32wApp::SetLanguageFileSetting(const std::string& path)
{
    config::SetText(config::Settings().LngFileName, path);
}

}  // namespace zorva
