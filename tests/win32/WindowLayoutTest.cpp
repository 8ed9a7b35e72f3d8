/*
 * Checks the window as it first appears once a worked-example tree is loaded into a WindowFixture.
 * Each test builds its own TempTree and fixture and reads the result back through Win32 queries:
 * control rectangles against a fixed table in client coordinates, and the outer window against the
 * centred origin and outer size from the form module. List, combo and label contents are compared
 * with the models held on the form. One helper renders a label off-screen and finds the rightmost
 * column of ink, so that prefix handling can be compared with a literal drawing in the same font.
 */
#include "tests/win32/WindowFixture.h"

#include "app/form/ControlTable.h"
#include "playlist/PlaylistWalks.h"

#include <gtest/gtest.h>

#include <string>

// The window as it first shows: its place and size, the controls at the table's places in the
// client area, the font, the task-bar title, and the models drawn into the controls.
namespace dorvane::testing {
namespace {

using form::ControlId;

// GetWindowRect gives screen coordinates, and the RECT's two corners are laid out as two POINTs,
// so mapping them into the window's client area gives the same frame the row table uses. For
// example, drlb placed at client (5,5) with a size of 201 by 266 reads back as {5, 5, 206, 271}.
RECT clientRectOf(HWND control, HWND window) {
    RECT bounds{};
    GetWindowRect(control, &bounds);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// A hidden memo is expected to have no window at all rather than a hidden one, so the null check
// comes first and those rows skip the geometry checks.
TEST(Win32WindowLayout, EveryVisibleControlSitsAtItsPlaceAndTheHiddenMemosHaveNoWindow) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    // The window's stored description: left, top, width and height in the client area.
    const struct {
        ControlId id;
        const char* name;
        // Rows with visible set to false keep empty bounds, which are never read.
        bool visible;
        RECT bounds;  // left, top, right, bottom
    } rows[] = {
        {ControlId::cursdl, "cursdl", true, {215, 375, 611, 388}},
        {ControlId::seldirl, "seldirl", true, {5, 400, 206, 413}},
        {ControlId::dfl, "dfl", true, {215, 400, 606, 413}},
        {ControlId::drlb, "drlb", true, {5, 5, 206, 271}},
        {ControlId::fllb, "fllb", true, {400, 5, 606, 201}},
        {ControlId::drvcb, "drvcb", true, {5, 375, 206, 394}},
        {ControlId::m3tm, "m3tm", true, {215, 210, 606, 336}},
        {ControlId::sdrlb, "sdrlb", true, {215, 40, 391, 201}},
        {ControlId::lstcb, "lstcb", true, {215, 5, 301, 30}},
        {ControlId::genecb, "genecb", true, {215, 345, 312, 362}},
        {ControlId::filme, "filme", false, {}},
        {ControlId::grpme, "grpme", false, {}},
        {ControlId::lstall, "lstall", true, {305, 5, 390, 30}},
        {ControlId::alldrm, "alldrm", false, {}},
        {ControlId::allfldlb, "allfldlb", true, {5, 275, 206, 372}},
    };
    for (const auto& row : rows) {
        // The trace puts the control's name into any failure, since one loop checks all fifteen
        // rows.
        SCOPED_TRACE(row.name);
        const HWND handle = window.control(row.id);
        if (!row.visible) {
            EXPECT_EQ(handle, nullptr);
            continue;
        }
        // This is an ASSERT because every later call in the iteration would act on a null handle.
        ASSERT_NE(handle, nullptr);
        EXPECT_TRUE(IsWindowVisible(handle));
        const RECT bounds = clientRectOf(handle, window.window());
        // Comparing right and bottom also checks the size. For example, cursdl at {215, 375, 611,
        // 388} must be 396 pixels wide and 13 tall.
        EXPECT_EQ(bounds.left, row.bounds.left);
        EXPECT_EQ(bounds.top, row.bounds.top);
        EXPECT_EQ(bounds.right, row.bounds.right);
        EXPECT_EQ(bounds.bottom, row.bounds.bottom);
        // Accelerators are underlined and the focus is marked before Alt has ever been pressed.
        EXPECT_EQ(SendMessageA(handle, WM_QUERYUISTATE, 0, 0) & (UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
    }
}

// The expected origin comes from the current screen metrics, so the check holds whatever screen
// size the test runs on.
TEST(Win32WindowLayout, WindowOpensCentredAtItsOuterSizeOwnedByTheTitledApplicationWindow) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    RECT outer{};
    GetWindowRect(window.window(), &outer);
    const form::WindowOrigin centre =
        form::centredWindowOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(outer.left, centre.left);
    EXPECT_EQ(outer.top, centre.top);
    EXPECT_EQ(outer.right - outer.left, form::WindowOuterWidth);
    EXPECT_EQ(outer.bottom - outer.top, form::WindowOuterHeight);

    // The main window's owner must be the view's separate application window, which carries the
    // title shown on the task bar.
    const HWND application = GetWindow(window.window(), GW_OWNER);
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application, window.view().applicationHandle());
    EXPECT_EQ(windowText(application), ApplicationTitle);
    // The caption of the main window changes with a walk; the task bar's title does not.
    window.form().lstcbClick();
    // After a List One walk, the caption is the walked folder's path with a trailing backslash,
    // followed by the plain caption shown at start.
    EXPECT_EQ(windowText(window.window()), "M:\\Music\\ - Dorvane by quendrix");
    EXPECT_EQ(windowText(application), ApplicationTitle);
}

// A click on the task-bar button of a minimised application. Wine's window manager confirms a
// minimise some time later and may take back a restore given before that, so it is given again.
bool restoreFromTheButton(WindowFixture& window) {
    // The condition is evaluated again on every pass of pumpUntil. SC_RESTORE is resent only while
    // the application is still iconic, and the condition succeeds only when the application is
    // restored and the main window is shown.
    const HWND application = window.view().applicationHandle();
    return window.pumpUntil([&] {
        if (IsIconic(application)) SendMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0);
        return !IsIconic(application) && IsWindowVisible(window.window());
    });
}

// Only SW_SHOWMINNOACTIVE is expected to leave the application iconic with the main window hidden;
// SW_SHOWMINIMIZED, although a minimise, is expected to open normally.
TEST(Win32WindowLayout, ShowCommandAtStartMaximisesOrMinimisesWithoutActivationOrOpensNormally) {
    const struct {
        const char* name;
        int showCommand;
        bool maximised;
        bool minimisedToTheButton;
    } cases[] = {
        {"maximised", SW_SHOWMAXIMIZED, true, false},
        {"minimised without activation", SW_SHOWMINNOACTIVE, false, true},
        {"minimised with activation opens normally", SW_SHOWMINIMIZED, false, false},
        {"the default", SW_SHOWDEFAULT, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        buildWorkedExample(tree);
        // The third argument is the show command handed to startup in place of the default.
        WindowFixture window(tree, {}, row.showCommand);
        const HWND application = window.view().applicationHandle();
        // Comparing with FALSE turns each BOOL result into a bool that can be checked against the
        // table's flags.
        EXPECT_EQ(IsZoomed(window.window()) != FALSE, row.maximised);
        EXPECT_EQ(IsIconic(application) != FALSE, row.minimisedToTheButton);
        // The main window is expected to be visible exactly when the application was not minimised
        // to its button.
        EXPECT_EQ(IsWindowVisible(window.window()) != FALSE, !row.minimisedToTheButton);
        // Restored from the button, the window comes back; its normal place is the centre.
        EXPECT_TRUE(restoreFromTheButton(window));
        WINDOWPLACEMENT placement{};
        // GetWindowPlacement requires length to be set before the call.
        placement.length = sizeof placement;
        GetWindowPlacement(window.window(), &placement);
        const form::WindowOrigin centre =
            form::centredWindowOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        // rcNormalPosition is the restored rectangle even while maximised, so the maximised case
        // also checks that its normal place is the centre.
        EXPECT_EQ(placement.rcNormalPosition.left, centre.left);
        EXPECT_EQ(placement.rcNormalPosition.top, centre.top);
    }
}

TEST(Win32WindowLayout, MinimisingTheWindowTakesTheApplicationsButtonDownAndRestoringBringsBoth) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    const HWND application = window.view().applicationHandle();
    // Minimising the main window is expected to make the application window iconic and hide the
    // main window, rather than leaving the main window iconic.
    SendMessageA(window.window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    window.pump();
    EXPECT_TRUE(IsIconic(application));
    EXPECT_FALSE(IsWindowVisible(window.window()));
    EXPECT_TRUE(restoreFromTheButton(window));
    EXPECT_FALSE(IsIconic(window.window()));
}

TEST(Win32WindowLayout, WindowAndApplicationCarryTheProgramsIcon) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    // Both windows are checked through their class icon.
    for (const HWND owner : {window.window(), window.view().applicationHandle()}) {
        const auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(owner, GCLP_HICON));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        // GetIconInfo hands back bitmaps that the caller must delete, which is why both are
        // deleted at the end of each pass.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP picture{};
        // A monochrome icon has no colour bitmap, so its mask is measured instead; the mask is
        // also 32 pixels wide.
        GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof picture, &picture);
        EXPECT_EQ(picture.bmWidth, 32);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

TEST(Win32WindowLayout, EveryControlDrawsInMsSansSerifWithTheTextHeightOfTheLayout) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    const HDC screen = GetDC(nullptr);
    // The loop walks the control table itself rather than the layout test's rows, skipping
    // controls that have no window.
    for (const form::ControlDescription& control : form::controlTable()) {
        if (!control.visible) continue;
        SCOPED_TRACE(std::string(control.name));
        const auto font = reinterpret_cast<HFONT>(SendMessageA(window.control(control.id), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        // Each control's font is selected into the screen DC only long enough to read its face and
        // metrics. The previous object is put back before the next control.
        const HGDIOBJ previous = SelectObject(screen, font);
        char face[LF_FACESIZE] = {};
        GetTextFaceA(screen, LF_FACESIZE, face);
        TEXTMETRICA metrics{};
        GetTextMetricsA(screen, &metrics);
        SelectObject(screen, previous);
        EXPECT_EQ(std::string(face), form::WindowFontFace);
        EXPECT_EQ(metrics.tmHeight, form::WindowTextHeight);
    }
    ReleaseDC(nullptr, screen);
}

// Both helpers return the list's answer as an int. LB_GETITEMHEIGHT with index 0 reads the height
// of the list's items.
int listCount(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
int listItemHeight(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)); }

TEST(Win32WindowLayout, ListsHoldTheModelsRowsAtTheirItemHeightsWithTheTreesFolderSelected) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    form::Tdorvf& form = window.form();

    const HWND drlb = window.control(ControlId::drlb);
    // Selection index 1 is Music, the tree's start folder. The tree rows are 16 pixels high, while
    // the three file lists use 13.
    ASSERT_EQ(form.drlb.rows().size(), 4u);  // M:\, Music, Jazz, Rock
    EXPECT_EQ(listCount(drlb), 4);
    EXPECT_EQ(SendMessageA(drlb, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(listItemHeight(drlb), 16);

    const struct {
        ControlId id;
        const playlist::FolderListing& listing;
    } listings[] = {{ControlId::fllb, form.fllb}, {ControlId::sdrlb, form.sdrlb}, {ControlId::allfldlb, form.allfldlb}};
    for (const auto& list : listings) {
        SCOPED_TRACE(std::string(form::controlDescription(list.id).name));
        // The window is expected to hold exactly as many rows as the model reports, whatever that
        // number is.
        EXPECT_EQ(listCount(window.control(list.id)), list.listing.count());
        EXPECT_EQ(listItemHeight(window.control(list.id)), 13);
    }
    EXPECT_EQ(form.sdrlb.count(), 4);  // [.], [..], [Jazz], [Rock]

    // Opening Rock redraws the tree and the lists from the models.
    form.openTreeRow(3);
    EXPECT_EQ(listCount(drlb), 4);  // M:\, Music, Rock, Live
    EXPECT_EQ(SendMessageA(drlb, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(listCount(window.control(ControlId::sdrlb)), 3);
    EXPECT_EQ(listCount(window.control(ControlId::fllb)), 1);
}

std::string comboText(HWND box, int index) {
    const auto length = SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return "<none>";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

TEST(Win32WindowLayout, DriveBoxListsTheDrivesItemsAndHoldsTheStartDrive) {
    TempTree tree;
    buildWorkedExample(tree);
    // A single fixed drive M is given with a volume label. The selected entry is expected as the
    // lower-case drive letter followed by the lower-cased label in brackets.
    WindowFixture window(tree, {{'M', tree.root(), true, true, platform::DriveKind::Fixed, "Music Disk"}});
    const HWND box = window.control(ControlId::drvcb);
    const auto& items = window.form().drvcb.items();
    ASSERT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(comboText(box, static_cast<int>(i)), items[i].text);
    EXPECT_EQ(comboText(box, static_cast<int>(SendMessageA(box, CB_GETCURSEL, 0, 0))), "m: [music disk]");
}

TEST(Win32WindowLayout, LabelsButtonsAndRunLogShowTheFormsTextsAtStart) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    EXPECT_EQ(windowText(window.window()), "Dorvane by quendrix");
    EXPECT_EQ(windowText(window.control(ControlId::seldirl)), "M:\\Music");
    EXPECT_EQ(windowText(window.control(ControlId::cursdl)), "M:\\Music");
    EXPECT_EQ(windowText(window.control(ControlId::dfl)), "2 Directories");
    EXPECT_EQ(windowText(window.control(ControlId::m3tm)), "None");
    EXPECT_EQ(windowText(window.control(ControlId::lstcb)), "List &One");
    EXPECT_EQ(windowText(window.control(ControlId::lstall)), "List &All");
    EXPECT_EQ(windowText(window.control(ControlId::genecb)), "&Generate Files");
    // The Generate Files box starts unchecked, and the focus starts on the tree list.
    EXPECT_EQ(SendMessageA(window.control(ControlId::genecb), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(GetFocus(), window.control(ControlId::drlb));
}

// The rightmost column a text reaches when drawn over its background: the label itself, or
// the window font's own drawing of a text taken literally.
int rightmostInkOf(HWND label, const std::string* literal) {
    RECT client{};
    GetClientRect(label, &client);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    // The bitmap has the label's client size, so every pixel the label can paint is scanned.
    const HBITMAP picture = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ previousPicture = SelectObject(memory, picture);
    // PRF_ERASEBKGND makes the label paint its own background into the memory bitmap as well as
    // its text.
    SendMessageA(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    // The top-right pixel is taken as the background, which relies on no text reaching that
    // corner.
    const COLORREF background = GetPixel(memory, client.right - 1, 0);
    // When a literal is given, the label's own drawing is painted over with the background. The
    // literal is then drawn in the label's font, with DT_NOPREFIX so that ampersands are drawn as
    // they are.
    if (literal) {
        const HBRUSH brush = CreateSolidBrush(background);
        FillRect(memory, &client, brush);
        DeleteObject(brush);
        const HGDIOBJ previousFont = SelectObject(memory, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
        SetBkMode(memory, TRANSPARENT);
        DrawTextA(memory, literal->c_str(), static_cast<int>(literal->size()), &client, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(memory, previousFont);
    }
    // The result stays -1 when no pixel differs from the background. Because x only increases, the
    // last x assigned is the rightmost column holding ink.
    int rightmost = -1;
    for (int x = 0; x < client.right; ++x)
        for (int y = 0; y < client.bottom; ++y)
            if (GetPixel(memory, x, y) != background) rightmost = x;
    // The original bitmap is put back before the picture is deleted, since a bitmap still selected
    // into a DC is not freed.
    SelectObject(memory, previousPicture);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return rightmost;
}

// An underline sits under its letter, so for "R&B Hits" the ink reaches as far as "RB Hits" does.
// For "Rock && Roll" it reaches as far as "Rock & Roll".
TEST(Win32WindowLayout, LabelsDrawAnAmpersandAsTheNextLettersUnderlineAndTwoAsOne) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    const HWND dfl = window.control(ControlId::dfl);
    const struct {
        const char* name;
        std::string text;
        std::string drawnAs;
    } cases[] = {
        {"two ampersands are one", "Rock && Roll", "Rock & Roll"},
        {"one ampersand is not drawn", "R&B Hits", "RB Hits"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        form::ViewChanges changes;
        // Label texts are indexed by the ControlId's value. Only dfl is set, so this pass changes
        // only that label.
        changes.labelTexts[static_cast<std::size_t>(ControlId::dfl)] = row.text;
        window.view().showChanges(changes);
        const int shown = rightmostInkOf(dfl, nullptr);
        // The label must have drawn something, or both measurements could agree at -1.
        ASSERT_GT(shown, 0);
        EXPECT_EQ(shown, rightmostInkOf(dfl, &row.drawnAs));
    }
}

}  // namespace
}  // namespace dorvane::testing
