#include "tests/win32/WindowFixture.h"

#include "app/form/ControlTable.h"
#include "app/win32/DpiScaling.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// The client area's scroll bars on a real window: a window smaller than the controls reach
// shows the bars it needs, every control can be scrolled into view, and the bars go once the
// client holds the controls again. The lengths are the table's at 96 pixels per inch, scaled to
// the screen's, so that dense-screen.sh runs the same cases at 144 and 192.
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

// The window at its first showing, when no bar is shown: its outer size and its frame's.
struct Opening {
    SIZE outer;
    SIZE frame;
};

Opening openingOf(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    const RECT client = clientRect(window);
    const SIZE size{outer.right - outer.left, outer.bottom - outer.top};
    return {size, {size.cx - client.right, size.cy - client.bottom}};
}

// A length of the table's on this window's screen.
int scaled(const WindowFixture& window, int tableLength) {
    return win32::scaledForDpi(tableLength, win32::dpiOfWindow(window.window()));
}

// Where a control's far edges are while the client is not scrolled.
POINT farCornerOf(const WindowFixture& window, ControlId id) {
    const form::ControlDescription& control = form::controlDescription(id);
    return {scaled(window, control.left) + scaled(window, control.width),
            scaled(window, control.top) + scaled(window, control.height)};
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
        EXPECT_EQ(bounds.left, scaled(window, control.left));
        EXPECT_EQ(bounds.top, scaled(window, control.top));
    }
}

TEST(Win32WindowScrolling, ASmallerWindowShowsTheBarsItNeedsAndScrollsEveryControlIntoView) {
    TempTree tree;
    buildWorkedExample(tree);
    Opening opening{};
    UINT dpi = 0;
    {
        const WindowFixture first(tree);
        opening = openingOf(first.window());
        dpi = win32::dpiOfWindow(first.window());
    }
    const auto at = [dpi](int tableLength) { return win32::scaledForDpi(tableLength, dpi); };
    const SIZE frame = opening.frame;
    const int controlsWidth = at(form::ControlsWidth);
    const int controlsHeight = at(form::ControlsHeight);
    const struct {
        const char* name;
        int width;
        int height;
        bool horizontal;
        bool vertical;
    } cases[] = {
        // At 96 pixels per inch the horizontal bar takes 17 pixels of the 419 the controls' 413
        // fitted in; on a denser screen the bar, the client and the controls scale alike.
        {"narrow: the run log's right edge", at(400), opening.outer.cy, true, true},
        // The vertical bar takes 17 pixels of the 612 the controls' 611 fitted in.
        {"low: seldirl and dfl at the bottom", opening.outer.cx, at(300), true, true},
        {"narrow and tall: the horizontal bar alone", at(400), at(600), true, false},
        {"low and wide: the vertical bar alone", at(800), at(300), false, true},
        {"one pixel narrower than the controls", frame.cx + controlsWidth - 1, opening.outer.cy, true, true},
        {"the controls' size exactly", frame.cx + controlsWidth, frame.cy + controlsHeight, false, false},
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
        const POINT rightEdge = farCornerOf(window, ControlId::cursdl);
        const int farRight = row.horizontal ? client.right - (controlsWidth - rightEdge.x) : rightEdge.x;
        EXPECT_EQ(placeInClient(window.control(ControlId::cursdl), window.window()).right, farRight);
        EXPECT_LE(placeInClient(window.control(ControlId::m3tm), window.window()).right, client.right);
        for (const ControlId label : {ControlId::seldirl, ControlId::dfl}) {
            SCOPED_TRACE(std::string(form::controlDescription(label).name));
            const int bottomEdge = farCornerOf(window, label).y;
            const int farBottom = row.vertical ? client.bottom - (controlsHeight - bottomEdge) : bottomEdge;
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
    buildWorkedExample(tree);
    WindowFixture window(tree);
    const Opening opening = openingOf(window.window());
    ASSERT_FALSE(barShown(window.window(), WS_HSCROLL | WS_VSCROLL));

    ASSERT_TRUE(resize(window, scaled(window, 400), scaled(window, 300)));
    ASSERT_TRUE(barShown(window.window(), WS_HSCROLL));
    ASSERT_TRUE(barShown(window.window(), WS_VSCROLL));
    scrollToTheEnd(window, WM_HSCROLL);
    scrollToTheEnd(window, WM_VSCROLL);

    ASSERT_TRUE(resize(window, opening.outer.cx, opening.outer.cy));
    EXPECT_FALSE(barShown(window.window(), WS_HSCROLL));
    EXPECT_FALSE(barShown(window.window(), WS_VSCROLL));
    const RECT client = clientRect(window.window());
    EXPECT_EQ(client.right, opening.outer.cx - opening.frame.cx);
    EXPECT_EQ(client.bottom, opening.outer.cy - opening.frame.cy);
    // Scrolled back as the bars went: nothing stays out of reach.
    expectEveryControlAtItsPlace(window);
}

}  // namespace
}  // namespace dorvane::testing
