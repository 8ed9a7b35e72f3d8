/*
 * Checks the view's message handling: pump and pumpUntil work through the queue, view().run()
 * enters the loop, and quitRequested reports a WM_QUIT seen in the pending-events step. Form
 * clicks such as lstcbClick run their walk inside the test's own call, so messages posted
 * beforehand are handled in the middle of the walk. closeNextBox runs an action and reports the
 * message box it closed: its caption, text, owner and whether the main window was enabled.
 * ViewChanges is the record that a form pass hands to the view.
 */
#include "tests/win32/WindowFixture.h"

#include "app/form/ControlTable.h"
#include "playlist/PlaylistWalks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The message loop and what runs in it: the pending-events step, closing in the middle of a
// walk, the error boxes, the hourglass and the run log's view after each line.
namespace dorvane::testing {
namespace {

using form::ControlId;

// With nothing queued, pump returns without recording a quit. Posting WM_QUIT and pumping again
// sets the flag.
TEST(Win32WindowLoop, PendingStepReturnsOnAnEmptyQueueAndTakesAQuitRequestAsTheEnd) {
    TempTree tree;
    tree.folder("Music");
    WindowFixture window(tree);
    window.pump();
    EXPECT_FALSE(window.view().quitRequested());
    PostQuitMessage(0);
    window.pump();
    EXPECT_TRUE(window.view().quitRequested());
    // The loop finds the flag set and returns without waiting for another message.
    window.view().run();
}

TEST(Win32WindowLoop, ClosingDuringAWalkLetsTheWalkWriteEveryPlaylistAndThenEndsTheLoop) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    // Generate Files starts unchecked, and the click turns it on, so the walk also writes the
    // playlists checked below.
    window.form().genecbClick();
    // The close command waits in the queue; the walk's first pending-events step handles it.
    PostMessageA(window.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    window.form().lstcbClick();
    EXPECT_TRUE(window.view().quitRequested());
    // The close only records the quit. The window stays up and the walk runs to its end.
    EXPECT_TRUE(IsWindowVisible(window.window()));
    std::vector<std::string> log;
    for (int i = 0; i < window.form().m3tm.count(); ++i) log.push_back(window.form().m3tm.line(i));
    EXPECT_EQ(log, WorkedExampleListOneLog);
    EXPECT_EQ(tree.read("Music/Jazz/Jazz.m3u"), "a.mp3\r\nb.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "r.mp3\r\n");
    // The group playlist lists each subfolder's playlist by a relative path with a backslash.
    // Every line ends in CRLF.
    EXPECT_EQ(tree.read("Music/Music.m3u"), "Jazz\\Jazz.m3u\r\nRock\\Rock.m3u\r\n");
    window.view().run();
}

// The form tells the window what changed since the last pass; the window draws all of it, and
// nothing it was not told.
TEST(Win32WindowLoop, APassShowsWhatTheFormTellsIt) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    const HWND log = window.control(ControlId::m3tm);
    const HWND files = window.control(ControlId::fllb);
    const std::string logBefore = windowText(log);
    const std::string dflBefore = windowText(window.control(ControlId::dfl));
    ASSERT_EQ(SendMessageA(files, LB_GETCOUNT, 0, 0), 1);

    window.form().walkStep();  // a walk's step: what changes from now on waits
    // append returns the new line's index, which the Appended change below refers to.
    const int held = window.form().m3tm.append("held line");
    window.form().fllb.MoveToPath("M:\\Music\\Jazz");
    // While the walk step holds the changes, neither the run log nor the file list in the window
    // moves.
    EXPECT_EQ(windowText(log), logBefore);
    EXPECT_EQ(SendMessageA(files, LB_GETCOUNT, 0, 0), 1);

    form::ViewChanges changes;
    changes.caption = "M:\\Held\\ - Dorvane by quendrix";
    changes.labelTexts[static_cast<std::size_t>(ControlId::cursdl)] = "9 Directories processed";
    // The fllb bit asks for that list to be redrawn from its model, which now holds Jazz's two
    // files.
    changes.models.set(static_cast<std::size_t>(ControlId::fllb));
    changes.runLog = {form::RunLogChange::Kind::Appended, held};
    window.view().showChanges(changes);
    EXPECT_EQ(windowText(window.window()), "M:\\Held\\ - Dorvane by quendrix");
    EXPECT_EQ(windowText(window.control(ControlId::cursdl)), "9 Directories processed");
    // dfl had no entry in labelTexts, so its text is left as it was.
    EXPECT_EQ(windowText(window.control(ControlId::dfl)), dflBefore);
    EXPECT_EQ(SendMessageA(files, LB_GETCOUNT, 0, 0), 2);
    // An Appended change adds a line break and then the held line to the text already shown.
    EXPECT_EQ(windowText(log), logBefore + "\r\nheld line");

    // The record is cleared, so only the run log change applies in the second pass. Rebuilt
    // replaces the whole text with the model's lines.
    changes = {};
    changes.runLog = {form::RunLogChange::Kind::Rebuilt, 0};
    window.form().m3tm.assign({"rebuilt"});
    window.view().showChanges(changes);
    EXPECT_EQ(windowText(log), "rebuilt");
}

TEST(Win32WindowLoop, AfterAWalkOverManyFoldersTheLogShowsEveryLineAndTheLastCaption) {
    TempTree tree;
    for (int i = 0; i < 150; ++i) tree.file("Music/Album " + std::to_string(1000 + i) + "/t.mp3");
    WindowFixture window(tree);
    window.form().lstallClick();
    const std::string text = window.form().m3tm.text();
    // The model's text ends every line with CRLF, while the edit control is expected to show no
    // trailing break, so the last two characters are dropped.
    EXPECT_EQ(windowText(window.control(ControlId::m3tm)), text.substr(0, text.size() - 2));
    EXPECT_EQ(windowText(window.window()), window.form().caption());
}

TEST(Win32WindowLoop, ErrorBoxCarriesTheTitleAndTheTextAndKeepsTheWindowFromInputWhileOpen) {
    TempTree tree;
    buildWorkedExample(tree);
    WindowFixture window(tree);
    // A folder where Rock's playlist should be: it cannot be created.
    tree.folder("Music/Rock/Rock.m3u");
    window.form().genecbClick();
    const SeenBox box = closeNextBox(window.window(), [&] { window.form().lstcbClick(); });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.caption, ApplicationTitle);
    EXPECT_EQ(box.text, "Cannot create file M:\\Music\\Rock\\Rock.m3u.");
    EXPECT_EQ(box.owner, window.view().applicationHandle());
    // The main window is disabled while the box is open and enabled again once the box is closed.
    EXPECT_FALSE(box.mainWindowEnabled);
    // Afterwards the window takes input again and keeps what the command did.
    EXPECT_TRUE(IsWindowEnabled(window.window()));
    EXPECT_EQ(windowText(window.window()), "M:\\Music\\ - Dorvane by quendrix");
    EXPECT_EQ(tree.read("Music/Jazz/Jazz.m3u"), "a.mp3\r\nb.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Music.m3u"), "01 Intro.mp3\r\n") << "the walk ended before the group";
    EXPECT_FALSE(window.view().quitRequested());
}

TEST(Win32WindowLoop, FailedStartShowsApplicationErrorAndLeavesNoWindowBehind) {
    TempTree tree;
    tree.folder("Music");
    // The view is built without a fixture so that the start can run through startForm directly,
    // and its failure can be observed.
    win32::Win32FormWindow view(GetModuleHandleA(nullptr));
    HWND created = nullptr;
    form::StartedForm started;
    // A null owner is passed because the box is expected to appear after the form's window is
    // gone.
    const SeenBox box = closeNextBox(nullptr, [&] {
        started = form::startForm(
            view, [&] { return fileSystemWithDrives({{'M', tree.root()}}, tree.path("Music")); },
            [&](form::Tdorvf& form) {
                view.attach(form);
                created = view.handle();
                // The start folder goes away before its first reading; Windows keeps the
                // current folder from being removed, so the process steps out of it first.
                SetCurrentDirectoryW(tree.root().c_str());
                std::filesystem::remove_all(tree.path("Music"));
            });
    });
    // A failed start returns no form, and the window created during attach has been destroyed.
    EXPECT_FALSE(started.form);
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.caption, "Application Error");
    EXPECT_EQ(box.text, "Exception EInOutError in module dorvane.\nInvalid filename.");
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(IsWindow(created));
}

TEST(Win32WindowLoop, HourglassShowsOverEveryControlWhileBusyAndGoesAfterwards) {
    TempTree tree;
    tree.folder("Music");
    WindowFixture window(tree);
    const HWND list = window.control(ControlId::fllb);
    // The lParam carries the hit-test code and the mouse message, as WM_SETCURSOR does for a mouse
    // move over a client area.
    const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    window.view().setBusyCursor(true);
    SendMessageA(list, WM_SETCURSOR, reinterpret_cast<WPARAM>(list), overClient);
    // LoadCursor with a null instance returns the shared system cursor, so comparing handles is
    // enough.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    window.view().setBusyCursor(false);
    SendMessageA(list, WM_SETCURSOR, reinterpret_cast<WPARAM>(list), overClient);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST(Win32WindowLoop, RunLogPutsTheInsertionPointAtTheEndWithTheStartOfTheLastLineInView) {
    TempTree tree;
    tree.folder("Music");
    WindowFixture window(tree);
    const HWND log = window.control(ControlId::m3tm);
    playlist::LineBuffer& lines = window.form().m3tm;
    lines.clear();
    // Each line is over 300 characters and there are 40 lines, so the log cannot show them all
    // without scrolling.
    for (int i = 0; i < 40; ++i) lines.append("line " + std::to_string(i) + " " + std::string(300, 'x'));
    EXPECT_EQ(windowText(log), lines.text().substr(0, lines.text().size() - 2));

    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(log, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The selection is empty and sits at the end of the text, which is where the caret is.
    EXPECT_EQ(start, static_cast<DWORD>(GetWindowTextLengthA(log)));
    EXPECT_EQ(end, start);

    const auto lastLineStart = SendMessageA(log, EM_LINEINDEX, 39, 0);
    const auto position = static_cast<DWORD>(SendMessageA(log, EM_POSFROMCHAR, static_cast<WPARAM>(lastLineStart), 0));
    const auto x = static_cast<short>(LOWORD(position));
    const auto y = static_cast<short>(HIWORD(position));
    RECT client{};
    GetClientRect(log, &client);
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 10);
    EXPECT_GE(y, 0);
    EXPECT_LT(y, client.bottom);
}

}  // namespace
}  // namespace dorvane::testing
