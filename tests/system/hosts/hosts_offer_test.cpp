// tests/system/hosts/hosts_offer_test.cpp
// When the restore is offered, what the question says, and that the finding
// is used up by the question whatever the answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/hosts/hosts_check.h"
#include "system/hosts/hosts_offer.h"
#include "system/hosts/hosts_restore.h"

namespace zorva::hosts {
namespace {

// A baseline in which every condition allows the check: an administrator, the check switched on
// and Windows major version 5. The "all allow" cases expect shellStarted, hidden and doNotAsk to
// allow as they are.
HostsCheckConditions AllAllow()
{
    HostsCheckConditions conditions;
    conditions.administrator = true;
    conditions.checkHostsFile = true;
    // Major version 5 is the lowest that the cases allow. Version 4 refuses and version 10 allows.
    conditions.windowsMajor = 5;
    return conditions;
}

TEST(HostsRestoreWanted, EveryConditionMustAllowAndTheFileMustBeModified)
{
    // Each case changes one condition from the baseline. wanted is the expected answer, and tested
    // says whether the file test must run exactly once.
    struct Case {
        const char* what;
        void (*change)(HostsCheckConditions* conditions);
        int testAnswer;
        bool wanted;
        bool tested;
    };
    const Case cases[] = {
        {"all allow, modified", [](HostsCheckConditions*) {}, kHostsModified, true, true},
        {"all allow, not modified", [](HostsCheckConditions*) {}, kHostsNotModified, false, true},
        {"Windows 10", [](HostsCheckConditions* c) { c->windowsMajor = 10; }, kHostsModified, true, true},
        {"not an administrator", [](HostsCheckConditions* c) { c->administrator = false; }, kHostsModified, false,
         false},
        {"CheckHOSTSFile off", [](HostsCheckConditions* c) { c->checkHostsFile = false; }, kHostsModified, false,
         false},
        {"Windows 4 (NT 4, 9x)", [](HostsCheckConditions* c) { c->windowsMajor = 4; }, kHostsModified, false, false},
        {"SHELL", [](HostsCheckConditions* c) { c->shellStarted = true; }, kHostsModified, false, false},
        {"ST", [](HostsCheckConditions* c) { c->hidden = true; }, kHostsModified, false, false},
        {"GO", [](HostsCheckConditions* c) { c->doNotAsk = true; }, kHostsModified, false, false},
    };
    for (const Case& c : cases) {
        HostsCheckConditions conditions = AllAllow();
        c.change(&conditions);
        int tests = 0;
        // The callback counts its calls. This checks that the file is read only when every
        // condition allows. For "not an administrator" the callback would answer kHostsModified,
        // yet the case expects wanted false and zero calls.
        const bool wanted = HostsRestoreWanted(conditions, [&] {
            ++tests;
            return c.testAnswer;
        });
        // When the file is not modified, wanted is false even though all conditions allow. So the
        // test's answer decides the last step.
        EXPECT_EQ(wanted, c.wanted) << c.what;
        EXPECT_EQ(tests, c.tested ? 1 : 0) << c.what << ": the file is read only when the run may ask";
    }
}

TEST(BuildHostsRestoreBox, AsksWithTheHostsTextsAndYesAsTheDefault)
{
    const PromptBox box = BuildHostsRestoreBox();
    EXPECT_EQ(box.window, PromptWindow::kMessageBox);
    EXPECT_EQ(box.heading, "The HOSTS file modified.");
    EXPECT_EQ(box.text,
              "Windows operating systems use the HOSTS file to map text hostnames to IP addresses. "
              "Modifications to the HOSTS file indicate possible operation of malicious software. "
              "Do you want to restore the default HOSTS file?");
    EXPECT_EQ(box.note, "A copy of existing HOSTS file will be stored in the Zorva Quarantine directory.");
    EXPECT_EQ(box.buttonSet, kButtonSetYesNo);
    EXPECT_EQ(box.defaultAnswer, kAnswerYes);
}

TEST(HostsRestoreOffer, TheQuestionComesOnceAfterAFindingAndYesRestores)
{
    // testAnswer is what the enumeration found. checkHostsFile is the setting read when the scan
    // ends. answer is what the question returns. questions and restores are the expected counts.
    struct Case {
        const char* what;
        int testAnswer;       // the enumeration's finding
        bool checkHostsFile;  // at the end of the scan
        int answer;
        int questions;
        int restores;
    };
    const Case cases[] = {
        {"modified, Yes", kHostsModified, true, kAnswerYes, 1, 1},
        {"modified, No", kHostsModified, true, kAnswerNo, 1, 0},
        {"modified, switched off before the end", kHostsModified, false, kAnswerYes, 0, 0},
        {"not modified", kHostsNotModified, true, kAnswerYes, 0, 0},
    };
    for (const Case& c : cases) {
        HostsRestoreOffer offer;
        // Only a kHostsModified finding leaves the offer pending. kHostsNotModified leaves nothing
        // to ask about.
        offer.AfterEnumeration(AllAllow(), [&] { return c.testAnswer; });
        EXPECT_EQ(offer.Pending(), c.testAnswer == kHostsModified) << c.what;

        std::vector<std::string> asked;
        int restores = 0;
        // Records each question's heading and answers with the case's answer, so the test can
        // count questions.
        const auto prompt = [&](const PromptBox& box) {
            asked.push_back(box.heading);
            return c.answer;
        };
        const auto restore = [&] {
            ++restores;
            return kHostsRestored;
        };
        // OfferAtScanEnd returns true only when it ran the restore. A pending finding is not asked
        // about if checkHostsFile is false by the end of the scan.
        EXPECT_EQ(offer.OfferAtScanEnd(c.checkHostsFile, prompt, restore), c.restores == 1) << c.what;
        EXPECT_EQ(asked.size(), static_cast<size_t>(c.questions)) << c.what;
        EXPECT_EQ(restores, c.restores) << c.what;
        // Pending is false even in "modified, No", where nothing was restored. The finding is used
        // up whether or not the answer was Yes.
        EXPECT_FALSE(offer.Pending()) << c.what;

        // A second scan without a new enumeration asks nothing.
        offer.OfferAtScanEnd(true, prompt, restore);
        // The count stays as it was after the first call, so the second call asked nothing.
        EXPECT_EQ(asked.size(), static_cast<size_t>(c.questions)) << c.what;
    }
}

TEST(HostsRestoreOffer, EachEnumerationReplacesTheFinding)
{
    HostsRestoreOffer offer;
    // A modified finding is pending before the second enumeration.
    offer.AfterEnumeration(AllAllow(), [] { return kHostsModified; });
    ASSERT_TRUE(offer.Pending());
    // The file was put right before the next scan's enumeration.
    offer.AfterEnumeration(AllAllow(), [] { return kHostsNotModified; });
    // The later not-modified result replaces the earlier finding rather than adding to it. That is
    // why the prompt below is never called.
    EXPECT_FALSE(offer.Pending());
    int questions = 0;
    offer.OfferAtScanEnd(
        true,
        [&](const PromptBox&) {
            ++questions;
            return kAnswerYes;
        },
        [] { return kHostsRestored; });
    EXPECT_EQ(questions, 0);
}

}  // namespace
}  // namespace zorva::hosts
