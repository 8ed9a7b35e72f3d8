/*
 * Tests keys posted through the window's message queue and what the form does with them. Tab and
 * Shift+Tab order, accelerators, Return, Space and Escape on each kind of control, opening tree
 * rows by key or double click, the drive box's arrows and Alt+F4 each get their own test.
 * commandRan counts a command as run when the caption no longer reads ApplicationTitle. Each row
 * of the accelerator table builds a fresh tree and window, so no key's effect can carry over into
 * the next case.
 */
#include "tests/win32/WindowFixture.h"

#include "app/form/ControlTable.h"
#include "playlist/PlaylistWalks.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// Keys as they come through the window's message queue: Tab order, the accelerators from every
// control, Return and Escape, the tree's Return and double-click, the drive box's arrows, Alt+F4.
namespace dorvane::testing {
namespace {

using form::ControlId;

// A command ran when the walk put its path into the caption.
bool commandRan(WindowFixture& window) { return windowText(window.window()) != ApplicationTitle; }

// Writes Shift into the thread's key state, so the window sees Shift held while it handles Tab;
// the test clears it again so no later test sees Shift still down.
void setShift(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST(Win32WindowKeyboard, TabAndShiftTabVisitTheVisibleControlsInTabOrderAndWrapAround) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    const auto stops = form::tabStops();
    ASSERT_EQ(GetFocus(), window.control(ControlId::drlb));
    std::vector<std::string> visited;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // Each Tab is sent to whatever has the focus, with controlOf mapping the handle back to an
        // id. The loop sends one Tab per stop, so the last one must land back on drlb, which shows
        // the order wraps around.
        window.sendKey(*window.view().controlOf(GetFocus()), WM_KEYDOWN, VK_TAB);
        visited.emplace_back(form::controlDescription(*window.view().controlOf(GetFocus())).name);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"fllb", "drvcb", "m3tm", "sdrlb", "lstcb", "genecb", "lstall",
                                                 "allfldlb", "drlb"}));

    setShift(true);
    // Backwards from the first stop wraps to the last stop, allfldlb, and then moves to lstall.
    window.sendKey(ControlId::drlb, WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), window.control(ControlId::allfldlb));
    window.sendKey(ControlId::allfldlb, WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), window.control(ControlId::lstall));
    setShift(false);
}

TEST(Win32WindowKeyboard, KeysTheFormDecidesRunACommandOnlyWhereTheRulesSaySo) {
    const struct {
        const char* name;
        ControlId focused;
        UINT message;
        WPARAM key;
        bool runs;
    } cases[] = {
        {"Alt+O from the tree", ControlId::drlb, WM_SYSCHAR, 'o', true},
        {"Alt+O from the drive box", ControlId::drvcb, WM_SYSCHAR, 'o', true},
        {"Alt+A from the run log", ControlId::m3tm, WM_SYSCHAR, 'a', true},
        {"Alt+Shift+A from a file list", ControlId::fllb, WM_SYSCHAR, 'A', true},
        {"plain O on the other button", ControlId::lstall, WM_CHAR, 'o', true},
        {"plain O in the tree is the tree's", ControlId::drlb, WM_CHAR, 'o', false},
        {"plain A in the run log is the log's", ControlId::m3tm, WM_CHAR, 'a', false},
        {"Alt+X is no accelerator", ControlId::lstcb, WM_SYSCHAR, 'x', false},
        {"Return clicks the focused button", ControlId::lstcb, WM_KEYDOWN, VK_RETURN, true},
        {"Space clicks the focused button", ControlId::lstall, WM_KEYDOWN, VK_SPACE, true},
        {"Return in the run log clicks nothing", ControlId::m3tm, WM_KEYDOWN, VK_RETURN, false},
        {"Return on the check box clicks nothing", ControlId::genecb, WM_KEYDOWN, VK_RETURN, false},
        {"Escape on a button clicks nothing", ControlId::lstcb, WM_KEYDOWN, VK_ESCAPE, false},
    };
    // A fresh tree and window for every case keep the caption and focus from the previous case out
    // of the check.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        buildWorkedExample(tree);
        WindowFixture window(tree);
        window.sendKey(row.focused, row.message, row.key);
        EXPECT_EQ(commandRan(window), row.runs);
        // None of these keys moves the focus.
        EXPECT_EQ(GetFocus(), window.control(row.focused));
    }
}

TEST(Win32WindowKeyboard, AltGTicksGenerateFilesMovesTheFocusThereAndUnticksAgain) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    const HWND genecb = window.control(ControlId::genecb);
    // Alt+G from another control ticks the box and moves the focus to it. Then a plain g on the
    // box itself unticks it and Space ticks it again, and none of these runs a command.
    window.sendKey(ControlId::sdrlb, WM_SYSCHAR, 'g');
    EXPECT_EQ(GetFocus(), genecb);
    EXPECT_EQ(SendMessageA(genecb, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(window.form().genecbChecked());
    window.sendKey(ControlId::genecb, WM_CHAR, 'g');
    EXPECT_EQ(SendMessageA(genecb, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    window.sendKey(ControlId::genecb, WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(SendMessageA(genecb, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(commandRan(window));
}

TEST(Win32WindowKeyboard, ArrowsMoveTheTreesSelectionOnlyAndReturnOpensTheSelectedRow) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    window.sendKey(ControlId::drlb, WM_KEYDOWN, VK_DOWN);  // Music to Jazz
    EXPECT_EQ(window.form().drlb.folder(), "M:\\Music");
    window.sendKey(ControlId::drlb, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(window.form().drlb.folder(), "M:\\Music\\Jazz");
    EXPECT_EQ(windowText(window.control(ControlId::seldirl)), "M:\\Music\\Jazz");
}

TEST(Win32WindowKeyboard, DoubleClickOnATreeRowOpensIt) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    const HWND drlb = window.control(ControlId::drlb);
    RECT row{};
    // Row 3 is Rock; the point lies 30 pixels right of and 5 pixels below the row's top left
    // corner.
    SendMessageA(drlb, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));  // Rock
    const LPARAM point = MAKELPARAM(row.left + 30, row.top + 5);
    // The order a real double click arrives in: down, up, double click, up; only the button-down
    // messages carry MK_LBUTTON.
    for (const UINT message : std::initializer_list<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostMessageA(drlb, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, point);
    window.pump();
    EXPECT_EQ(window.form().drlb.folder(), "M:\\Music\\Rock");
}

TEST(Win32WindowKeyboard, DriveBoxSwitchesTheDriveAtEveryArrowAlsoWithTheListDroppedDown) {
    TempTree tree;
    buildWorkedExample(tree);
    tree.folder("n/Pop");
    WindowFixture window(tree, {{'M', tree.root()}, {'N', tree.path("n")}});
    const HWND box = window.control(ControlId::drvcb);
    // m is the selection on drive M; one Down must select the next item, N, and open its root.
    const LRESULT m = SendMessageA(box, CB_GETCURSEL, 0, 0);
    window.sendKey(ControlId::drvcb, WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(window.form().drlb.folder(), "N:\\");
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), m + 1);

    // With the list dropped down, Up still switches drives at once and returns to M:\Music, the
    // folder the fixture started in, while the list stays open.
    SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    window.sendKey(ControlId::drvcb, WM_KEYDOWN, VK_UP);
    EXPECT_TRUE(SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(window.form().drlb.folder(), "M:\\Music");
    // Escape closes the dropped-down list, as the box itself does.
    window.sendKey(ControlId::drvcb, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0));
}

TEST(Win32WindowKeyboard, AltF4ClosesTheWindowFromEveryControlTheDriveBoxIncluded) {
    for (const ControlId focused : {ControlId::drvcb, ControlId::drlb, ControlId::lstcb}) {
        SCOPED_TRACE(std::string(form::controlDescription(focused).name));
        TempTree tree;
        buildWorkedExample(tree);
        WindowFixture window(tree);
        window.sendKey(focused, WM_SYSKEYDOWN, VK_F4);
        window.pump();
        // Alt+F4 only asks to quit: the window is still visible afterwards, so the check is on
        // quitRequested rather than on the window being gone.
        EXPECT_TRUE(window.view().quitRequested());
        EXPECT_TRUE(IsWindowVisible(window.window()));
    }
}

}  // namespace
}  // namespace dorvane::testing
