/*
 * Checks how the window scales with screen density. Icons are drawn at several densities and their
 * painted bounds compared with the scaled picture sizes. On a screen whose density
 * DORVANE_EXPECTED_DPI gives, every visible control's place, size and font is checked against the
 * control table scaled to that density. A WM_DPICHANGED sent by hand must move and resize the
 * controls to the new density. paintedSize measures the non-white pixels in an off-screen bitmap,
 * and measureText reads a control's own font through its DC.
 */
#include "tests/win32/WindowFixture.h"

#include "app/form/ControlTable.h"
#include "app/win32/ControlIcons.h"
#include "app/win32/DpiScaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

// The window on a dense screen: run by dense-screen.sh in a Wine prefix whose screen has the
// pixels per inch DORVANE_EXPECTED_DPI names; skipped elsewhere.
namespace dorvane::testing {
namespace {

using form::ControlId;
using form::ControlKind;

// Unset gives 0, and so does text atoi cannot read as a number; either one skips the dense-screen
// test.
UINT expectedDpi() {
    const char* value = std::getenv("DORVANE_EXPECTED_DPI");
    return value ? static_cast<UINT>(std::atoi(value)) : 0;
}

// GetWindowRect gives screen coordinates; mapping its two corner points from the screen (null)
// into the window turns them into client coordinates.
RECT placeInClient(HWND control, HWND window) {
    RECT bounds{};
    GetWindowRect(control, &bounds);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

struct FontMeasure {
    int height = 0;
    int captionWidth = 0;
};

FontMeasure measureText(HWND control, const std::string& text) {
    FontMeasure measure;
    const HDC dc = GetDC(control);
    // The control's own font is selected so the metrics and widths are the ones it draws with; the
    // previous object is put back before the DC is released.
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    measure.height = metrics.tmHeight;
    RECT bounds{};
    // DT_CALCRECT only measures: it widens bounds from 0 to the width of the text on one line,
    // without drawing.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE);
    measure.captionWidth = bounds.right - bounds.left;
    SelectObject(dc, before);
    ReleaseDC(control, dc);
    return measure;
}

// The bounds of what an icon paints on white, in pixels.
SIZE paintedSize(UINT dpi, bool folder) {
    const HDC screen = GetDC(nullptr);
    // The icon is drawn at 8,8 on an 80 by 80 bitmap, leaving a margin on every side for the
    // larger densities.
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 80);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ before = SelectObject(dc, bitmap);
    const RECT all{0, 0, 80, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (folder)
        win32::drawFolderIcon(dc, 8, 8, navigation::TreeRow::Kind::Subfolder, dpi);
    else
        win32::drawDriveIcon(dc, 8, 8, platform::DriveKind::Fixed, dpi);
    // The bounds start inverted, so the first non-white pixel sets all four of them; if nothing is
    // painted the size comes out as -1 - 80 + 1 = -80, and every check fails.
    LONG left = 80, top = 80, right = -1, bottom = -1;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (GetPixel(dc, x, y) != RGB(0xff, 0xff, 0xff)) {
                left = std::min<LONG>(left, x), right = std::max<LONG>(right, x);
                top = std::min<LONG>(top, y), bottom = std::max<LONG>(bottom, y);
            }
    // The original bitmap is selected back before ours is deleted, because GDI does not delete a
    // bitmap still selected into a DC.
    SelectObject(dc, before);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return {right - left + 1, bottom - top + 1};
}

TEST(Win32WindowDensity, TheIconsAreTheirPictureScaledAsTheLayoutIs) {
    // At 96 pixels per inch the closed folder spans 14 x 11 pixels and the fixed drive 14 x 7.
    for (const UINT dpi : {96u, 120u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        const SIZE folder = paintedSize(dpi, true);
        const SIZE drive = paintedSize(dpi, false);
        // No tolerance at 96, where the picture is drawn at its own size; at the other densities
        // one pixel is allowed for rounding.
        EXPECT_NEAR(folder.cx, win32::scaledForDpi(14, dpi), dpi == 96 ? 0 : 1);
        EXPECT_NEAR(folder.cy, win32::scaledForDpi(11, dpi), dpi == 96 ? 0 : 1);
        EXPECT_NEAR(drive.cx, win32::scaledForDpi(14, dpi), dpi == 96 ? 0 : 1);
        EXPECT_NEAR(drive.cy, win32::scaledForDpi(7, dpi), dpi == 96 ? 0 : 1);
        EXPECT_EQ(win32::iconSizeAt(dpi), win32::scaledForDpi(16, dpi));
    }
}

TEST(Win32WindowDensity, TheLayoutIsTheTablesScaledWithNoScrollBarsAndNoTextCut) {
    const UINT dpi = expectedDpi();
    // GTEST_SKIP returns from the test at once.
    if (dpi == 0) GTEST_SKIP() << "not on a dense screen";
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    // Without this every comparison below would use the wrong scale factor and fail for an unclear
    // reason.
    ASSERT_EQ(win32::dpiOfWindow(window.window()), dpi);
    const auto scaled = [dpi](int length) { return win32::scaledForDpi(length, dpi); };

    RECT client{};
    GetClientRect(window.window(), &client);
    // The client area holds at least the whole scaled table, and the window carries no scroll-bar
    // styles.
    EXPECT_GE(client.right, scaled(form::ControlsWidth));
    EXPECT_GE(client.bottom, scaled(form::ControlsHeight));
    EXPECT_EQ(GetWindowLongA(window.window(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);

    for (const form::ControlDescription& control : form::controlTable()) {
        // Hidden controls are skipped, since nothing about their place or font is shown.
        if (!control.visible) continue;
        SCOPED_TRACE(std::string(control.name));
        const HWND handle = window.control(control.id);
        const RECT place = placeInClient(handle, window.window());
        EXPECT_EQ(place.left, scaled(control.left));
        EXPECT_EQ(place.top, scaled(control.top));
        EXPECT_EQ(place.right - place.left, scaled(control.width));
        EXPECT_EQ(place.bottom - place.top, scaled(control.height));
        EXPECT_LE(place.bottom, client.bottom);
        EXPECT_LE(place.right, client.right);

        const std::string text = windowText(handle);
        // A control without text is measured on "Mg", so DrawText has something to measure.
        const FontMeasure font = measureText(handle, text.empty() ? "Mg" : text);
        // The font is the table's 13 pixels of text height, scaled.
        EXPECT_NEAR(font.height, scaled(form::WindowTextHeight), 2);
        // Only controls whose table entry sets an item height are lists whose rows are checked
        // against the font.
        if (control.itemHeight > 0) {
            EXPECT_GE(SendMessageA(handle, LB_GETITEMHEIGHT, 0, 0), font.height);
        }
        if (control.kind == ControlKind::Label) {
            EXPECT_LE(font.height, place.bottom - place.top);
        }
        if (control.kind == ControlKind::Button) {
            EXPECT_LT(font.captionWidth, place.right - place.left);
        }
        // A check box's caption stands right of its box, which is about as wide as the text is high.
        if (control.kind == ControlKind::CheckBox) {
            // For example, the caption width, plus a box about as wide as the font is high, plus a
            // scaled gap of 4 must fit in the control's width.
            EXPECT_LE(font.captionWidth + font.height + scaled(4), place.right - place.left);
        }
        if (control.kind == ControlKind::DriveBox) {
            // Index -1 asks for the height of the selection field, not of the dropped-down items.
            EXPECT_GE(SendMessageA(handle, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), font.height);
        }
    }
}

// The window moved to a screen of another density: everything follows the new one.
TEST(Win32WindowDensity, ADensityChangeScalesEveryControlAgain) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    // A quarter denser: a window the screen still holds, which the window manager then leaves
    // at the size the system suggests.
    const UINT before = win32::dpiOfWindow(window.window());
    // Integer arithmetic: 96 becomes 120, and 120 becomes 150.
    const UINT dpi = before * 5 / 4;
    RECT suggested{};
    GetWindowRect(window.window(), &suggested);
    // MulDiv scales the width and height by dpi/before with rounding, which gives the rectangle
    // the system would suggest with the message.
    suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, static_cast<int>(dpi), static_cast<int>(before));
    suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, static_cast<int>(dpi), static_cast<int>(before));
    // The new density is given for both axes; the handler runs inside SendMessage, and pump
    // handles whatever it posted.
    SendMessageA(window.window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    window.pump();

    // A sample of kinds: the tree list, the run log, a label and the check box.
    for (const ControlId id : {ControlId::drlb, ControlId::m3tm, ControlId::dfl, ControlId::genecb}) {
        const form::ControlDescription& control = form::controlDescription(id);
        SCOPED_TRACE(std::string(control.name));
        const RECT place = placeInClient(window.control(id), window.window());
        EXPECT_EQ(place.left, win32::scaledForDpi(control.left, dpi));
        EXPECT_EQ(place.right - place.left, win32::scaledForDpi(control.width, dpi));
        EXPECT_EQ(place.bottom - place.top, win32::scaledForDpi(control.height, dpi));
    }
    EXPECT_EQ(SendMessageA(window.control(ControlId::drlb), LB_GETITEMHEIGHT, 0, 0),
              win32::scaledForDpi(form::controlDescription(ControlId::drlb).itemHeight, dpi));
    EXPECT_NEAR(measureText(window.control(ControlId::lstcb), "Mg").height,
                win32::scaledForDpi(form::WindowTextHeight, dpi), 2);
    RECT outer{};
    GetWindowRect(window.window(), &outer);
    // The window took the suggested size; only its width is compared.
    EXPECT_EQ(outer.right - outer.left, suggested.right - suggested.left);
}

}  // namespace
}  // namespace dorvane::testing
