#include "platform/Errors.h"
#include "tests/support/DotNamesVisible.h"
#include "tests/support/FormUnderTest.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dorvane::playlist {
namespace {

using testing::FormUnderTest;
using testing::TempTree;
using Lines = std::vector<std::string>;

// C:\Music with Jazz (two MP3 files) and Rock (none of its own), Rock holding A and B.
void buildLibrary(const TempTree& tree) {
    tree.file("Music/top.mp3");
    tree.file("Music/Jazz/j1.mp3");
    tree.file("Music/Jazz/j2.mp3");
    tree.file("Music/Rock/A/a.mp3");
    tree.file("Music/Rock/B/b2.mp3");
    tree.file("Music/Rock/B/b1.mp3");
}

const Lines LibraryLog{"M:\\Music\\Jazz\\Jazz.m3u",   "2 Files listed", " --> M:\\Music\\Jazz\\Jazz.m3u", "",
                       "M:\\Music\\Rock\\A\\A.m3u",    "1 Files listed", "M:\\Music\\Rock\\B\\B.m3u",
                       "2 Files listed",               " --> M:\\Music\\Rock\\Rock.m3u", ""};

class ListAll : public ::testing::Test {
protected:
    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs = testing::fileSystemOnTree(tree);
};

TEST_F(ListAll, WalksEverySubfolderTwoLevelsDownButNotTheSelectedFolder) {
    buildLibrary(tree);
    FormUnderTest window(*fs);
    window.openFolder("M:\\Music");
    window.setGenerateFiles(true);
    window.form.lstallClick();

    EXPECT_EQ(window.logLines(), LibraryLog);
    EXPECT_EQ(window.form.DirCount(), 3);
    EXPECT_EQ(window.form.FileTotal(), 5);
    EXPECT_EQ(window.dfl(), "");
    EXPECT_EQ(window.cursdl(), "3 Directories processed, 5 Files listed...");
    EXPECT_EQ(window.view.caption, "M:\\Music\\Rock\\ - Dorvane by quendrix");
    EXPECT_EQ(window.form.drlb.folder(), "M:\\Music\\Rock") << "the tree stays on the last subfolder walked";
    EXPECT_EQ(window.form.sdrlb.folder(), "M:\\Music\\Rock");
    EXPECT_EQ(window.form.alldrm.text(), "[.]\r\n[..]\r\n[Jazz]\r\n[Rock]\r\n");

    EXPECT_EQ(tree.read("Music/Jazz/Jazz.m3u"), "j1.mp3\r\nj2.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Rock/A/A.m3u"), "a.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Rock/B/B.m3u"), "b1.mp3\r\nb2.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), testing::groupPlaylistText({"A", "B"}));
    EXPECT_FALSE(tree.exists("Music/Music.m3u"));
    EXPECT_EQ(window.view.pendingEventSteps, 4 + 2 + 4) << "every outer index and every inner one";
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
    EXPECT_FALSE(tree.exists("Top/Empty/Empty.m3u"));
}

TEST_F(ListAll, EntriesStartingWithADotAreSkippedWhereverTheyStand) {
    tree.file(".config/c.mp3");
    tree.file("Music/m.mp3");
    tree.file("zz.b/z.mp3");
    testing::DotNamesVisible windowsLike(*fs);
    FormUnderTest window(windowsLike);
    window.openFolder("M:\\");
    ASSERT_EQ(window.form.sdrlb.entries(), (Lines{"[.config]", "[Music]", "[zz.b]"}));
    window.form.lstallClick();
    EXPECT_EQ(window.logLines(), (Lines{"M:\\Music\\Music.m3u", "1 Files listed", " --> M:\\Music\\Music.m3u", "",
                                        "M:\\zz.b\\zz.b.m3u", "1 Files listed", " --> M:\\zz.b\\zz.b.m3u", ""}));
}

TEST_F(ListAll, AMoveThatFailsMidwayEndsTheCommandThere) {
    buildLibrary(tree);
    FormUnderTest window(*fs);
    window.openFolder("M:\\Music");
    std::filesystem::remove_all(tree.path("Music/Rock"));
    window.form.lstallClick();
    EXPECT_EQ(window.view.errorBoxes, Lines{"File not found."});
    EXPECT_EQ(window.logLines(), (Lines{LibraryLog.begin(), LibraryLog.begin() + 4}));
    EXPECT_EQ(window.cursdl(), "M:\\Music\\Rock\\") << "the path shown before the move stays";
    EXPECT_EQ(window.dfl(), "M:\\Music\\Jazz\\Jazz.m3u");
    EXPECT_EQ(window.form.drlb.folder(), "M:\\Music\\Jazz");
    EXPECT_EQ(window.form.DirCount(), 1);
}

TEST_F(ListAll, ACommandRunDuringTheWalkRunsWholeAndTheWalkGoesOnFromItsSnapshot) {
    buildLibrary(tree);
    FormUnderTest window(*fs);
    window.openFolder("M:\\Music");
    window.view.onPendingEvents = [&] { window.form.lstallClick(); };
    window.form.lstallClick();
    Lines expected = LibraryLog;
    expected.insert(expected.end(), LibraryLog.begin(), LibraryLog.end());
    EXPECT_EQ(window.logLines(), expected) << "the nested run cleared the log, then both ran through";
    EXPECT_EQ(window.form.DirCount(), 6);
}

}  // namespace
}  // namespace dorvane::playlist
