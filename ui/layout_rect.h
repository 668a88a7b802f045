// ui/layout_rect.h
// A rectangle in pixels, as the window layouts compute them apart from the
// windows. Platform-independent.
#pragma once

namespace zorva::ui {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

inline bool operator==(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace zorva::ui
