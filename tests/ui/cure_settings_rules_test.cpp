// tests/ui/cure_settings_rules_test.cpp
// The cure settings window's restart mode and its two warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/process_settings.h"
#include "ui/cure_settings_rules.h"

namespace zorva::ui {
namespace {

using config::kRebootNever;
using config::kRebootNoPrompt;
using config::kRebootPrompt;

// Answers every warning with `answer` and keeps their texts.
struct Asker {
    // Starts at yes, so a test that never sets it takes every change it is warned about.
    int answer = kAnswerYes;
    std::vector<std::string> asked;
    // The routine captures this, so the Asker must outlive every call made through it; each call
    // records the box text and returns whatever answer holds at that moment.
    CureSettingsRules::Ask Routine()
    {
        return [this](const PromptBox& box) {
            asked.push_back(box.text);
            return answer;
        };
    }
};

TEST(CureSettingsRulesTest, TheControlsStartFromTheRestartMode)
{
    // Each case pairs a stored restart mode with the three check-box states the window opens with;
    // in the automatic mode the prompt box is checked and greyed.
    const struct {
        int mode;
        bool automatic, prompt, promptEnabled;
    } cases[] = {
        {kRebootNever, false, false, true},
        {kRebootPrompt, false, true, true},
        {kRebootNoPrompt, true, true, false},
    };
    for (const auto& c : cases) {
        const CureSettingsView view = CureSettingsRules(c.mode).View();
        EXPECT_EQ(view.restartAutomatically, c.automatic) << c.mode;
        EXPECT_EQ(view.prompt, c.prompt) << c.mode;
        EXPECT_EQ(view.promptEnabled, c.promptEnabled) << c.mode;
    }
}

TEST(CureSettingsRulesTest, TurningPromptOffWarnsOnceAndNoPutsItBack)
{
    CureSettingsRules rules(kRebootPrompt);
    Asker asker;
    asker.answer = kAnswerNo;
    // The first argument is the restart-automatically box and the second the prompt box, as the
    // modes reached in the last test show.
    CureSettingsView view = rules.Change(false, false, asker.Routine());
    EXPECT_EQ(rules.Value(), kRebootPrompt);
    EXPECT_TRUE(view.prompt);
    ASSERT_EQ(asker.asked.size(), 1u);
    EXPECT_NE(asker.asked[0].find("Are you sure you want to turn off prompting"), std::string::npos);
    // Asked once per opening: the second time the change is taken silently.
    view = rules.Change(false, false, asker.Routine());
    EXPECT_EQ(rules.Value(), kRebootNever);
    EXPECT_FALSE(view.prompt);
    EXPECT_EQ(asker.asked.size(), 1u);
}

TEST(CureSettingsRulesTest, AutomaticRestartWarnsAndNoRestoresThePreviousMode)
{
    CureSettingsRules rules(kRebootNever);
    Asker asker;
    asker.answer = kAnswerNo;
    // No leaves all three controls as the never mode showed them.
    CureSettingsView view = rules.Change(true, false, asker.Routine());
    EXPECT_EQ(rules.Value(), kRebootNever);
    EXPECT_FALSE(view.restartAutomatically);
    EXPECT_FALSE(view.prompt);
    EXPECT_TRUE(view.promptEnabled);
    ASSERT_EQ(asker.asked.size(), 1u);
    EXPECT_NE(asker.asked[0].find("Auto restart can cause loss of unsaved data."), std::string::npos);
    // The answer is still No, yet the same change now goes through to the no-prompt mode.
    view = rules.Change(true, false, asker.Routine());
    EXPECT_EQ(rules.Value(), kRebootNoPrompt);
    EXPECT_FALSE(view.promptEnabled);
    EXPECT_TRUE(view.prompt);
}

TEST(CureSettingsRulesTest, YesTakesTheChangeAndBackToDoNotRestartFollowsTheCheckBox)
{
    CureSettingsRules rules(kRebootPrompt);
    Asker asker;
    rules.Change(true, true, asker.Routine());
    EXPECT_EQ(rules.Value(), kRebootNoPrompt);
    // Leaving automatic restart with the prompt box checked lands on the prompt mode without a
    // question: one warning in all.
    rules.Change(false, true, asker.Routine());
    EXPECT_EQ(rules.Value(), kRebootPrompt);
    EXPECT_EQ(asker.asked.size(), 1u);
}

}  // namespace
}  // namespace zorva::ui
