// ui/message_box_layout.h
// Where the parts of the program's message box go, from what the window
// measured: the icon at the top left, the heading, the text and the note
// stacked beside it, a separator, and the buttons in one row at the bottom
// right. Each text field is (lines x line height x 1.25 + 8) pixels high; an
// empty field takes no room and no gap; the text grows so the box keeps its
// minimum height. Platform-independent; all values in pixels.
#pragma once

#include <vector>

#include "ui/layout_rect.h"

namespace zorva::ui {

struct BoxMeasures {
    int margin = 0;  // around the box and between the icon and the texts
    int gap = 0;     // between two fields, and around the separator
    int iconSize = 0;
    int textWidth = 0;  // the width the lines were counted in
    int headingLines = 0;
    int headingLineHeight = 0;
    int textLines = 0;
    int textLineHeight = 0;
    int noteLines = 0;
    int noteLineHeight = 0;
    std::vector<int> buttonWidths;  // right-most first
    int buttonHeight = 0;
    int buttonGap = 0;
    int minClientWidth = 0;
    int minClientHeight = 0;
};

struct BoxLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    Rect icon;
    Rect heading;  // empty rectangles for empty fields
    Rect text;
    Rect note;
    Rect separator;
    std::vector<Rect> buttons;  // right-most first, as the widths
};

// The height of a text field of `lines` lines; 0 for none.
int TextFieldHeight(int lines, int lineHeight);

BoxLayout LayOutMessageBox(const BoxMeasures& measures);

}  // namespace zorva::ui
