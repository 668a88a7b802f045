// ui/message_box_layout.cpp
#include "ui/message_box_layout.h"

#include <algorithm>

namespace zorva::ui {

// Multiplies before dividing so the quarter is not lost: 3 lines of 16 px give 3*16*5/4+8 = 68.
// Zero or negative lines give 0, and a height of 0 marks the field as absent in LayOutMessageBox.
int TextFieldHeight(int lines, int lineHeight)
{
    if (lines <= 0)
        return 0;
    return lines * lineHeight * 5 / 4 + 8;
}

BoxLayout LayOutMessageBox(const BoxMeasures& m)
{
    BoxLayout layout;
    const int textLeft = m.margin + m.iconSize + m.margin;
    // Each width adds one gap, and the last gap is taken back afterwards: widths 75 and 75 with
    // gap 6 give 81+81-6 = 156.
    int buttonsWidth = 0;
    for (const int width : m.buttonWidths)
        buttonsWidth += width + m.buttonGap;
    if (!m.buttonWidths.empty())
        buttonsWidth -= m.buttonGap;
    layout.clientWidth =
        std::max({m.minClientWidth, textLeft + m.textWidth + m.margin, m.margin + buttonsWidth + m.margin});

    const int headingHeight = TextFieldHeight(m.headingLines, m.headingLineHeight);
    int textHeight = TextFieldHeight(m.textLines, m.textLineHeight);
    const int noteHeight = TextFieldHeight(m.noteLines, m.noteLineHeight);
    // Only present fields are counted, so n fields get n-1 gaps between them.
    const int fieldCount = (headingHeight > 0) + (textHeight > 0) + (noteHeight > 0);
    const int fieldsHeight = headingHeight + textHeight + noteHeight + std::max(fieldCount - 1, 0) * m.gap;
    const int belowFields = m.gap + 2 + m.gap + m.buttonHeight + m.margin;  // separator, buttons
    const int naturalHeight = m.margin + std::max(fieldsHeight, m.iconSize) + belowFields;
    layout.clientHeight = std::max(naturalHeight, m.minClientHeight);
    // The text takes what the minimum height leaves over; without a text the
    // room stays below the fields.
    const int spare = layout.clientHeight - naturalHeight + std::max(m.iconSize - fieldsHeight, 0);
    if (textHeight > 0)
        textHeight += spare;

    int y = m.margin;
    // An absent field gets an empty rectangle at the current y and does not move y, so it takes
    // neither height nor a gap.
    auto place = [&](int height, Rect* field) {
        if (height <= 0) {
            *field = Rect{textLeft, y, textLeft, y};
            return;
        }
        *field = Rect{textLeft, y, textLeft + m.textWidth, y + height};
        y += height + m.gap;
    };
    place(headingHeight, &layout.heading);
    place(textHeight, &layout.text);
    place(noteHeight, &layout.note);
    layout.icon = Rect{m.margin, m.margin, m.margin + m.iconSize, m.margin + m.iconSize};

    // The buttons are placed from the bottom of the client height, which can exceed the natural
    // height, and run leftward from the right margin in the order of the widths.
    const int buttonTop = layout.clientHeight - m.margin - m.buttonHeight;
    const int separatorTop = buttonTop - m.gap - 2;
    layout.separator = Rect{m.margin, separatorTop, layout.clientWidth - m.margin, separatorTop + 2};
    int right = layout.clientWidth - m.margin;
    for (const int width : m.buttonWidths) {
        layout.buttons.push_back(Rect{right - width, buttonTop, right, buttonTop + m.buttonHeight});
        right -= width + m.buttonGap;
    }
    return layout;
}

}  // namespace zorva::ui
