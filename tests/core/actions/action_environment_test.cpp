// tests/core/actions/action_environment_test.cpp
// The program's questions to the user about an action: a box of the prompt
// routine with Yes, No, Yes to all and No to all, and what each button means.
#include "core/actions/action_environment.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/report_sink.h"
#include "config/main_settings.h"
#include "tests/core/scan/results/fake_engine.h"

namespace zorva::actions {
namespace {

class AnsweringSink final : public ReportSink {
public:
    void LogText(const std::string&) override {}
    int Prompt(const PromptBox& box) override
    {
        boxes.push_back(box);
        return pressed;
    }
    std::vector<PromptBox> boxes;
    int pressed = 0;
};

class Questions : public ::testing::Test {
protected:
    Questions() : previous_(SetReportSink(&sink_)) {}
    ~Questions() override { SetReportSink(previous_); }

    AnsweringSink sink_;
    ReportSink* previous_;
    scan::test::FakeEngine engine_;
    config::JobSettings job_;
    ProgramActionEnvironment environment_{engine_, job_, nullptr, {}};
};

TEST_F(Questions, TheActionQuestionOffersFourAnswersWithYesAsTheDefault)
{
    ActionQuestion question{"C:\\v\\a.exe", "C:\\v\\a.exe infected with Test", config::kActionDelete};
    struct Case {
        int position;  // from the right
        int answer;
    };
    for (const Case c : {Case{4, kPromptYes}, Case{3, kPromptNo}, Case{2, kPromptYesToAll}, Case{1, kPromptNoToAll},
                         Case{0, kPromptNo}}) {
        sink_.pressed = c.position == 0 ? 0 : PressedFlag(c.position);
        EXPECT_EQ(environment_.AskAction(question), c.answer) << c.position;
    }
    const PromptBox& box = sink_.boxes.back();
    EXPECT_EQ(box.buttonSet, kButtonSetCustom);
    EXPECT_EQ(box.buttonTexts[3], "&Yes");
    EXPECT_EQ(box.buttonTexts[2], "&No");
    EXPECT_EQ(box.buttonTexts[1], "Yes to &All");
    EXPECT_EQ(box.buttonTexts[0], "N&o to All");
    EXPECT_EQ(box.defaultAnswer, PressedFlag(4));
    EXPECT_EQ(box.window, PromptWindow::kActionPrompt);
    EXPECT_EQ(box.text, "C:\\v\\a.exe");
    EXPECT_EQ(box.note, "C:\\v\\a.exe infected with Test");
    EXPECT_EQ(box.heading, "Delete?");
}

TEST_F(Questions, EachActionAsksItsOwnQuestionAndAnActionWithoutOneIsAFault)
{
    std::vector<std::string> internalErrors;
    ProgramActionEnvironment::Hooks hooks;
    hooks.internalError = [&](const std::string& text) { internalErrors.push_back(text); };
    ProgramActionEnvironment environment{engine_, job_, nullptr, hooks};
    struct Case {
        int action;
        const char* question;
        bool fault;
    };
    for (const Case c : {Case{config::kActionCure, "Cure?", false}, Case{config::kActionDelete, "Delete?", false},
                         Case{config::kActionRename, "Rename?", false}, Case{config::kActionMove, "Move?", false},
                         Case{config::kActionReport, "???", true}, Case{config::kActionIgnore, "???", true}}) {
        internalErrors.clear();
        environment.AskAction({"C:\\a.exe", "infected", c.action});
        EXPECT_EQ(sink_.boxes.back().heading, c.question) << c.action;
        EXPECT_EQ(internalErrors, c.fault ? std::vector<std::string>{"Prompt Error"} : std::vector<std::string>{})
            << c.action;
    }
}

TEST_F(Questions, TheWriteProtectedQuestionHasNoYesToAllAndAnswersNoUnseen)
{
    sink_.pressed = PressedFlag(1);
    EXPECT_EQ(environment_.AskWriteProtected(
                  {"Cannot delete C:\\a.exe.", "Device is write-protected", config::kActionDelete}),
              kPromptNoToAll);
    const PromptBox& box = sink_.boxes.back();
    EXPECT_EQ(box.window, PromptWindow::kWriteProtectedPrompt);
    EXPECT_EQ(box.text, "Cannot delete C:\\a.exe.");
    EXPECT_EQ(box.note, "Device is write-protected");
    EXPECT_EQ(box.heading, "Delete?");
    EXPECT_TRUE(box.buttonTexts[1].empty());
    // Without prompts the box answers its default: No, never a retry.
    EXPECT_EQ(ActionAnswerOf(box.defaultAnswer), kPromptNo);
}

}  // namespace
}  // namespace zorva::actions
