// tests/core/actions/action_environment_test.cpp
// The program's questions to the user about an action: a box of the prompt
// routine with Yes, No, Yes to all and No to all, and what each button means.
// The threads the registry cure holds for a file while its action runs.
#include "core/actions/action_environment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/report_sink.h"
#include "config/main_settings.h"
#include "tests/core/scan/results/fake_engine.h"

namespace zorva::actions {
namespace {

// Stands in for the program's report sink. Every box shown through Prompt is kept in `boxes` in
// order, and the answer is whatever `pressed` holds at that moment, so a test picks the button
// before the question is asked. Logged text is dropped.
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

// Routes the environment's prompts to sink_ for the test's lifetime and puts the earlier sink back
// on destruction. sink_ is declared before previous_, so it is already constructed when its
// address is handed to SetReportSink in the initializer.
class Questions : public ::testing::Test {
protected:
    Questions() : previous_(SetReportSink(&sink_)) {}
    ~Questions() override { SetReportSink(previous_); }

    AnsweringSink sink_;
    ReportSink* previous_;
    scan::test::FakeEngine engine_;
    config::JobSettings job_;
    // Declared after engine_ and job_, so the references it is built from name members that are
    // already constructed. It is built with empty hooks.
    ProgramActionEnvironment environment_{engine_, job_, nullptr, {}};
};

TEST_F(Questions, TheActionQuestionOffersFourAnswersWithYesAsTheDefault)
{
    ActionQuestion question{"C:\\v\\a.exe", "C:\\v\\a.exe infected with Test", config::kActionDelete};
    struct Case {
        int position;  // from the right
        int answer;
    };
    // Position counts buttons from the right, so 4 is the leftmost. 0 presses no button at all,
    // and that must read as No.
    for (const Case c : {Case{4, kPromptYes}, Case{3, kPromptNo}, Case{2, kPromptYesToAll}, Case{1, kPromptNoToAll},
                         Case{0, kPromptNo}}) {
        sink_.pressed = c.position == 0 ? 0 : PressedFlag(c.position);
        EXPECT_EQ(environment_.AskAction(question), c.answer) << c.position;
    }
    // Only the box of the last ask is inspected. buttonTexts is indexed from the right starting at
    // 0, so PressedFlag(4) belongs to buttonTexts[3], the Yes button, which is also the default.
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
        // Cleared per case, so each comparison sees only the faults of that one ask.
        internalErrors.clear();
        environment.AskAction({"C:\\a.exe", "infected", c.action});
        EXPECT_EQ(sink_.boxes.back().heading, c.question) << c.action;
        EXPECT_EQ(internalErrors, c.fault ? std::vector<std::string>{"Prompt Error"} : std::vector<std::string>{})
            << c.action;
    }
}

// PressedFlag(1), the rightmost button, must read as No to all. The box leaves index 1 without
// text, and index 1 is where Yes to all sits in the action box.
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

// Suspending always succeeds. Each resumed thread id is recorded in call order, so the expected
// {11, 12} also checks the order of release.
class RecordingThreads : public processes::ThreadControl {
public:
    bool Suspend(uint32_t) override { return true; }
    void Resume(uint32_t threadId) override { resumed.push_back(threadId); }
    std::vector<uint32_t> resumed;
};

TEST(HeldThreads, ThreadsHeldForAFileResumeUnlessTheActionSaysTheFileWent)
{
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<ProgramActionEnvironment>&)> end;
        std::vector<uint32_t> resumed;
    };
    // Only an end call that says the file was removed lets the held threads go without resuming
    // them. Starting another file's startup cleanup, or destroying the environment without any
    // end, resumes both threads.
    const Case cases[] = {
        {"the file went", [](auto& environment) { environment->EndFileAction("C:\\v\\a.exe", true); }, {}},
        {"the file stayed", [](auto& environment) { environment->EndFileAction("C:\\v\\a.exe", false); }, {11, 12}},
        {"the next action began without an end",
         [](auto& environment) { environment->RemoveStartupReferences("C:\\v\\b.exe", true); },
         {11, 12}},
        {"the job ended without an end", [](auto& environment) { environment.reset(); }, {11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingThreads threads;
        std::vector<std::string> cured;
        ProgramActionEnvironment::Hooks hooks;
        hooks.threadControl = &threads;
        // Plays the registry cure. It logs each path and, for a.exe only, holds threads 11 and 12
        // in the holder the environment passes in, so b.exe in the third case holds nothing.
        hooks.removeStartupReferences = [&](const std::string& path, bool, processes::SuspendedThreads* suspended) {
            cured.push_back(path);
            if (path == "C:\\v\\a.exe") {
                suspended->Suspend(11);
                suspended->Suspend(12);
            }
        };
        scan::test::FakeEngine engine;
        config::JobSettings job;
        // Kept in a unique_ptr so the last case can destroy the environment mid-test through
        // reset().
        auto environment = std::make_unique<ProgramActionEnvironment>(engine, job, nullptr, hooks);
        environment->RemoveStartupReferences("C:\\v\\a.exe", true);
        EXPECT_TRUE(threads.resumed.empty()) << "held while the action runs";
        c.end(environment);
        EXPECT_EQ(threads.resumed, c.resumed);
        // front() checks that a.exe was the first path cured, also in the case where b.exe
        // followed.
        EXPECT_EQ(cured.front(), "C:\\v\\a.exe");
    }
}

}  // namespace
}  // namespace zorva::actions
