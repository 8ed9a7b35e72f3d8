#pragma once

#include "app/form/ClientScrollBars.h"

#include <windows.h>

namespace dorvane::win32 {

// The client area's scroll bars: when the window is smaller than the controls reach, the
// controls can still be reached by scrolling; the controls themselves never move otherwise.
class ClientScrolling {
public:
    ClientScrolling(int contentWidth, int contentHeight) : content_{contentWidth, contentHeight} {}

    // After every change of the client area's size.
    void sized(HWND window);
    // WM_HSCROLL or WM_VSCROLL from the window's own bars.
    void scrolled(HWND window, int bar, int request);

private:
    struct Axis {
        form::ScrollBarRange range;
        int position = 0;
    };
    void scrollTo(HWND window, int bar, int position);
    Axis& axisOf(int bar) { return bar == SB_HORZ ? horizontal_ : vertical_; }
    void updateBar(HWND window, int bar);

    form::Extent content_;
    Axis horizontal_;
    Axis vertical_;
    bool updating_ = false;
};

}  // namespace dorvane::win32
