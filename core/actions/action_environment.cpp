// core/actions/action_environment.cpp
#include "core/actions/action_environment.h"

#include <utility>

#include "common/report_sink.h"
#include "config/main_settings.h"
#include "core/engine/current_object.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::actions {
namespace {

// The question line of an action; the actions without one (Report, Block,
// Shutdown, Ignore) have "???" and are a fault of the caller.
std::string QuestionText(int action)
{
    switch (action) {
    case config::kActionCure:
        return i18n::Message(i18n::kMsgCureQuestion);
    case config::kActionDelete:
        return i18n::Message(i18n::kMsgDeleteQuestion);
    case config::kActionRename:
        return i18n::Message(i18n::kMsgRenameQuestion);
    case config::kActionMove:
        return i18n::Message(i18n::kMsgMoveQuestion);
    default:
        return "???";
    }
}

bool HasQuestion(int action)
{
    return action == config::kActionCure || action == config::kActionDelete || action == config::kActionRename ||
           action == config::kActionMove;
}

// The prompt window's box: the object, what was found, the question, and
// the buttons Yes (the default), No, Yes to all and No to all, each offered
// or not.
PromptBox Question(const ActionQuestion& question, PromptWindow window, bool yesToAll, bool noToAll)
{
    PromptBox box;
    box.window = window;
    box.text = question.object;
    box.note = question.detail;
    box.heading = QuestionText(question.action);
    box.icon = BoxKind::kQuestion;
    box.buttonSet = kButtonSetCustom;
    // From the right: No to all, Yes to all, No, Yes.
    box.buttonTexts = {noToAll ? i18n::Message(i18n::kMsgPromptNoToAll) : "",
                       yesToAll ? i18n::Message(i18n::kMsgPromptYesToAll) : "", i18n::Message(i18n::kMsgPromptNo),
                       i18n::Message(i18n::kMsgPromptYes)};
    box.defaultButton = 4;
    box.defaultAnswer = PressedFlag(4);
    return box;
}

}  // namespace

PromptBox ActionQuestionBox(const ActionQuestion& question)
{
    return Question(question, PromptWindow::kActionPrompt, true, true);
}

PromptBox WriteProtectedQuestionBox(const ActionQuestion& question)
{
    PromptBox box = Question(question, PromptWindow::kWriteProtectedPrompt, false, true);
    box.icon = BoxKind::kWarning;
    // Without prompts the box answers No: a retry nobody chose would repeat for ever.
    box.defaultAnswer = PressedFlag(3);
    return box;
}

int ActionAnswerOf(int pressed)
{
    if (pressed == PressedFlag(4))
        return kPromptYes;
    if (pressed == PressedFlag(2))
        return kPromptYesToAll;
    if (pressed == PressedFlag(1))
        return kPromptNoToAll;
    return kPromptNo;  // No, or the box closed without an answer
}

ProgramActionEnvironment::ProgramActionEnvironment(engine::EngineCalls& engine, const config::JobSettings& job,
                                                   notify::JobWindow* window, Hooks hooks)
    : engine_(engine), job_(job), window_(window), hooks_(std::move(hooks))
{
}

bool ProgramActionEnvironment::ScheduleAtRestart(const std::string& existing, const std::string& newName)
{
    return hooks_.scheduleAtRestart && hooks_.scheduleAtRestart(existing, newName);
}

void ProgramActionEnvironment::RemoveStartupReferences(const std::string& path, bool deleting)
{
    if (!hooks_.removeStartupReferences)
        return;
    // An action that never said how it ended left its file in place.
    suspended_.reset();
    if (hooks_.threadControl)
        suspended_ = std::make_unique<processes::SuspendedThreads>(*hooks_.threadControl);
    hooks_.removeStartupReferences(path, deleting, suspended_.get());
}

void ProgramActionEnvironment::EndFileAction(const std::string& /*path*/, bool fileRemoved)
{
    if (suspended_)
        suspended_->EndAction(fileRemoved);
    suspended_.reset();
}

void ProgramActionEnvironment::CureStartupReferences(const std::string& path)
{
    if (hooks_.cureStartupReferences)
        hooks_.cureStartupReferences(path);
}

bool ProgramActionEnvironment::TerminateFileProcess(const std::string& path)
{
    return hooks_.terminateFileProcess && hooks_.terminateFileProcess(path);
}

void ProgramActionEnvironment::Sleep(uint32_t milliseconds)
{
    if (hooks_.sleep)
        hooks_.sleep(milliseconds);
}

void ProgramActionEnvironment::PlayActionSound(ActionSound sound)
{
    if (hooks_.playSound)
        hooks_.playSound(sound);
}

int ProgramActionEnvironment::Box(const PromptBox& box)
{
    return Reports().Prompt(box);
}

int ProgramActionEnvironment::AskAction(const ActionQuestion& question)
{
    if (!HasQuestion(question.action))
        InternalError(i18n::Message(i18n::kMsgPromptError));
    const PromptBox box = ActionQuestionBox(question);
    return ActionAnswerOf(Reports().Prompt(box));
}

int ProgramActionEnvironment::AskWriteProtected(const ActionQuestion& question)
{
    if (!HasQuestion(question.action))
        InternalError(i18n::Message(i18n::kMsgPromptError));
    return ActionAnswerOf(Reports().Prompt(WriteProtectedQuestionBox(question)));
}

void ProgramActionEnvironment::RestoreMainWindow()
{
    if (window_ != nullptr)
        window_->RestoreMainWindow();
}

int32_t ProgramActionEnvironment::CureCopy(const std::string& copy)
{
    const engine::CurrentObject object(engine_, copy);
    return engine_.ScanFile(1, job_.scan.HeuristicAnalysis, object.Name(), 0);
}

void ProgramActionEnvironment::InternalError(const std::string& text)
{
    if (hooks_.internalError)
        hooks_.internalError(text);
    else
        Reports().LogText(text + "\n");
}

}  // namespace zorva::actions
