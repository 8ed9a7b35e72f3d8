/*
 * Runs the real form over a temporary tree mapped to drives M and N, plus a letter X with no
 * folder behind it. It checks that every way of moving (tree rows, the drive box or a direct move)
 * leaves the tree, subfolder, file and all-files lists on one folder. build must run after any
 * extra folders are made, because the form lists the tree during prepareFirstShow. Handler order
 * is checked through events(), and clearEvents() drops the start-up entries first. A failed move
 * or switch must throw and leave lists, rows and events as they were.
 */
#include "app/form/dorvu.h"
#include "platform/Errors.h"
#include "playlist/FolderListing.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/RecordingView.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The real form over drives M and N (and X, unplugged), noting the label writes of its
// change handlers and each move of the list of all files, which only drlbChange moves.
class Navigation : public ::testing::Test {
protected:
    // The dot-named folder under Music never appears among the tree rows, which show only Jazz and
    // Rock under Music.
    void SetUp() override {
        tree.folder("m/Music/Rock/Live");
        tree.folder("m/Music/Jazz");
        tree.folder("m/Music/.hidden");
        tree.file("m/Music/Rock/loud.mp3");
        tree.folder("n/Docs");
    }

    // The flags come keep-case first, but the drive entry takes them in the other order; X points
    // at a folder that is never made, so choosing it fails.
    void build(bool mKeepsCase = true, bool mDistinguishesCase = true) {
        fs = testing::fileSystemWithDrives({{'M', tree.path("m"), mDistinguishesCase, mKeepsCase},
                                            {'N', tree.path("n")},
                                            {'X', tree.path("unplugged")}},
                                           tree.path("m/Music"));
        form = std::make_unique<form::Tdorvf>(*fs, form::UserChoices{}, view);
        // Subscribing before prepareFirstShow lets the start-up rebuilds be counted, and records
        // them in the same list as the label writes so their order can be compared.
        followed.push_back(form->drlb.whenRowsRebuilt([this] { ++rowBuilds; }));
        followed.push_back(
            form->allfldlb.whenEntriesRebuilt([this] { view.updates.push_back("allfldlb " + form->allfldlb.folder()); }));
        form->prepareFirstShow();
    }

    // What ran: sdrlbChange writes cursdl, the tree writes seldirl, drlbChange moves allfldlb.
    Events events() const {
        Events shown;
        for (const std::string& update : view.updates)
            if (update.starts_with("cursdl ") || update.starts_with("seldirl ") || update.starts_with("allfldlb "))
                shown.push_back(update);
        return shown;
    }
    void clearEvents() { view.updates.clear(); }

    std::vector<std::string> rowTexts() const {
        std::vector<std::string> texts;
        for (const TreeRow& row : form->drlb.rows()) texts.push_back(row.text);
        return texts;
    }

    void expectEverythingOn(const std::string& folder) {
        EXPECT_EQ(form->drlb.folder(), folder);
        EXPECT_EQ(form->sdrlb.folder(), folder);
        EXPECT_EQ(form->fllb.folder(), folder);
        EXPECT_EQ(form->allfldlb.folder(), folder);
    }

    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs;
    testing::RecordingView view;
    std::unique_ptr<form::Tdorvf> form;
    // Compared before and after a step to prove that it rebuilt no rows.
    int rowBuilds = 0;
    std::vector<Subscription> followed;
};

TEST_F(Navigation, StartUpWritesTheLabelAndRunsOnlyTheSubfolderListsHandler) {
    build();
    // At start-up the tree label is written before cursdl, the reverse of a later move.
    EXPECT_EQ(events(), (Events{"seldirl M:\\Music", "cursdl M:\\Music", "allfldlb M:\\Music"}));
    expectEverythingOn("M:\\Music");
    // The drive box holds its letters in lower case, while drive() reports them in upper case.
    EXPECT_EQ(form->drvcb.items()[static_cast<std::size_t>(form->drvcb.selectedIndex())].letter, 'm');
}

TEST_F(Navigation, AMoveRunsTheChangeSequenceInOrder) {
    build();
    clearEvents();
    form->drlb.openRow(3);  // M:\, Music, Jazz, Rock
    EXPECT_EQ(events(), (Events{"cursdl M:\\Music\\Rock", "seldirl M:\\Music\\Rock", "allfldlb M:\\Music\\Rock"}));
    expectEverythingOn("M:\\Music\\Rock");
    EXPECT_EQ(form->fllb.entries(), std::vector<std::string>{"loud.mp3"});
}

TEST_F(Navigation, RowsOfAFolderItsAncestorsAndItsVisibleSubfolders) {
    build();
    // Rows are the root, then the folder, then its subfolders in name order, with the dot-named
    // one left out.
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"M:\\", "Music", "Jazz", "Rock"}));
    const auto& rows = form->drlb.rows();
    EXPECT_EQ(rows[0].kind, Kind::Root);
    EXPECT_EQ(rows[1].kind, Kind::Current);
    EXPECT_EQ(rows[2].kind, Kind::Subfolder);
    EXPECT_EQ(rows[3].path, "M:\\Music\\Rock");
    EXPECT_LT(rows[1].level, rows[2].level);

    // Live has no subfolders, so its rows end with it as the current row, and Music above it
    // becomes an Ancestor.
    form->drlb.moveToFolder("M:\\Music\\Rock\\Live");
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"M:\\", "Music", "Rock", "Live"}));
    EXPECT_EQ(form->drlb.rows()[1].kind, Kind::Ancestor);
    EXPECT_EQ(form->drlb.rows()[2].path, "M:\\Music\\Rock");
    EXPECT_EQ(form->drlb.rows()[3].kind, Kind::Current);
}

TEST_F(Navigation, ADriveRootIsOneCurrentRowFollowedByItsSubfolders) {
    build();
    form->drlb.openRow(0);
    expectEverythingOn("M:\\");
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"M:\\", "Music"}));
    // At a drive root the single root row is Current rather than Root, since the root is the
    // folder shown.
    EXPECT_EQ(form->drlb.rows()[0].kind, Kind::Current);
    EXPECT_EQ(form->drlb.rows()[1].path, "M:\\Music");
}

TEST_F(Navigation, OpeningTheCurrentRowOrChoosingTheSameDriveDoesNothing) {
    build();
    clearEvents();
    const int builds = rowBuilds;
    // Three routes that each land on the folder already shown: its own row, the same drive by its
    // lower-case letter, and a direct move.
    form->drlb.openRow(1);
    form->drvcb.chooseDrive('m');
    form->drlb.moveToFolder("M:\\Music");
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(rowBuilds, builds);
}

TEST_F(Navigation, SwitchingAwayAndBackReturnsToTheFolderLastShownThere) {
    build();
    form->drvcb.chooseDrive('n');
    expectEverythingOn("N:\\");
    EXPECT_EQ(form->drvcb.drive(), 'N');
    // The box remembers each drive's last folder and takes either letter case, so M returns to
    // Music; the first visit to N landed on its root.
    form->drvcb.chooseDrive('M');
    expectEverythingOn("M:\\Music");
}

TEST_F(Navigation, SwitchingBackToADriveWhoseFolderWasRemovedGoesToTheNearestFolderLeft) {
    tree.folder("n/Docs/Old/Deep");
    build();
    form->drlb.moveToFolder("N:\\Docs\\Old\\Deep");
    form->drvcb.chooseDrive('m');
    std::filesystem::remove_all(tree.path("n/Docs/Old"));
    // The remembered Deep went with Old, so the switch climbs to Docs, the nearest ancestor still
    // there.
    form->drvcb.chooseDrive('n');
    expectEverythingOn("N:\\Docs");
    EXPECT_EQ(form->drvcb.drive(), 'N');
}

TEST_F(Navigation, AMoveToAnotherDriveOutlivesTheRemovalOfThatDrivesLastFolder) {
    tree.folder("n/Docs/Old");
    build();
    form->drlb.moveToFolder("N:\\Docs\\Old");
    form->drlb.moveToFolder("M:\\Music");
    std::filesystem::remove_all(tree.path("n/Docs/Old"));
    // N's remembered folder is gone, but the explicit target is used instead, so the move still
    // succeeds.
    form->drlb.moveToFolder("N:\\Docs");
    expectEverythingOn("N:\\Docs");
}

TEST_F(Navigation, AMoveToAnotherDrivesFolderGoesThroughTheDriveBox) {
    build();
    form->drlb.moveToFolder("N:\\Docs");
    EXPECT_EQ(form->drvcb.drive(), 'N');
    expectEverythingOn("N:\\Docs");
}

TEST_F(Navigation, AFailedSwitchLeavesEverythingAndTheBoxOnTheChosenLetter) {
    build();
    clearEvents();
    try {
        form->drvcb.chooseDrive('x');
        ADD_FAILURE() << "switched to an unplugged drive";
    } catch (const EInOutError& error) {
        // The error carries code 21 and the message built from it; nothing was moved before it was
        // thrown.
        EXPECT_EQ(error.errorCode(), 21);
        EXPECT_EQ(error.message(), "I/O error 21");
    }
    expectEverythingOn("M:\\Music");
    EXPECT_TRUE(events().empty());
    // The box stays on the letter chosen even though the lists stayed on M.
    EXPECT_EQ(form->drvcb.drive(), 'X');
    EXPECT_NO_THROW(form->drvcb.chooseDrive('X')) << "choosing it again does nothing";
    form->drvcb.chooseDrive('M');
    EXPECT_EQ(form->drvcb.drive(), 'M');
    EXPECT_TRUE(events().empty()) << "the tree was on M all along";
}

TEST_F(Navigation, AFailedMoveLeavesTheTreeAsItWas) {
    build();
    const auto rowsBefore = rowTexts();
    // Jazz is removed after its row was built, so opening row 2, Jazz, fails on the read.
    std::filesystem::remove_all(tree.path("m/Music/Jazz"));
    clearEvents();
    EXPECT_THROW(form->drlb.openRow(2), EInOutError);
    expectEverythingOn("M:\\Music");
    EXPECT_EQ(rowTexts(), rowsBefore);
    EXPECT_TRUE(events().empty());
}

TEST_F(Navigation, FoldersDifferingOnlyInCaseAreTwoRowsWhereTheVolumeTellsThemApart) {
    tree.folder("m/Music/rock");
    build();
    if (!fs->distinguishesCase('M')) GTEST_SKIP() << "this volume does not tell Rock from rock (Wine's never do)";
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"M:\\", "Music", "Jazz", "Rock", "rock"}));
    // Opening Rock first makes the move to rock a move between two folders whose names differ only
    // in case.
    form->drlb.openRow(3);
    form->drlb.moveToFolder("M:\\Music\\rock");
    expectEverythingOn("M:\\Music\\rock");
}

TEST_F(Navigation, FoldersDifferingOnlyInCaseAreOneRowWhereTheVolumeDoesNot) {
    tree.folder("m/Music/rock");
    // The volume keeps case but does not distinguish it, so rock merges into the Rock row.
    build(true, false);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"M:\\", "Music", "Jazz", "Rock"}));
}

TEST_F(Navigation, OnAVolumeThatKeepsNoCaseRowsAreDrawnInLowerCase) {
    build(false);
    for (const platform::DriveInfo& drive : fs->presentDrives())
        if (drive.letter == 'M' && drive.keepsCase) GTEST_SKIP() << "the volume keeps letter case (its rules are its own)";
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"m:\\", "music", "jazz", "rock"}));
    // Only the drawn rows are lowered; the folder path keeps its case.
    EXPECT_EQ(form->drlb.folder(), "M:\\Music");
}

// A command run again on the folder it ran on (--watch) sees what changed meanwhile: the
// folder's lists are read afresh, and the file list, left on the last subfolder by a List
// One, comes back to the folder.
TEST_F(Navigation, ReadingTheOpenFolderAgainShowsWhatChangedSinceItWasRead) {
    build();
    // Rock is the last of Jazz and Rock, so List One leaves the file list there.
    form->lstcbClick();
    ASSERT_EQ(form->fllb.folder(), "M:\\Music\\Rock");
    tree.folder("m/Music/Pop");
    // Jazz is empty, so remove deletes it.
    std::filesystem::remove(tree.path("m/Music/Jazz"));
    tree.file("m/Music/intro.mp3");

    EXPECT_TRUE(form->rereadFolder());
    // The subfolder list shows Pop and lacks Jazz, so it was read again rather than kept.
    EXPECT_EQ(form->sdrlb.entries(), (std::vector<std::string>{"[.]", "[..]", "[Pop]", "[Rock]"}));
    EXPECT_EQ(form->fllb.folder(), "M:\\Music");
    EXPECT_EQ(form->fllb.entries(), (std::vector<std::string>{"intro.mp3"}));
    EXPECT_NE(std::find(form->allfldlb.entries().begin(), form->allfldlb.entries().end(), "intro.mp3"),
              form->allfldlb.entries().end());
}

}  // namespace
}  // namespace dorvane::navigation
