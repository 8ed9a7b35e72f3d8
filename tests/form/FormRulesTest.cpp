/*
 * Tests the form's fixed rules and its behaviour on a small music tree. The pure functions come
 * first: the full stop an error box adds, the start-up failure text, window centring, tab order
 * and the control table's extent. FormOnMusic then builds a FormUnderTest over M:\Music and drives
 * keys, commands, error boxes, close requests and walk event steps through it. Each test reads
 * back what the recording view was told. The last tests call startForm directly to check the order
 * of the first reading and what a start-up failure leaves behind.
 */
#include "app/form/ControlTable.h"
#include "app/form/ErrorMessageText.h"
#include "app/form/FormStartup.h"
#include "platform/Errors.h"
#include "tests/support/FormUnderTest.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace dorvane::form {
namespace {

using testing::FormUnderTest;
using testing::RecordingView;
using testing::TempTree;
using Texts = std::vector<std::string>;

struct ErrorTextRow {
    const char* name;
    std::string message;
    std::string shown;
};

class ErrorBoxText : public ::testing::TestWithParam<ErrorTextRow> {};

// A full stop is added after a letter, digit, slash, colon, question mark, backslash or any byte
// above 127. It is not added after a full stop, space, exclamation mark, closing parenthesis,
// comma or hyphen, and an empty message stays empty.
TEST_P(ErrorBoxText, GainsAFullStopOnlyAfterABytePastTheStop) {
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    LastByte, ErrorBoxText,
    ::testing::Values(ErrorTextRow{"Letter", "File not found", "File not found."},
                      ErrorTextRow{"Digit", "I/O error 21", "I/O error 21."},
                      ErrorTextRow{"Slash", "Cannot create file M:/", "Cannot create file M:/."},
                      ErrorTextRow{"Colon", "Drive M:", "Drive M:."},
                      ErrorTextRow{"QuestionMark", "Why?", "Why?."},
                      ErrorTextRow{"Backslash", "M:\\Music\\", "M:\\Music\\."},
                      ErrorTextRow{"ByteAbove127", "Caf\xE9", "Caf\xE9."},
                      ErrorTextRow{"LastOfTwoUtf8Bytes", "Caf\xC3\xA9", "Caf\xC3\xA9."},
                      ErrorTextRow{"FullStop", "Disk full.", "Disk full."},
                      ErrorTextRow{"Space", "Trailing ", "Trailing "},
                      ErrorTextRow{"ExclamationMark", "Stop!", "Stop!"},
                      ErrorTextRow{"ClosingParenthesis", "List index out of bounds (3)", "List index out of bounds (3)"},
                      ErrorTextRow{"Comma", "a,", "a,"},
                      ErrorTextRow{"Hyphen", "a-", "a-"},
                      ErrorTextRow{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<ErrorTextRow>& row) { return std::string(row.param.name); });

TEST(StartupFailureText, NamesTheKindAndTheMessage) {
    // The kind goes in the first line; the message, with its full stop added, goes in the second.
    EXPECT_EQ(startupFailureText("EInOutError", "File not found"),
              "Exception EInOutError in module dorvane.\nFile not found.");
}

struct ScreenRow {
    const char* name;
    int width;
    int height;
    WindowOrigin origin;
};

class WindowCentring : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(WindowCentring, CentresOnTheFullScreenAndNeverLeavesIt) {
    // The rows imply a 620 by 446 window: 800 by 600 gives (800 - 620) / 2 = 90 and (600 - 446) /
    // 2 = 77. An odd remainder is dropped (1025 gives 202). An axis where the screen is no larger
    // than the window gives 0, not a negative origin.
    EXPECT_EQ(centredWindowOrigin(GetParam().width, GetParam().height), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowCentring,
                         ::testing::Values(ScreenRow{"S800x600", 800, 600, {90, 77}},
                                           ScreenRow{"S1024x768", 1024, 768, {202, 161}},
                                           ScreenRow{"OddRemainderDropped", 1025, 769, {202, 161}},
                                           ScreenRow{"ExactlyTheWindow", 620, 446, {0, 0}},
                                           ScreenRow{"NarrowerThanTheWindow", 600, 768, {0, 161}},
                                           ScreenRow{"LowerThanTheWindow", 1024, 400, {202, 0}}),
                         [](const ::testing::TestParamInfo<ScreenRow>& row) { return std::string(row.param.name); });

TEST(ControlTable, TabVisitsTheVisibleControlsInTabOrderSkippingTheHiddenMemos) {
    Texts names;
    for (const ControlId id : tabStops()) names.emplace_back(controlDescription(id).name);
    // This is the whole tab cycle, so any id added to tabStops, or any change of order, shows up
    // here.
    EXPECT_EQ(names, (Texts{"drlb", "fllb", "drvcb", "m3tm", "sdrlb", "lstcb", "genecb", "lstall", "allfldlb"}));
}

TEST(ControlTable, VisibleControlsReachExactlyTheScrollingExtent) {
    int right = 0;
    int bottom = 0;
    for (const ControlDescription& control : controlTable()) {
        // controlDescription must return the table's own entry, so a lookup by id and a walk over
        // the table see the same object.
        EXPECT_EQ(&controlDescription(control.id), &control) << control.name;
        // Hidden controls do not count toward the extent.
        if (!control.visible) continue;
        right = std::max(right, control.left + control.width);
        bottom = std::max(bottom, control.top + control.height);
    }
    // Equality, not less-or-equal: no visible control sticks out past the scrolling extent, and
    // the extent leaves no empty margin.
    EXPECT_EQ(right, ControlsWidth);
    EXPECT_EQ(bottom, ControlsHeight);
}

// C:\Music as the window opens it: two MP3 files, Jazz and Rock.
class FormOnMusic : public ::testing::Test {
protected:
    void SetUp() override {
        tree.file("Music/a.mp3");
        tree.file("Music/b.mp3");
        tree.file("Music/Jazz/j.mp3");
        tree.file("Music/Rock/r.mp3");
        fs = testing::fileSystemOnTree(tree, "Music");
        window = std::make_unique<FormUnderTest>(*fs);
    }
    // The log ends with an empty line after the last " --> " group line, so the line before the
    // last tells which command ran.
    std::string runLogEnd() const { return window->form.m3tm.line(window->form.m3tm.count() - 2); }

    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs;
    std::unique_ptr<FormUnderTest> window;
};

TEST_F(FormOnMusic, FirstPictureHoldsTheStoredFirstTextsAndTheStartFolder) {
    const Tdorvf& form = window->form;
    // Before any command the run log holds only None, and filme holds its own name.
    EXPECT_EQ(testing::bufferLines(form.m3tm), Texts{"None"});
    EXPECT_EQ(testing::bufferLines(form.filme), Texts{"filme"});
    EXPECT_EQ(form.caption(), "Dorvane by quendrix");
    EXPECT_FALSE(window->form.genecbChecked());
    EXPECT_EQ(window->cursdl(), "M:\\Music");
    EXPECT_EQ(window->seldirl(), "M:\\Music");
    // Music holds Jazz and Rock, so dfl counts 2 Directories.
    EXPECT_EQ(window->dfl(), "2 Directories");
}

struct KeyRow {
    const char* name;
    ControlId focus;
    KeyPress key;
    // Whether keyPressed reports the key as handled.
    bool taken;
    const char* command;  // "List One", "List All" or "" for none
    // The expected state of the check box afterwards, both in the form and as the view was told.
    bool ticked;
    // Whether the view was told to focus genecb.
    bool focusMoved;
};

class KeyboardRules : public FormOnMusic, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(KeyboardRules, KeysRunCommandsOnlyWhereTheyShould) {
    const KeyRow& row = GetParam();
    EXPECT_EQ(window->form.keyPressed(row.focus, row.key), row.taken);
    // A one-line log is the untouched None, so nothing ran. Otherwise, List One on M:\Music ends
    // with Music's own group line and List All there ends with Rock's, which tells the two
    // commands apart.
    const std::string command = window->form.m3tm.count() == 1 ? "" : runLogEnd() == " --> M:\\Music\\Music.m3u" ? "List One" : "List All";
    EXPECT_EQ(command, row.command);
    EXPECT_EQ(window->form.genecbChecked(), row.ticked);
    EXPECT_EQ(window->view.checked, row.ticked);
    const bool focusMoved = std::find(window->view.updates.begin(), window->view.updates.end(), "focus genecb") !=
                            window->view.updates.end();
    EXPECT_EQ(focusMoved, row.focusMoved);
}

// Alt with a letter is an accelerator; Plain is the same letter without Alt.
constexpr KeyPress Alt(char letter) { return {FormKey::Letter, letter, true}; }
constexpr KeyPress Plain(char letter) { return {FormKey::Letter, letter, false}; }
constexpr KeyPress Return{FormKey::Return, 0, false};
constexpr KeyPress Space{FormKey::Space, 0, false};
constexpr KeyPress Escape{FormKey::Escape, 0, false};

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardRules,
    ::testing::Values(KeyRow{"AltOInTheTreeRunsListOne", ControlId::drlb, Alt('O'), true, "List One", false, false},
                      KeyRow{"AltAInTheRunLogRunsListAll", ControlId::m3tm, Alt('A'), true, "List All", false, false},
                      KeyRow{"AltGTicksAndMovesTheFocus", ControlId::fllb, Alt('G'), true, "", true, true},
                      KeyRow{"PlainOOnAButtonRunsListOne", ControlId::lstall, Plain('O'), true, "List One", false, false},
                      KeyRow{"PlainGOnTheCheckBoxTicksIt", ControlId::genecb, Plain('G'), true, "", true, true},
                      KeyRow{"PlainOInTheTreeIsTheTreesKey", ControlId::drlb, Plain('O'), false, "", false, false},
                      KeyRow{"PlainAInTheDriveBoxIsTheBoxsKey", ControlId::drvcb, Plain('A'), false, "", false, false},
                      KeyRow{"AltWithoutAnAcceleratorGoesOn", ControlId::drlb, Alt('X'), false, "", false, false},
                      KeyRow{"ReturnClicksTheFocusedButton", ControlId::lstall, Return, true, "List All", false, false},
                      KeyRow{"ReturnInAListClicksNothing", ControlId::sdrlb, Return, false, "", false, false},
                      KeyRow{"ReturnOnTheCheckBoxClicksNothing", ControlId::genecb, Return, false, "", false, false},
                      KeyRow{"SpaceClicksTheFocusedButton", ControlId::lstcb, Space, true, "List One", false, false},
                      KeyRow{"SpaceFlipsTheCheckBox", ControlId::genecb, Space, true, "", true, false},
                      KeyRow{"EscapeNeverClicks", ControlId::lstcb, Escape, true, "", false, false}),
    [](const ::testing::TestParamInfo<KeyRow>& row) { return std::string(row.param.name); });

TEST_F(FormOnMusic, ReturnInTheTreeOpensItsSelectedRow) {
    // Rows: M:\, Music (current), Jazz, Rock.
    EXPECT_TRUE(window->form.keyPressed(ControlId::drlb, KeyPress{FormKey::Return, 0, false, -1}));
    EXPECT_EQ(window->form.drlb.folder(), "M:\\Music") << "no row selected, nothing opens";
    // Row 3 is Rock, so Return opens M:\Music\Rock and the label follows it; row 0 then goes up to
    // the drive root.
    EXPECT_TRUE(window->form.keyPressed(ControlId::drlb, KeyPress{FormKey::Return, 0, false, 3}));
    EXPECT_EQ(window->form.drlb.folder(), "M:\\Music\\Rock");
    EXPECT_EQ(window->cursdl(), "M:\\Music\\Rock");
    EXPECT_TRUE(window->form.keyPressed(ControlId::drlb, KeyPress{FormKey::Return, 0, false, 0}));
    EXPECT_EQ(window->form.drlb.folder(), "M:\\");
}

TEST_F(FormOnMusic, AltGPressedAgainUnticksTheBox) {
    window->form.keyPressed(ControlId::drlb, Alt('G'));
    // The second press has the check box focused, and Alt G there flips it back.
    window->form.keyPressed(ControlId::genecb, Alt('G'));
    EXPECT_FALSE(window->form.genecbChecked());
    EXPECT_FALSE(window->view.checked);
}

TEST_F(FormOnMusic, AnErrorIsShownOnceAndBothCommandsWorkAfterIt) {
    window->setGenerateFiles(true);
    // A folder at the playlist's name makes the file impossible to create.
    tree.folder("Music/Rock/Rock.m3u");
    window->form.lstcbClick();
    ASSERT_EQ(window->view.errorBoxes, Texts{"Cannot create file M:\\Music\\Rock\\Rock.m3u."});
    EXPECT_EQ(window->view.caption, "M:\\Music\\ - Dorvane by quendrix") << "the caption the walk set stays";

    // With the folder gone both commands run again; one box in all shows that neither left an
    // error behind.
    std::filesystem::remove(tree.path("Music/Rock/Rock.m3u"));
    window->form.lstcbClick();
    window->form.lstallClick();
    EXPECT_EQ(window->view.errorBoxes.size(), 1u);
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "r.mp3\r\n");
}

TEST_F(FormOnMusic, AnErrorInACommandRunDuringTheErrorBoxIsShownByItsOwnGuard) {
    window->setGenerateFiles(true);
    tree.folder("Music/Jazz/Jazz.m3u");
    // The command run from inside the error box fails the same way and shows its own box, so two
    // identical boxes appear, one from each run.
    window->view.onErrorBox = [&] { window->form.lstcbClick(); };
    window->form.lstcbClick();
    EXPECT_EQ(window->view.errorBoxes, (Texts{"Cannot create file M:\\Music\\Jazz\\Jazz.m3u.",
                                              "Cannot create file M:\\Music\\Jazz\\Jazz.m3u."}));
}

// During a walk the form holds back what changed between passes; when an entry point is done
// the view shows all of it, before any error box, so that the box never stands in front of a
// log that lags behind.
TEST_F(FormOnMusic, EveryEntryPointShowsWhatItChangedWhenItIsDoneBeforeAnyErrorBox) {
    // A 16 ms frame and a clock that never moves keep the view from catching up between passes, so
    // whatever it shows after the command comes from the final flush.
    window->view.frame = std::chrono::milliseconds(16);
    const auto frozen = std::chrono::steady_clock::now();
    window->form.setPassClock([frozen] { return frozen; });  // only a walk's first step is a pass
    window->form.lstcbClick();
    // There is one pass, so one event step, yet the log and the caption are up to date once
    // lstcbClick returns.
    EXPECT_EQ(window->view.pendingEventSteps, 1);
    EXPECT_EQ(window->view.shownLog, window->logLines());
    EXPECT_EQ(window->view.caption, window->form.caption());
    // openTreeRow is an entry point too, and its label change is shown when it returns.
    window->form.openTreeRow(0);
    EXPECT_EQ(window->view.label(ControlId::cursdl), window->cursdl());

    window->setGenerateFiles(true);
    tree.folder("Music/Rock/Rock.m3u");
    std::vector<std::string> logAtTheBox;
    std::string dflAtTheBox;
    // Records what the view showed at the moment the box opened, for comparison with the form's
    // final state.
    window->view.onErrorBox = [&] {
        logAtTheBox = window->view.shownLog;
        dflAtTheBox = window->view.label(ControlId::dfl);
    };
    window->form.lstallClick();
    ASSERT_EQ(window->view.errorBoxes.size(), 1u);
    EXPECT_EQ(logAtTheBox, window->logLines());
    EXPECT_EQ(dflAtTheBox, window->dfl());
}

TEST_F(FormOnMusic, ACloseRequestDuringAWalkPostsTheEndAndTheWalkRunsOn) {
    window->setGenerateFiles(true);
    // Asking to close from an event step posts one quit request; the walk is not broken off and
    // still writes its group playlist.
    window->view.onPendingEvents = [&] { window->form.closeRequest(); };
    window->form.lstcbClick();
    EXPECT_EQ(window->view.quitRequests, 1);
    EXPECT_EQ(tree.read("Music/Music.m3u"), testing::groupPlaylistText({"Jazz", "Rock"})) << "the walk finished";
}

TEST(FormStartup, TheFirstReadingRunsTheSubfolderHandlerOnceAndNotTheTreeSequence) {
    TempTree tree;
    tree.file("Music/a.mp3");
    tree.folder("Music/Jazz");
    RecordingView view;
    Texts happened;
    std::vector<Subscription> followed;
    // startForm takes the view, a factory for the file system and a hook. The hook runs on the
    // built form before its first reading: it clears the updates recorded so far and subscribes to
    // each control. The subscriptions are held in followed, which outlives the hook.
    const auto started = startForm(
        view, [&] { return testing::fileSystemOnTree(tree, "Music"); },
        [&](Tdorvf& form) {
            EXPECT_EQ(form.labelText(ControlId::seldirl), "M:\\Music") << "attaching the label wrote it";
            view.updates.clear();
            followed.push_back(form.drlb.whenRowsRebuilt([&] { happened.emplace_back("drlb rows"); }));
            followed.push_back(form.drvcb.whenSelectionChanged([&] { happened.emplace_back("drvcb item"); }));
            followed.push_back(form.fllb.whenEntriesRebuilt([&] { happened.emplace_back("fllb read"); }));
            followed.push_back(form.sdrlb.whenEntriesRebuilt([&] { happened.emplace_back("sdrlb read"); }));
            followed.push_back(form.allfldlb.whenEntriesRebuilt([&] { happened.emplace_back("allfldlb read"); }));
        });
    ASSERT_TRUE(started.form);
    // The first reading runs tree rows, file list, drive selection, subfolder list and all-files
    // list, each once.
    EXPECT_EQ(happened, (Texts{"drlb rows", "fllb read", "drvcb item", "sdrlb read", "allfldlb read"}));
    // Music holds only Jazz here, hence 1 Directories.
    EXPECT_EQ(view.updates, (Texts{"cursdl M:\\Music", "dfl 1 Directories"})) << "sdrlbChange ran once; seldirl was not written again";
    EXPECT_TRUE(view.startupFailures.empty());
}

TEST(FormStartup, AFailureBeforeTheFirstShowingShowsTheStartupBoxAndLeavesNoForm) {
    TempTree tree;
    tree.folder("Music");
    RecordingView view;
    const auto started = startForm(
        view, [&] { return testing::fileSystemOnTree(tree, "Music"); },
        [&](Tdorvf& form) { form.fllb.setFolder("M:\\Gone"); });
    EXPECT_FALSE(started.form);
    EXPECT_EQ(started.failureClass, "EInOutError");
    ASSERT_EQ(view.startupFailures.size(), 1u);
    // rfind at position 0 checks that the text begins with this prefix; the message after it is
    // not fixed.
    EXPECT_EQ(view.startupFailures.front().rfind("Exception EInOutError in module dorvane.\n", 0), 0u)
        << view.startupFailures.front();
    EXPECT_TRUE(view.errorBoxes.empty()) << "no guard catches a start-up error";
}

}  // namespace
}  // namespace dorvane::form
