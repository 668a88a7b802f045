// tests/ui/message_box_buttons_test.cpp
// The button row of each set of the program's message box: the texts from
// right to left, what each button answers, the default button and what the
// close box answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/message_box_buttons.h"

namespace zorva::ui {
namespace {

struct Expected {
    std::string text;
    int answer;
};

// A box with only its button set chosen, everything else left at the defaults.
PromptBox BoxOfSet(int set)
{
    PromptBox box;
    box.buttonSet = set;
    return box;
}

// Positions count from the right starting at 1, and index 0, the right-most button, is always the
// default. The close box gives the Cancel or No answer when the set has one, and OK otherwise. An
// unknown set such as 17 falls back to a single OK.
TEST(MessageBoxButtons, EachFixedSetShowsItsButtonsRightToLeftWithTheRightMostAsDefault)
{
    const struct {
        int set;
        std::vector<Expected> buttons;  // right-most first
        int closeAnswer;
    } cases[] = {
        {kButtonSetClose, {{"Close", kAnswerOk}}, kAnswerOk},
        {kButtonSetOk, {{"OK", kAnswerOk}}, kAnswerOk},
        {kButtonSetCancelOk, {{"Cancel", kAnswerCancel}, {"OK", kAnswerOk}}, kAnswerCancel},
        {kButtonSetOkCancel, {{"OK", kAnswerOk}, {"Cancel", kAnswerCancel}}, kAnswerCancel},
        {kButtonSetNoYes, {{"No", kAnswerNo}, {"Yes", kAnswerYes}}, kAnswerNo},
        {kButtonSetYesNo, {{"Yes", kAnswerYes}, {"No", kAnswerNo}}, kAnswerNo},
        {17, {{"OK", kAnswerOk}}, kAnswerOk},  // an unknown set shows as OK
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const BoxButtonRow row = ButtonRowOf(BoxOfSet(c.set));
        ASSERT_EQ(row.buttons.size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(row.buttons[i].text, c.buttons[i].text);
            EXPECT_EQ(row.buttons[i].answer, c.buttons[i].answer);
            EXPECT_EQ(row.buttons[i].position, static_cast<int>(i) + 1);
        }
        EXPECT_EQ(row.defaultIndex, 0);
        EXPECT_EQ(row.closeAnswer, c.closeAnswer);
    }
}

TEST(MessageBoxButtons, TheCustomSetShowsTheCallersTextsAndHidesEmptyOnes)
{
    PromptBox box = BoxOfSet(kButtonSetCustom);
    // Texts are indexed from the right, positions 1 to 4. The empty second text is hidden, so
    // three buttons remain, and each answers the flag of its own position.
    box.buttonTexts = {"Skip", "", "Delete all", "Cure"};
    // The default is a position, not an index. Position 3, "Delete all", is the second shown
    // button, hence index 1.
    box.defaultButton = 3;
    const BoxButtonRow row = ButtonRowOf(box);
    ASSERT_EQ(row.buttons.size(), 3u);
    const struct {
        const char* text;
        int position;
    } shown[] = {{"Skip", 1}, {"Delete all", 3}, {"Cure", 4}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(row.buttons[i].text, shown[i].text);
        EXPECT_EQ(row.buttons[i].position, shown[i].position);
        EXPECT_EQ(row.buttons[i].answer, PressedFlag(shown[i].position));
    }
    EXPECT_EQ(row.defaultIndex, 1);  // "Delete all", the third from the right
    EXPECT_EQ(row.closeAnswer, 0);   // nothing pressed
}

TEST(MessageBoxButtons, ACustomDefaultOnAHiddenButtonLeavesNoDefault)
{
    PromptBox box = BoxOfSet(kButtonSetCustom);
    box.buttonTexts = {"Skip", "", "", ""};
    // Position 2 has an empty text and is hidden, so no shown button can be the default.
    box.defaultButton = 2;
    const BoxButtonRow row = ButtonRowOf(box);
    ASSERT_EQ(row.buttons.size(), 1u);
    EXPECT_EQ(row.defaultIndex, -1);
}

TEST(MessageBoxButtons, PressedFlagsAreOneBitPerPosition)
{
    // Position n sets bit n - 1: position 3 gives 4, and all four positions together give 0xF.
    EXPECT_EQ(PressedFlag(1) | PressedFlag(2) | PressedFlag(3) | PressedFlag(4), 0xF);
    EXPECT_EQ(PressedFlag(3), 4);
}

}  // namespace
}  // namespace zorva::ui
