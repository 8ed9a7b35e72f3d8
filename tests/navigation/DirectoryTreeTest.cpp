/*
 * Checks folder navigation across a DirectoryTree, a DriveBox and three FolderListings, connected
 * as the window connects them. The fixture's build() maps drive M with configurable case rules, N,
 * and X at a path that is never created, and starts on M:\Music. It links the drive box and tree
 * both ways, hands sdrlb to the tree, and records each label write and change handler in events.
 * Tests move by openRow, moveToFolder or chooseDrive, then check the order of events, the row
 * list, and that all four components agree on the folder. Failure tests check that an EInOutError
 * leaves folders, rows and events as they were.
 */
#include "app/navigation/DirectoryTree.h"
#include "app/navigation/DriveBox.h"

#include "platform/Errors.h"
#include "playlist/FolderListing.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dorvane::navigation {
namespace {

using playlist::FileAttr;
using playlist::FolderListing;
using testing::TempTree;
using Kind = TreeRow::Kind;
using Events = std::vector<std::string>;

// The tree, the drive box and the three listings wired as the window wires them, with every
// handler recording that it ran.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        // m/Music holds Rock (with a Live subfolder and one mp3), Jazz, and a dot-named folder the
        // rows must leave out. n holds a single Docs folder.
        tree.folder("m/Music/Rock/Live");
        tree.folder("m/Music/Jazz");
        tree.folder("m/Music/.hidden");
        tree.file("m/Music/Rock/loud.mp3");
        tree.folder("n/Docs");
    }

    // The flags set M's case rules, while N takes the defaults of fileSystemWithDrives. X is
    // mapped to tree.path("unplugged"), which SetUp never creates.
    void build(bool mKeepsCase = true, bool mDistinguishesCase = true) {
        fs = testing::fileSystemWithDrives({{'M', tree.path("m"), mDistinguishesCase, mKeepsCase},
                                            {'N', tree.path("n")},
                                            {'X', tree.path("unplugged")}},
                                           tree.path("m/Music"));
        drlb = std::make_unique<DirectoryTree>(*fs);
        drvcb = std::make_unique<DriveBox>(*fs);
        sdrlb = std::make_unique<FolderListing>(*fs);
        fllb = std::make_unique<FolderListing>(*fs);
        allfldlb = std::make_unique<FolderListing>(*fs);
        sdrlb->setFileType({FileAttr::ftDirectory});
        fllb->setMask("*.mp3");
        // sdrlb's handler moves fllb, so the mp3 listing follows the subfolder listing rather than
        // the tree directly.
        sdrlb->setOnChange([this](FolderListing& sender) {
            events.push_back("sdrlbChange " + sender.folder());
            fllb->MoveToPath(sender.folder());
        });
        drvcb->setTree(drlb.get());
        drlb->setDriveBox(drvcb.get());
        drlb->setFileList(sdrlb.get());
        drlb->setLabel([this](const std::string& folder) { events.push_back("seldirl " + folder); });
        // drlb's handler moves allfldlb. Together with the label callback, these entries give the
        // order of seldirl, sdrlbChange and drlbChange that the tests compare.
        drlb->setOnChange([this] {
            events.push_back("drlbChange " + drlb->folder());
            allfldlb->MoveToPath(drlb->folder());
        });
        // Counts each rebuild of the rows, so a test can prove that a move which does nothing also
        // rebuilt nothing.
        drlb->setRowsObserver([this] { ++rowBuilds; });
        drlb->start();
        fllb->start();
        drvcb->start();
        sdrlb->start();
        allfldlb->start();
    }

    std::vector<std::string> rowTexts() const {
        std::vector<std::string> texts;
        for (const TreeRow& row : drlb->rows()) texts.push_back(row.text);
        return texts;
    }

    // All four must name the same folder, which covers the tree and both handler chains.
    void expectEverythingOn(const std::string& folder) {
        EXPECT_EQ(drlb->folder(), folder);
        EXPECT_EQ(sdrlb->folder(), folder);
        EXPECT_EQ(fllb->folder(), folder);
        EXPECT_EQ(allfldlb->folder(), folder);
    }

    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs;
    std::unique_ptr<DirectoryTree> drlb;
    std::unique_ptr<DriveBox> drvcb;
    std::unique_ptr<FolderListing> sdrlb, fllb, allfldlb;
    Events events;
    int rowBuilds = 0;
};

TEST_F(Navigation, StartUpWritesTheLabelAndRunsOnlyTheSubfolderListsHandler) {
    build();
    // No drlbChange is recorded at start-up, yet all four components must already be on M:\Music.
    EXPECT_EQ(events, (Events{"seldirl M:\\Music", "sdrlbChange M:\\Music"}));
    expectEverythingOn("M:\\Music");
    // The drive box lists letters in lower case, and its selection points at m.
    EXPECT_EQ(drvcb->items()[static_cast<std::size_t>(drvcb->selectedIndex())].letter, 'm');
}

TEST_F(Navigation, AMoveRunsTheChangeSequenceInOrder) {
    build();
    events.clear();
    drlb->openRow(3);  // M:\, Music, Jazz, Rock
    // The subfolder listing moves first, then the label is written, and only then does the tree's
    // own change handler run.
    EXPECT_EQ(events, (Events{"sdrlbChange M:\\Music\\Rock", "seldirl M:\\Music\\Rock", "drlbChange M:\\Music\\Rock"}));
    expectEverythingOn("M:\\Music\\Rock");
    // fllb followed sdrlb into Rock and, with its *.mp3 mask, lists only loud.mp3.
    EXPECT_EQ(fllb->entries(), std::vector<std::string>{"loud.mp3"});
}

TEST_F(Navigation, RowsOfAFolderItsAncestorsAndItsVisibleSubfolders) {
    build();
    // .hidden is left out and Jazz sorts before Rock. Ancestors come before the current folder and
    // subfolders after it.
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"M:\\", "Music", "Jazz", "Rock"}));
    const auto& rows = drlb->rows();
    EXPECT_EQ(rows[0].kind, Kind::Root);
    EXPECT_EQ(rows[1].kind, Kind::Current);
    EXPECT_EQ(rows[2].kind, Kind::Subfolder);
    EXPECT_EQ(rows[3].path, "M:\\Music\\Rock");
    EXPECT_LT(rows[1].level, rows[2].level);

    drlb->moveToFolder("M:\\Music\\Rock\\Live");
    // Moving down keeps the ancestor chain and makes Live current. Jazz, a sibling of Rock, no
    // longer appears.
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"M:\\", "Music", "Rock", "Live"}));
    EXPECT_EQ(drlb->rows()[1].kind, Kind::Ancestor);
    EXPECT_EQ(drlb->rows()[2].path, "M:\\Music\\Rock");
    EXPECT_EQ(drlb->rows()[3].kind, Kind::Current);
}

TEST_F(Navigation, ADriveRootIsOneCurrentRowFollowedByItsSubfolders) {
    build();
    drlb->openRow(0);
    expectEverythingOn("M:\\");
    // At a drive root the root row is itself the current row, followed only by its subfolders.
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"M:\\", "Music"}));
    EXPECT_EQ(drlb->rows()[0].kind, Kind::Current);
    EXPECT_EQ(drlb->rows()[1].path, "M:\\Music");
}

TEST_F(Navigation, OpeningTheCurrentRowOrChoosingTheSameDriveDoesNothing) {
    build();
    events.clear();
    // Three moves that must do nothing: opening the current row, choosing the drive already shown,
    // and moving to the folder already shown.
    const int builds = rowBuilds;
    drlb->openRow(1);
    drvcb->chooseDrive('m');
    drlb->moveToFolder("M:\\Music");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(rowBuilds, builds);
}

TEST_F(Navigation, SwitchingAwayAndBackReturnsToTheFolderLastShownThere) {
    build();
    // N has no earlier folder, so choosing it lands at N's root.
    drvcb->chooseDrive('n');
    expectEverythingOn("N:\\");
    EXPECT_EQ(drvcb->drive(), 'N');
    // Back on M, the box returns to M:\Music, the last folder shown on M, not M's root. An
    // upper-case letter is accepted here just as lower case was.
    drvcb->chooseDrive('M');
    expectEverythingOn("M:\\Music");
}

TEST_F(Navigation, SwitchingBackToADriveWhoseFolderWasRemovedGoesToTheNearestFolderLeft) {
    tree.folder("n/Docs/Old/Deep");
    build();
    drlb->moveToFolder("N:\\Docs\\Old\\Deep");
    drvcb->chooseDrive('m');
    // The removal happens while N is not shown, so the folder remembered for N no longer exists
    // when N is chosen again.
    std::filesystem::remove_all(tree.path("n/Docs/Old"));
    drvcb->chooseDrive('n');
    // Both Deep and Old are gone, so the nearest ancestor left, N:\Docs, is used.
    expectEverythingOn("N:\\Docs");
    EXPECT_EQ(drvcb->drive(), 'N');
}

TEST_F(Navigation, AMoveToAnotherDriveOutlivesTheRemovalOfThatDrivesLastFolder) {
    tree.folder("n/Docs/Old");
    build();
    drlb->moveToFolder("N:\\Docs\\Old");
    drlb->moveToFolder("M:\\Music");
    // The drive box still remembers N:\Docs\Old as N's last folder, but an explicit move to
    // N:\Docs must succeed anyway.
    std::filesystem::remove_all(tree.path("n/Docs/Old"));
    drlb->moveToFolder("N:\\Docs");
    expectEverythingOn("N:\\Docs");
}

TEST_F(Navigation, AMoveToAnotherDrivesFolderGoesThroughTheDriveBox) {
    build();
    // A folder on another drive changes the drive box's letter as well as the tree.
    drlb->moveToFolder("N:\\Docs");
    EXPECT_EQ(drvcb->drive(), 'N');
    expectEverythingOn("N:\\Docs");
}

TEST_F(Navigation, AFailedSwitchLeavesEverythingAndTheBoxOnTheChosenLetter) {
    build();
    events.clear();
    try {
        drvcb->chooseDrive('x');
        ADD_FAILURE() << "switched to an unplugged drive";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.errorCode(), 21);
        EXPECT_EQ(error.message(), "I/O error 21");
    }
    expectEverythingOn("M:\\Music");
    EXPECT_TRUE(events.empty());
    // The box keeps the letter chosen even though the switch failed and the tree stayed on M.
    EXPECT_EQ(drvcb->drive(), 'X');
    // Choosing the letter the box already shows is a no-op, even after a failed switch, so nothing
    // is retried.
    EXPECT_NO_THROW(drvcb->chooseDrive('X')) << "choosing it again does nothing";
    drvcb->chooseDrive('M');
    EXPECT_EQ(drvcb->drive(), 'M');
    // Going back to M fires no events, because the tree never left M:\Music.
    EXPECT_TRUE(events.empty()) << "the tree was on M all along";
}

TEST_F(Navigation, AFailedMoveLeavesTheTreeAsItWas) {
    build();
    const auto rowsBefore = rowTexts();
    // Jazz is removed after the rows were built, so row 2 still names it.
    std::filesystem::remove_all(tree.path("m/Music/Jazz"));
    events.clear();
    // The failed open must neither rebuild the rows nor fire any handler.
    EXPECT_THROW(drlb->openRow(2), EInOutError);
    expectEverythingOn("M:\\Music");
    EXPECT_EQ(rowTexts(), rowsBefore);
    EXPECT_TRUE(events.empty());
}

TEST_F(Navigation, FoldersDifferingOnlyInCaseAreTwoRowsWhereTheVolumeTellsThemApart) {
    tree.folder("m/Music/rock");
    build();
    if (!fs->distinguishesCase('M')) GTEST_SKIP() << "this volume does not tell Rock from rock (Wine's never do)";
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"M:\\", "Music", "Jazz", "Rock", "rock"}));
    // After opening Rock, a move to rock must land in rock rather than being taken for the folder
    // already shown.
    drlb->openRow(3);
    drlb->moveToFolder("M:\\Music\\rock");
    expectEverythingOn("M:\\Music\\rock");
}

TEST_F(Navigation, FoldersDifferingOnlyInCaseAreOneRowWhereTheVolumeDoesNot) {
    tree.folder("m/Music/rock");
    build(true, false);
    // Where case is not told apart, only one row remains, spelled Rock.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"M:\\", "Music", "Jazz", "Rock"}));
}

TEST_F(Navigation, OnAVolumeThatKeepsNoCaseRowsAreDrawnInLowerCase) {
    build(false);
    for (const platform::DriveInfo& drive : fs->presentDrives())
        if (drive.letter == 'M' && drive.keepsCase) GTEST_SKIP() << "the volume keeps letter case (its rules are its own)";
    // Rows are drawn in lower case, while folder() keeps the mixed case of the path.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"m:\\", "music", "jazz", "rock"}));
    EXPECT_EQ(drlb->folder(), "M:\\Music");
}

}  // namespace
}  // namespace dorvane::navigation
