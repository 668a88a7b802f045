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

uint32_t QuestionMessage(int action)
{
    switch (action) {
    case config::kActionCure:
        return i18n::kMsgCureQuestion;
    case config::kActionDelete:
        return i18n::kMsgDeleteQuestion;
    case config::kActionRename:
        return i18n::kMsgRenameQuestion;
    default:
        return i18n::kMsgMoveQuestion;
    }
}

int YesNo(const ActionQuestion& question, uint32_t questionMessage)
{
    PromptBox box = YesNoQuestion(question.object + "\n" + question.detail, kAnswerYes);
    box.note = i18n::Message(questionMessage);
    box.icon = BoxKind::kQuestion;
    return Reports().Prompt(box) == kAnswerYes ? kPromptYes : kPromptNo;
}

}  // namespace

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
    if (hooks_.removeStartupReferences)
        hooks_.removeStartupReferences(path, deleting);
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
    return YesNo(question, QuestionMessage(question.action));
}

int ProgramActionEnvironment::AskWriteProtected(const ActionQuestion& question)
{
    // Without prompts the box answers No: a retry nobody chose would repeat for ever.
    PromptBox box = YesNoQuestion(question.object + "\n" + question.detail, kAnswerNo);
    box.icon = BoxKind::kWarning;
    return Reports().Prompt(box) == kAnswerYes ? kPromptYes : kPromptNo;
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
