// core/actions/action_environment.h
// The program's side of the actions for one scan job: restart scheduling,
// the engine for the cure of a copy, sounds, the prompt routine and the main
// window. A question is a box of the prompt routine shown in the prompt
// window, with the buttons Yes, No, Yes to all and No to all.
// Platform-independent.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "config/job_settings.h"
#include "core/actions/action_platform.h"
#include "core/engine/engine_calls.h"
#include "core/notify/job_window.h"
#include "system/processes/suspended_threads.h"

namespace zorva::actions {

// The box that asks about an action in the prompt window: the object, the
// detail, the question ("Delete?", "???" for an action without one), and Yes
// (the default), No, Yes to all, No to all.
PromptBox ActionQuestionBox(const ActionQuestion& question);
// The write-protected form: Yes (try again), No (the answer when nothing is
// shown) and No to all.
PromptBox WriteProtectedQuestionBox(const ActionQuestion& question);
// The answer (PromptAnswer) of the question box's pressed flags.
int ActionAnswerOf(int pressed);

class ProgramActionEnvironment : public ActionEnvironment {
public:
    struct Hooks {
        // Schedules for the next start of Windows (the program's restart operations).
        std::function<bool(const std::string& existing, const std::string& newName)> scheduleAtRestart;
        std::function<bool(const std::string& path)> terminateFileProcess;
        std::function<void(uint32_t milliseconds)> sleep;
        std::function<void(ActionSound sound)> playSound;
        // Startup references of a file about to go (the registry cure); the
        // threads it suspends for the file are held in `suspended` (null
        // without threadControl) until the action ends.
        std::function<void(const std::string& path, bool deleting, processes::SuspendedThreads* suspended)>
            removeStartupReferences;
        // Suspends and resumes the threads held while a file action runs.
        processes::ThreadControl* threadControl = nullptr;
        // Hijacked startup values of a file the engine is about to cure in place.
        std::function<void(const std::string& path)> cureStartupReferences;
        std::function<void(const std::string& text)> internalError;
    };

    // `window` may be null.
    ProgramActionEnvironment(engine::EngineCalls& engine, const config::JobSettings& job, notify::JobWindow* window,
                             Hooks hooks);

    bool ScheduleAtRestart(const std::string& existing, const std::string& newName) override;
    void RemoveStartupReferences(const std::string& path, bool deleting) override;
    void EndFileAction(const std::string& path, bool fileRemoved) override;
    void CureStartupReferences(const std::string& path) override;
    bool TerminateFileProcess(const std::string& path) override;
    void Sleep(uint32_t milliseconds) override;
    void PlayActionSound(ActionSound sound) override;
    int Box(const PromptBox& box) override;
    int AskAction(const ActionQuestion& question) override;
    int AskWriteProtected(const ActionQuestion& question) override;
    void RestoreMainWindow() override;
    int32_t CureCopy(const std::string& copy) override;
    void InternalError(const std::string& text) override;

private:
    engine::EngineCalls& engine_;
    const config::JobSettings& job_;
    notify::JobWindow* window_;
    Hooks hooks_;
    // The threads suspended for the file of the running action.
    std::unique_ptr<processes::SuspendedThreads> suspended_;
};

}  // namespace zorva::actions
