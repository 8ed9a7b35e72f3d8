#include "tests/win32/WindowFixture.h"

#include "app/form/ControlTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// The client area's scroll bars on a real window: a window smaller than the controls reach
// shows the bars it needs, every control can be scrolled into view, and the bars go once the
// client holds the controls again.
namespace dorvane::testing {
namespace {

using form::ControlId;

RECT clientRect(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

RECT placeInClient(HWND control, HWND window) {
    RECT bounds{};
    GetWindowRect(control, &bounds);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

bool barShown(HWND window, LONG_PTR bar) { return (GetWindowLongPtrA(window, GWL_STYLE) & bar) != 0; }

// The outer size less the client's at the first showing, when no bar is shown.
SIZE frameOf(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    const RECT client = clientRect(window);
    return {outer.right - outer.left - client.right, outer.bottom - outer.top - client.bottom};
}

// The window manager may answer a resize later; it counts once the window has the size asked.
bool resize(WindowFixture& window, int width, int height) {
    SetWindowPos(window.window(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return window.pumpUntil([&] {
        RECT outer{};
        GetWindowRect(window.window(), &outer);
        return outer.right - outer.left == width && outer.bottom - outer.top == height;
    });
}

// As far as the bar goes, the way its end arrow held down or its thumb dragged to the end takes it.
void scrollToTheEnd(WindowFixture& window, UINT message) {
    SendMessageA(window.window(), message, SB_BOTTOM, 0);
    window.pump();
}

// The furthest position the bar itself lets the thumb reach.
int barsLastPosition(HWND window, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(window, bar, &info);
    return info.nMax - static_cast<int>(info.nPage) + 1;
}

void expectEveryControlAtItsPlace(WindowFixture& window) {
    for (const form::ControlDescription& control : form::controlTable()) {
        if (!control.visible) continue;
        SCOPED_TRACE(std::string(control.name));
        const RECT bounds = placeInClient(window.control(control.id), window.window());
        EXPECT_EQ(bounds.left, control.left);
        EXPECT_EQ(bounds.top, control.top);
    }
}

TEST(Win32WindowScrolling, ASmallerWindowShowsTheBarsItNeedsAndScrollsEveryControlIntoView) {
    TempTree tree;
    writeMusicTree(tree);
    const SIZE frame = frameOf(WindowFixture(tree).window());
    const struct {
        const char* name;
        int width;
        int height;
        bool horizontal;
        bool vertical;
    } cases[] = {
        // The horizontal bar takes 17 pixels of the 419 the controls' 413 fitted in.
        {"narrow: the run log's right edge", 400, form::WindowOuterHeight, true, true},
        // The vertical bar takes 17 pixels of the 612 the controls' 611 fitted in.
        {"low: seldirl and dfl at the bottom", form::WindowOuterWidth, 300, true, true},
        {"narrow and tall: the horizontal bar alone", 400, 600, true, false},
        {"low and wide: the vertical bar alone", 800, 300, false, true},
        {"one pixel narrower than the controls", frame.cx + form::ControlsWidth - 1, form::WindowOuterHeight, true,
         true},
        {"the controls' size exactly", frame.cx + form::ControlsWidth, frame.cy + form::ControlsHeight, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each size from the opening one, with no bar left from another.
        WindowFixture window(tree);
        ASSERT_TRUE(resize(window, row.width, row.height));
        EXPECT_EQ(barShown(window.window(), WS_HSCROLL), row.horizontal);
        EXPECT_EQ(barShown(window.window(), WS_VSCROLL), row.vertical);
        scrollToTheEnd(window, WM_HSCROLL);
        scrollToTheEnd(window, WM_VSCROLL);

        // At the end of each bar the controls' far edge (cursdl's right, seldirl's and dfl's
        // bottom) is at the client's edge, neither beyond it nor short of it; without a bar
        // the controls stay where they are.
        const RECT client = clientRect(window.window());
        const int farRight = row.horizontal ? client.right : form::ControlsWidth;
        const int farBottom = row.vertical ? client.bottom : form::ControlsHeight;
        EXPECT_EQ(placeInClient(window.control(ControlId::cursdl), window.window()).right, farRight);
        EXPECT_LE(placeInClient(window.control(ControlId::m3tm), window.window()).right, client.right);
        for (const ControlId label : {ControlId::seldirl, ControlId::dfl}) {
            SCOPED_TRACE(std::string(form::controlDescription(label).name));
            EXPECT_EQ(placeInClient(window.control(label), window.window()).bottom, farBottom);
        }
        // The thumb dragged to its end reaches the same place.
        for (const auto& [bar, shown] : {std::pair{SB_HORZ, row.horizontal}, std::pair{SB_VERT, row.vertical}}) {
            if (shown) {
                EXPECT_EQ(GetScrollPos(window.window(), bar), barsLastPosition(window.window(), bar));
            }
        }

        SendMessageA(window.window(), WM_HSCROLL, SB_TOP, 0);
        SendMessageA(window.window(), WM_VSCROLL, SB_TOP, 0);
        window.pump();
        expectEveryControlAtItsPlace(window);
    }
}

TEST(Win32WindowScrolling, BarsGoOnceTheWindowIsBackToASizeThatHoldsTheControls) {
    TempTree tree;
    writeMusicTree(tree);
    WindowFixture window(tree);
    const SIZE frame = frameOf(window.window());
    ASSERT_FALSE(barShown(window.window(), WS_HSCROLL | WS_VSCROLL));

    ASSERT_TRUE(resize(window, 400, 300));
    ASSERT_TRUE(barShown(window.window(), WS_HSCROLL));
    ASSERT_TRUE(barShown(window.window(), WS_VSCROLL));
    scrollToTheEnd(window, WM_HSCROLL);
    scrollToTheEnd(window, WM_VSCROLL);

    ASSERT_TRUE(resize(window, form::WindowOuterWidth, form::WindowOuterHeight));
    EXPECT_FALSE(barShown(window.window(), WS_HSCROLL));
    EXPECT_FALSE(barShown(window.window(), WS_VSCROLL));
    const RECT client = clientRect(window.window());
    EXPECT_EQ(client.right, form::WindowOuterWidth - frame.cx);
    EXPECT_EQ(client.bottom, form::WindowOuterHeight - frame.cy);
    // Scrolled back as the bars went: nothing stays out of reach.
    expectEveryControlAtItsPlace(window);
}

}  // namespace
}  // namespace dorvane::testing
