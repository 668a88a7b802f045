// tests/core/startup/update_question_test.cpp
// When the start-up asks whether to launch the updater, and the boxes it uses.
#include <gtest/gtest.h>

#include "core/startup/update_question.h"

namespace zorva {
namespace {

// Times are in seconds, matching std::time_t and the 32-bit creation time.
constexpr std::time_t kDay = 86400;
// A fixed "now" and a database creation time relative to it.
constexpr std::time_t kNow = 1800000000;

// Database exactly seven days old with every other fact at its default: the baseline case in which
// the question is asked.
UpdateQuestionFacts WeekOld()
{
    UpdateQuestionFacts facts;
    facts.databaseCreationTime = static_cast<uint32_t>(kNow - 7 * kDay);
    facts.now = kNow;
    return facts;
}

TEST(UpdateQuestion, IsAskedFromSevenDaysOnAndNotBefore)
{
    EXPECT_TRUE(ShouldAskUpdateQuestion(WeekOld()));
    UpdateQuestionFacts younger = WeekOld();
    younger.databaseCreationTime += 1;  // one second short of a week
    EXPECT_FALSE(ShouldAskUpdateQuestion(younger));
    UpdateQuestionFacts future = WeekOld();
    // A creation time in the future gives a negative age, and then the question is not asked.
    future.databaseCreationTime = static_cast<uint32_t>(kNow + kDay);
    EXPECT_FALSE(ShouldAskUpdateQuestion(future));
}

TEST(UpdateQuestion, EveryReasonAgainstItKeepsItUnasked)
{
    struct Case {
        const char* name;
        void (*apply)(UpdateQuestionFacts&);
    };
    // Each case sets one fact on the asking baseline, so each fact alone must be enough to keep
    // the question from being asked.
    const Case cases[] = {
        {"updater missing", [](UpdateQuestionFacts& f) { f.updaterMissing = true; }},
        {"no_update_request", [](UpdateQuestionFacts& f) { f.noUpdateRequest = true; }},
        {"SHELL", [](UpdateQuestionFacts& f) { f.shellStarted = true; }},
        {"objects to scan", [](UpdateQuestionFacts& f) { f.objectsQueued = true; }},
        {"list file", [](UpdateQuestionFacts& f) { f.listFileGiven = true; }},
    };
    for (const Case& c : cases) {
        UpdateQuestionFacts facts = WeekOld();
        c.apply(facts);
        EXPECT_FALSE(ShouldAskUpdateQuestion(facts)) << c.name;
    }
}

TEST(UpdateQuestion, WithoutACreationTimeThePackedDateCounts)
{
    // 2020-01-01 packed: (2020 - 1998) << 9 | 1 << 5 | 1.
    const uint16_t packed = static_cast<uint16_t>((22 << 9) | (1 << 5) | 1);
    // A creation time of 0 makes the age come from the packed date; measured against kNow, that
    // age is more than seven days.
    EXPECT_GT(DatabaseAgeDays(0, packed, kNow), 7.0);
    // Only the packed date and now are set, so the decision rests on the packed date alone.
    UpdateQuestionFacts facts;
    facts.databasePackedDate = packed;
    facts.now = kNow;
    EXPECT_TRUE(ShouldAskUpdateQuestion(facts));
}

TEST(UpdateQuestion, TheBoxesSayWhatHappenedAndAnswerNoOrCloseUnseen)
{
    // The date string is put verbatim into the question text after "Last update: ".
    const PromptBox question = UpdateQuestionBox("2026-11-30");
    EXPECT_EQ(question.heading, "Virus databases are out of date");
    EXPECT_EQ(question.text, "Last update: 2026-11-30\n\nWould you like to launch the Updater now?");
    EXPECT_EQ(question.note, "NOTE: updating requires a working Internet connection.");
    EXPECT_EQ(question.buttonSet, kButtonSetYesNo);
    // The default answer is No, so dismissing the box does not launch the updater.
    EXPECT_EQ(question.defaultAnswer, kAnswerNo);
    const PromptBox error = UpdaterLaunchErrorBox();
    EXPECT_EQ(error.heading, "Updater launch error");
    EXPECT_EQ(error.text, "The Updater cannot be found or it is corrupted. Try reinstalling the program.");
    EXPECT_EQ(error.buttonSet, kButtonSetClose);
    EXPECT_EQ(error.icon, BoxKind::kError);
}

}  // namespace
}  // namespace zorva
