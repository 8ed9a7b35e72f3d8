/*
 * Tests List All, which lists each subfolder of the opened folder and the folders one level under
 * it, but not the opened folder itself. It writes playlists when the box is ticked. The shared
 * worked example gives the expected log and playlists. The other cases cover a drive root, folders
 * with no subfolders or no files, names starting with a dot, a folder removed before or during the
 * walk, and a command started from the walk's event step.
 */
#include "platform/Errors.h"
#include "tests/support/DotNamesVisible.h"
#include "tests/support/FormUnderTest.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"
#include "tests/support/WorkedExample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace dorvane::playlist {
namespace {

using testing::FormUnderTest;
using testing::TempTree;
using Lines = std::vector<std::string>;

const Lines& ListAllLog = testing::WorkedExampleListAllLog;

class ListAll : public ::testing::Test {
protected:
    TempTree tree;
    // The file system maps the temporary tree to drive M:.
    std::unique_ptr<platform::FileSystem> fs = testing::fileSystemOnTree(tree);
};

TEST_F(ListAll, WalksEverySubfolderTwoLevelsDownButNotTheSelectedFolder) {
    testing::buildWorkedExample(tree);
    FormUnderTest window(*fs);
    window.openFolder("M:\\Music");
    window.setGenerateFiles(true);
    window.form.lstallClick();

    EXPECT_EQ(window.logLines(), ListAllLog);
    EXPECT_EQ(window.form.DirCount(), 3);
    EXPECT_EQ(window.form.FileTotal(), 5);
    // dfl is cleared at the end, and cursdl carries the totals.
    EXPECT_EQ(window.dfl(), "");
    EXPECT_EQ(window.cursdl(), "3 Directories processed, 5 Files listed...");
    EXPECT_EQ(window.view.announcements, Lines{"List All finished: 3 Directories processed, 5 Files listed..."});
    EXPECT_EQ(window.view.caption, "M:\\Music\\Rock\\ - Dorvane by quendrix");
    EXPECT_EQ(window.form.drlb.folder(), "M:\\Music\\Rock") << "the tree stays on the last subfolder walked";
    EXPECT_EQ(window.form.sdrlb.folder(), "M:\\Music\\Rock");
    EXPECT_EQ(window.form.alldrm.text(), "[.]\r\n[..]\r\n[Jazz]\r\n[Rock]\r\n");

    for (const auto& [playlist, text] : testing::WorkedExampleTrackPlaylists) EXPECT_EQ(tree.read(playlist), text) << playlist;
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), testing::groupPlaylistText({"Live"})) << "the group replaces Rock's own";
    EXPECT_FALSE(tree.exists("Music/Music.m3u"));
    // The 4 matches Music's subfolder entries as alldrm holds them: [.], [..], Jazz and Rock. The
    // inner walks add 2 and 3 more.
    EXPECT_EQ(window.view.pendingEventSteps, 4 + 2 + 3) << "every outer index and every inner one";
}

TEST_F(ListAll, ADriveRootsSubfolderPathHasOneSeparator) {
    tree.file("Music/x.mp3");
    FormUnderTest window(*fs);
    window.openFolder("M:\\");
    window.form.lstallClick();
    EXPECT_EQ(window.logLines(), (Lines{"M:\\Music\\Music.m3u", "1 Files listed", " --> M:\\Music\\Music.m3u", ""}));
    EXPECT_EQ(window.view.caption, "M:\\Music\\ - Dorvane by quendrix");
}

TEST_F(ListAll, AFolderWithoutSubfoldersWalksNothing) {
    tree.file("Flat/x.mp3");
    FormUnderTest window(*fs);
    window.openFolder("M:\\Flat");
    // dfl is set beforehand, so clearing it shows even though the walk did nothing.
    window.form.setDflText("before");
    window.form.lstallClick();
    EXPECT_EQ(window.logLines(), Lines{});
    EXPECT_EQ(window.form.DirCount(), 0);
    EXPECT_EQ(window.form.FileTotal(), 0);
    EXPECT_EQ(window.dfl(), "");
}

TEST_F(ListAll, AnEmptySubfolderAddsOnlyItsGroupLine) {
    tree.folder("Top/Empty");
    FormUnderTest window(*fs);
    window.openFolder("M:\\Top");
    window.setGenerateFiles(true);
    window.form.lstallClick();
    EXPECT_EQ(window.logLines(), (Lines{" --> M:\\Top\\Empty\\Empty.m3u", ""}));
    // An empty subfolder gets its group line but no playlist file.
    EXPECT_FALSE(tree.exists("Top/Empty/Empty.m3u"));
}

TEST_F(ListAll, EntriesStartingWithADotAreSkippedWhereverTheyStand) {
    tree.file(".config/c.mp3");
    tree.file("Music/m.mp3");
    tree.file("zz.b/z.mp3");
    // DotNamesVisible lists dot names, so the walk itself must drop .config; zz.b, whose dot is
    // not first, is walked.
    testing::DotNamesVisible windowsLike(*fs);
    FormUnderTest window(windowsLike);
    window.openFolder("M:\\");
    ASSERT_EQ(window.form.sdrlb.entries(), (Lines{"[.config]", "[Music]", "[zz.b]"}));
    window.form.lstallClick();
    EXPECT_EQ(window.logLines(), (Lines{"M:\\Music\\Music.m3u", "1 Files listed", " --> M:\\Music\\Music.m3u", "",
                                        "M:\\zz.b\\zz.b.m3u", "1 Files listed", " --> M:\\zz.b\\zz.b.m3u", ""}));
}

TEST_F(ListAll, AMoveThatFailsMidwayEndsTheCommandThere) {
    testing::buildWorkedExample(tree);
    FormUnderTest window(*fs);
    window.openFolder("M:\\Music");
    // Rock is removed after the form read its entries, so the move into it fails.
    std::filesystem::remove_all(tree.path("Music/Rock"));
    window.form.lstallClick();
    EXPECT_EQ(window.view.errorBoxes, Lines{"File not found."});
    // Only the lines logged before the failed move remain.
    EXPECT_EQ(window.logLines(), (Lines{ListAllLog.begin(), ListAllLog.begin() + 4}));
    EXPECT_EQ(window.cursdl(), "M:\\Music\\Rock\\") << "the path shown before the move stays";
    EXPECT_TRUE(window.view.announcements.empty());
    EXPECT_EQ(window.dfl(), "M:\\Music\\Jazz\\Jazz.m3u");
    EXPECT_EQ(window.form.drlb.folder(), "M:\\Music\\Jazz");
    EXPECT_EQ(window.form.DirCount(), 1);
}

// A user removing an album the walk has finished, while the walk lets events run: the
// process's current folder was that album, and the walk goes on to the next one.
TEST_F(ListAll, AFinishedFolderRemovedMidwayDoesNotStopTheWalk) {
    tree.file("Top/A1/a.mp3");
    tree.file("Top/A2/b.mp3");
    FormUnderTest window(*fs);
    window.openFolder("M:\\Top");
    window.setGenerateFiles(true);
    std::error_code refused;
    // Until A1's group line is in the log, the hook sets itself again and returns. The call after
    // that removes A1, which is the process's current folder at that moment.
    std::function<void()> removeA1OnceWalked = [&] {
        const Lines log = window.logLines();
        if (std::find(log.begin(), log.end(), " --> M:\\Top\\A1\\A1.m3u") == log.end()) {
            window.view.onPendingEvents = removeA1OnceWalked;
            return;
        }
        std::filesystem::remove_all(tree.path("Top/A1"), refused);
    };
    window.view.onPendingEvents = removeA1OnceWalked;
    window.form.lstallClick();
    EXPECT_TRUE(window.view.errorBoxes.empty());
    // The skip comes after the walk, so the walk still ran on a system that refuses the removal.
    if (refused) GTEST_SKIP() << "the system keeps the current folder from being removed (Windows does)";

    EXPECT_EQ(window.logLines(), (Lines{"M:\\Top\\A1\\A1.m3u", "1 Files listed", " --> M:\\Top\\A1\\A1.m3u", "",
                                        "M:\\Top\\A2\\A2.m3u", "1 Files listed", " --> M:\\Top\\A2\\A2.m3u", ""}));
    EXPECT_FALSE(tree.exists("Top/A1"));
    EXPECT_EQ(tree.read("Top/A2/A2.m3u"), "b.mp3\r\n");
    EXPECT_EQ(window.form.drlb.folder(), "M:\\Top\\A2");
    // The walk has moved the process's current folder on to A2.
    EXPECT_EQ(fs->currentFolder(), "M:\\Top\\A2");
    EXPECT_EQ(window.form.DirCount(), 2);
}

TEST_F(ListAll, ACommandRunDuringTheWalkRunsWholeAndTheWalkGoesOnFromItsSnapshot) {
    testing::buildWorkedExample(tree);
    FormUnderTest window(*fs);
    window.openFolder("M:\\Music");
    // An event step of the outer walk starts another List All, which clears the log and runs to
    // its end before the outer walk continues.
    window.view.onPendingEvents = [&] { window.form.lstallClick(); };
    window.form.lstallClick();
    Lines expected = ListAllLog;
    expected.insert(expected.end(), ListAllLog.begin(), ListAllLog.end());
    EXPECT_EQ(window.logLines(), expected) << "the nested run cleared the log, then both ran through";
    // Both runs add to the same counter, 3 directories each.
    EXPECT_EQ(window.form.DirCount(), 6);
}

}  // namespace
}  // namespace dorvane::playlist
