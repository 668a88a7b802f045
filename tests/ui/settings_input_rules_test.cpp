// tests/ui/settings_input_rules_test.cpp
// What the settings pages accept as typed and offer in their lists: the
// rename extension's filter and check, the log size check, the actions each
// kind of object offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/main_settings.h"
#include "ui/action_choices.h"
#include "ui/settings_input_rules.h"

namespace zorva::ui {
namespace {

// Checks the settings pages' input rules as plain functions. FilterRenameExtension strips
// forbidden characters from typed text and moves the caret left by the number of removed
// characters that stood before it; "#?*" with the caret at 1 keeps the caret, because the removed
// star came after it. CheckRenameExtension and CheckMaxLogSize return kNoMessage or a message id,
// and AllowedActions gives the ordered choices each object kind offers, which Codes reduces to
// action codes.
TEST(RenameExtensionTest, ForbiddenCharactersGoAndTheCaretKeepsItsPlace)
{
    const struct {
        const char* text;
        size_t caret;
        const char* filtered;
        size_t filteredCaret;
    } cases[] = {
        {"a*b", 3, "ab", 2},                               // a, * and b typed one after the other
        {"a*", 2, "a", 1},                                 // the * just typed
        {"x\\/|\":<>y", 9, "xy", 2}, {"#?*", 1, "#?", 1},  // caret before the removed character
        {"ok", 1, "ok", 1},
    };
    for (const auto& c : cases) {
        const FilteredText result = FilterRenameExtension(c.text, c.caret);
        EXPECT_EQ(result.text, c.filtered) << c.text;
        EXPECT_EQ(result.caret, c.filteredCaret) << c.text;
    }
}

TEST(RenameExtensionTest, OneToThreeCharactersWithoutStarOrDotAndNotAllQuestionMarks)
{
    for (const char* good : {"#??", "v", "a?b", "!!!"})
        EXPECT_EQ(CheckRenameExtension(good), kNoMessage) << good;
    for (const char* bad : {"", "abcd", "a.b", "???", "?"})
        EXPECT_EQ(CheckRenameExtension(bad), i18n::kMsgInvalidRenameExtension) << bad;
}

TEST(MaxLogSizeTest, OnlyAPositiveNumberInRangeIsTaken)
{
    // value starts at 7 so each rejected input can be shown to leave it unchanged; an empty
    // string, zero, negatives, a leading blank, trailing letters and numbers past the range,
    // including one too large for an int, are all refused.
    int value = 7;
    for (const char* bad : {"", "0", "-5", "12a", " 12", "2097152", "99999999999"}) {
        EXPECT_EQ(CheckMaxLogSize(bad, &value), i18n::kMsgInvalidMaxLogSize) << bad;
        EXPECT_EQ(value, 7) << bad;
    }
    EXPECT_EQ(CheckMaxLogSize("1024", &value), kNoMessage);
    EXPECT_EQ(value, 1024);
    // 2097151 is the largest accepted value and equals kMaxLogSizeKb; 2097152 was refused above.
    EXPECT_EQ(CheckMaxLogSize("2097151", &value), kNoMessage);
    EXPECT_EQ(value, kMaxLogSizeKb);
}

// Keeps only the codes, so whole choice lists compare as vectors.
std::vector<int> Codes(ActionKind kind, bool enableDelete)
{
    std::vector<int> codes;
    for (const ActionChoice& choice : AllowedActions(kind, enableDelete))
        codes.push_back(choice.code);
    return codes;
}

TEST(ActionChoicesTest, EachKindOffersItsActionsInTheFixedOrder)
{
    using namespace config;
    const std::vector<int> objects{kActionReport, kActionDelete, kActionRename, kActionMove};
    const std::vector<int> malware{kActionReport, kActionDelete, kActionRename, kActionMove, kActionIgnore};
    // Only infected objects offer Cure, second in the list; the malware kinds below add Ignore at
    // the end.
    EXPECT_EQ(Codes(ActionKind::kInfected, false),
              (std::vector<int>{kActionReport, kActionCure, kActionDelete, kActionRename, kActionMove}));
    EXPECT_EQ(Codes(ActionKind::kIncurable, false), objects);
    EXPECT_EQ(Codes(ActionKind::kSuspicious, false), objects);
    EXPECT_EQ(Codes(ActionKind::kContainers, false), objects);
    for (ActionKind kind :
         {ActionKind::kAdware, ActionKind::kDialers, ActionKind::kJokes, ActionKind::kRiskware, ActionKind::kHacktools})
        EXPECT_EQ(Codes(kind, false), malware);
}

TEST(ActionChoicesTest, ArchivesAndMailsOfferDeleteOnlyWhenEnabled)
{
    using namespace config;
    for (ActionKind kind : {ActionKind::kArchives, ActionKind::kMails}) {
        EXPECT_EQ(Codes(kind, false), (std::vector<int>{kActionReport, kActionRename, kActionMove}));
        EXPECT_EQ(Codes(kind, true), (std::vector<int>{kActionReport, kActionDelete, kActionRename, kActionMove}));
        // Choosing Delete for archives or mails asks first; other kinds and other actions do not.
        EXPECT_TRUE(AsksBeforeDelete(kind, kActionDelete));
    }
    EXPECT_FALSE(AsksBeforeDelete(ActionKind::kContainers, kActionDelete));
    EXPECT_FALSE(AsksBeforeDelete(ActionKind::kArchives, kActionMove));
}

TEST(ActionChoicesTest, AStoredCodeNotOfferedSelectsTheFirstItem)
{
    const auto archives = AllowedActions(ActionKind::kArchives, false);
    // Archives do not offer Delete while it is not enabled, so its index falls back to 0; Move is
    // third after Report and Rename.
    EXPECT_EQ(ChoiceIndexOf(archives, config::kActionDelete), 0);
    EXPECT_EQ(ChoiceIndexOf(archives, config::kActionMove), 2);
}

}  // namespace
}  // namespace zorva::ui
