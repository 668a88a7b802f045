// tests/ui/message_box_layout_test.cpp
// How the program's message box places its parts from what it measured.
#include <gtest/gtest.h>

#include "ui/message_box_layout.h"

namespace zorva::ui {
namespace {

// A box 400 x 120 at least, 12-pixel margins, 32-pixel icon, 300 pixels of text.
BoxMeasures Measures()
{
    BoxMeasures m;
    m.margin = 12;
    m.gap = 8;
    m.iconSize = 32;
    m.textWidth = 300;
    m.headingLineHeight = 20;
    m.textLineHeight = 16;
    m.noteLineHeight = 16;
    m.buttonWidths = {75, 75};
    m.buttonHeight = 23;
    m.buttonGap = 6;
    m.minClientWidth = 400;
    m.minClientHeight = 120;
    return m;
}

TEST(MessageBoxLayout, ATextFieldIsItsLinesTimesOneAndAQuarterLineHeightsPlusEight)
{
    const struct {
        int lines, lineHeight, height;
    } cases[] = {{0, 16, 0}, {1, 16, 28}, {3, 16, 68}, {2, 13, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(TextFieldHeight(c.lines, c.lineHeight), c.height) << c.lines << " x " << c.lineHeight;
}

TEST(MessageBoxLayout, FieldsStackBesideTheIconWithGapsOnlyBetweenShownFields)
{
    BoxMeasures m = Measures();
    m.headingLines = 1;
    m.textLines = 4;
    m.noteLines = 1;
    const BoxLayout all = LayOutMessageBox(m);
    EXPECT_EQ(all.heading.top, 12);
    EXPECT_EQ(all.heading.Height(), 33);  // 1 x 20 x 1.25 + 8
    EXPECT_EQ(all.text.top, all.heading.bottom + 8);
    EXPECT_EQ(all.text.Height(), 88);
    EXPECT_EQ(all.note.top, all.text.bottom + 8);
    EXPECT_EQ(all.heading.left, 12 + 32 + 12);
    EXPECT_EQ(all.text.Width(), 300);
    // The height is what the fields need: separator and buttons below them.
    EXPECT_EQ(all.separator.top, all.note.bottom + 8);
    EXPECT_EQ(all.buttons[0].top, all.separator.bottom + 8);
    EXPECT_EQ(all.clientHeight, all.buttons[0].bottom + 12);

    // Without a heading the text starts at the top and no gap is left for it.
    m.headingLines = 0;
    const BoxLayout noHeading = LayOutMessageBox(m);
    EXPECT_EQ(noHeading.heading.Height(), 0);
    EXPECT_EQ(noHeading.text.top, 12);
    EXPECT_EQ(noHeading.clientHeight, all.clientHeight - 33 - 8);
}

TEST(MessageBoxLayout, TheTextGrowsToKeepTheMinimumHeight)
{
    BoxMeasures m = Measures();
    m.textLines = 1;
    m.minClientHeight = 200;
    const BoxLayout layout = LayOutMessageBox(m);
    EXPECT_EQ(layout.clientHeight, 200);
    EXPECT_EQ(layout.text.top, 12);
    EXPECT_EQ(layout.text.bottom + 8, layout.separator.top);
    EXPECT_GT(layout.text.Height(), TextFieldHeight(1, 16));
}

TEST(MessageBoxLayout, ButtonsSitRightAlignedInOneRowAndWidenTheBoxWhenTheyNeedRoom)
{
    BoxMeasures m = Measures();
    m.textLines = 1;
    const BoxLayout two = LayOutMessageBox(m);
    EXPECT_EQ(two.clientWidth, 400);
    ASSERT_EQ(two.buttons.size(), 2u);
    EXPECT_EQ(two.buttons[0].right, 400 - 12);
    EXPECT_EQ(two.buttons[1].right, two.buttons[0].left - 6);
    EXPECT_EQ(two.buttons[0].top, two.buttons[1].top);

    m.buttonWidths = {150, 150, 150};
    const BoxLayout wide = LayOutMessageBox(m);
    EXPECT_EQ(wide.clientWidth, 12 + 150 * 3 + 6 * 2 + 12);
    EXPECT_EQ(wide.buttons[2].left, 12);
    EXPECT_EQ(wide.separator.right, wide.clientWidth - 12);
}

}  // namespace
}  // namespace zorva::ui
