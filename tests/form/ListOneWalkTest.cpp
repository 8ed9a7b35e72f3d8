/*
 * Tests List One, which lists the opened folder's own tracks and those of each direct subfolder,
 * then logs a group playlist naming the subfolders. It writes the files only when the Generate box
 * is ticked. The main cases run with the box unticked and ticked and must give the same log and
 * counters either way; only the files on disk differ. Further cases cover a drive root, an empty
 * folder, dot-named subfolders, a subfolder with no tracks, failures to move or to create a
 * playlist, a command started from an event step, and French collation.
 */
#include "platform/Errors.h"
#include "tests/support/DotNamesVisible.h"
#include "tests/support/FormUnderTest.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"
#include "tests/support/WorkedExample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dorvane::playlist {
namespace {

using testing::FormUnderTest;
using testing::TempTree;
using Lines = std::vector<std::string>;

const Lines& MusicLog = testing::WorkedExampleListOneLog;

class ListOne : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        testing::buildWorkedExample(tree);
        // Files that are no tracks: listed nowhere, counted nowhere.
        tree.file("Music/cover.jpg");
        tree.file("Music/Jazz/notes.txt");
        // The window opens M:\Music before each test, so every case starts on the worked example.
        window.openFolder("M:\\Music");
    }
    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs = testing::fileSystemOnTree(tree);
    FormUnderTest window{*fs};
};

TEST_P(ListOne, WorkedExampleGivesTheLogCountersAndFiles) {
    const bool generate = GetParam();
    window.setGenerateFiles(generate);
    window.form.lstcbClick();

    EXPECT_EQ(window.logLines(), MusicLog);
    EXPECT_EQ(window.form.DirCount(), 3);
    // The non-track files add nothing to the 4.
    EXPECT_EQ(window.form.FileTotal(), 4);
    EXPECT_EQ(window.cursdl(), "3 Directories processed, 4 Files listed...");
    EXPECT_EQ(window.dfl(), "");
    EXPECT_EQ(window.view.caption, "M:\\Music\\ - Dorvane by quendrix");
    EXPECT_EQ(window.view.announcements, Lines{"List One finished: 3 Directories processed, 4 Files listed..."});
    EXPECT_EQ(window.form.grpme.text(), testing::groupPlaylistText({"Jazz", "Rock"}));
    EXPECT_EQ(window.form.fllb.folder(), "M:\\Music\\Rock") << "fllb stays on the last subfolder";
    // drlb stays on M:\Music, while fllb was moved from subfolder to subfolder.
    EXPECT_EQ(window.form.drlb.folder(), "M:\\Music");

    if (!generate) {
        for (const char* playlist : {"Music/Music.m3u", "Music/Jazz/Jazz.m3u", "Music/Rock/Rock.m3u"})
            EXPECT_FALSE(tree.exists(playlist)) << playlist;
        return;
    }
    // Music's own playlist is written first and is then overwritten by the group playlist at the
    // same name.
    EXPECT_EQ(tree.read("Music/Music.m3u"), testing::groupPlaylistText({"Jazz", "Rock"})) << "group replaces own";
    EXPECT_EQ(tree.read("Music/Jazz/Jazz.m3u"), "a.mp3\r\nb.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "r.mp3\r\n");
    EXPECT_FALSE(tree.exists("Music/Rock/Live/Live.m3u")) << "one level down only";
}

TEST_P(ListOne, ASecondRunWithoutNavigationListsTheWalkedFolderAgain) {
    window.setGenerateFiles(GetParam());
    window.form.lstcbClick();
    // The second run starts from the same folder, clears the log and resets the counters, so it
    // gives the same result.
    window.form.lstcbClick();
    EXPECT_EQ(window.logLines(), MusicLog);
    EXPECT_EQ(window.form.DirCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(GenerateFiles, ListOne, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "Ticked" : "NotTicked");
                         });

class ListOneFixture : public ::testing::Test {
protected:
    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs = testing::fileSystemOnTree(tree);
};

TEST_F(ListOneFixture, ADriveRootWalksEverySubfolderWithDoubledSeparatorPaths) {
    tree.file("r.mp3");
    tree.file("A/x.mp3");
    tree.file("B/y.mp3");
    tree.file("C/z.mp3");
    FormUnderTest window(*fs);
    window.openFolder("M:\\");
    window.setGenerateFiles(true);
    window.form.lstcbClick();

    EXPECT_EQ(window.logLines(), (Lines{"M:\\\\.m3u", "1 Files listed", "M:\\A\\A.m3u", "1 Files listed",
                                        "M:\\B\\B.m3u", "1 Files listed", "M:\\C\\C.m3u", "1 Files listed",
                                        " --> M:\\\\.m3u", ""}));
    EXPECT_EQ(window.view.caption, "M:\\\\ - Dorvane by quendrix");
    EXPECT_EQ(tree.read(".m3u"), testing::groupPlaylistText({"A", "B", "C"}));
    EXPECT_EQ(tree.read("A/A.m3u"), "x.mp3\r\n");
}

TEST_F(ListOneFixture, AFolderWithNothingInItLogsOnlyItsGroupLine) {
    tree.folder("Empty");
    FormUnderTest window(*fs);
    window.openFolder("M:\\Empty");
    window.setGenerateFiles(true);
    window.form.lstcbClick();
    EXPECT_EQ(window.logLines(), (Lines{" --> M:\\Empty\\Empty.m3u", ""}));
    // With no tracks and no subfolders nothing is counted and no group file is written.
    EXPECT_EQ(window.form.DirCount(), 0);
    EXPECT_EQ(window.form.FileTotal(), 0);
    EXPECT_FALSE(tree.exists("Empty/Empty.m3u"));
}

TEST_F(ListOneFixture, DotNamedSubfoldersAreSkippedAndEventsRunAfterEveryIndex) {
    tree.file("F/.cache/c.mp3");
    tree.file("F/.git/g.mp3");
    tree.file("F/Rock/r.mp3");
    testing::DotNamesVisible windowsLike(*fs);
    FormUnderTest window(windowsLike);
    window.openFolder("M:\\F");
    ASSERT_EQ(window.form.sdrlb.entries(), (Lines{"[.]", "[..]", "[.cache]", "[.git]", "[Rock]"}));
    window.setGenerateFiles(true);
    window.form.lstcbClick();
    EXPECT_EQ(window.logLines(), (Lines{"M:\\F\\Rock\\Rock.m3u", "1 Files listed", " --> M:\\F\\F.m3u", ""}));
    // There is one event step per sdrlb entry, the five shown above, dot names included.
    EXPECT_EQ(window.view.pendingEventSteps, 5);
    EXPECT_FALSE(tree.exists("F/.cache/.cache.m3u"));
    EXPECT_EQ(tree.read("F/F.m3u"), testing::groupPlaylistText({"Rock"}));
}

TEST_F(ListOneFixture, ASubfolderWithoutTracksGetsAnEmptyPlaylistThatItsGroupNames) {
    testing::buildWorkedExample(tree);
    tree.file("Music/Pop/notes.txt");
    FormUnderTest window(*fs);
    window.openFolder("M:\\Music");
    window.setGenerateFiles(true);
    window.form.lstcbClick();
    Lines expected = MusicLog;
    // Pop sorts between Jazz and Rock, so its two lines go after Music's own and Jazz's.
    expected.insert(expected.begin() + 4, {"M:\\Music\\Pop\\Pop.m3u", "0 Files listed"});
    EXPECT_EQ(window.logLines(), expected);
    // Pop gets an empty playlist, and the group playlist still names it.
    EXPECT_EQ(tree.read("Music/Pop/Pop.m3u"), "");
    EXPECT_EQ(tree.read("Music/Music.m3u"), testing::groupPlaylistText({"Jazz", "Pop", "Rock"}));
}

TEST_F(ListOneFixture, ASubfolderRemovedAfterListingEndsTheWalkWhereItStood) {
    testing::buildWorkedExample(tree);
    FormUnderTest window(*fs);
    window.openFolder("M:\\Music");
    window.setGenerateFiles(true);
    // Rock is removed after the window read its entries, so moving into it fails.
    std::filesystem::remove_all(tree.path("Music/Rock"));
    window.form.lstcbClick();
    EXPECT_EQ(window.view.errorBoxes, Lines{"File not found."});
    EXPECT_TRUE(window.view.announcements.empty()) << "the error box tells how the walk ended";
    EXPECT_EQ(window.logLines(), (Lines{MusicLog.begin(), MusicLog.begin() + 4}));
    EXPECT_EQ(window.dfl(), "M:\\Music\\Jazz\\Jazz.m3u") << "the command's last step did not run";
    EXPECT_EQ(window.view.caption, "M:\\Music\\ - Dorvane by quendrix");
    // Music's own pass and Jazz are counted; Rock never is.
    EXPECT_EQ(window.form.DirCount(), 2);
    EXPECT_EQ(tree.read("Music/Music.m3u"), "01 Intro.mp3\r\n") << "no group playlist was written";
    EXPECT_EQ(window.form.fllb.folder(), "M:\\Music\\Jazz");
}

TEST_F(ListOneFixture, APlaylistThatCannotBeCreatedEndsTheWalkAfterItsLogLines) {
    testing::buildWorkedExample(tree);
    tree.folder("Music/Rock/Rock.m3u");
    FormUnderTest window(*fs);
    window.openFolder("M:\\Music");
    window.setGenerateFiles(true);
    window.form.lstcbClick();
    EXPECT_EQ(window.view.errorBoxes, Lines{"Cannot create file M:\\Music\\Rock\\Rock.m3u."});
    // The log keeps Rock's two lines and stops before the group line.
    EXPECT_EQ(window.logLines(), (Lines{MusicLog.begin(), MusicLog.begin() + 6}));
    // The counters shown are the final ones even though the command failed, because Rock was
    // counted before its file could not be created.
    EXPECT_EQ(window.cursdl(), "3 Directories processed, 4 Files listed...");
    EXPECT_EQ(window.form.FileTotal(), 4);
}

// M:\Top has no MP3 files of its own, so the group playlist is the first file written at its name.
TEST(ListOneGroupPlaylist, ThatCannotBeSavedIsNotLoggedAsWritten) {
    namespace fs = std::filesystem;
    // block puts something at M:\Top\Top.m3u that keeps the group playlist from being written.
    // With a folder there, the walk also lists that folder as a subfolder, which adds a 0-track
    // entry; the read-only file only blocks the write.
    const struct {
        const char* name;
        void (*block)(const TempTree&);
        Lines log;
    } cases[] = {
        {"a folder at its name", [](const TempTree& t) { t.folder("Top/Top.m3u"); },
         {"M:\\Top\\Jazz\\Jazz.m3u", "1 Files listed", "M:\\Top\\Rock\\Rock.m3u", "1 Files listed",
          "M:\\Top\\Top.m3u\\Top.m3u.m3u", "0 Files listed"}},
        {"a read-only file at its name",
         [](const TempTree& t) {
             t.file("Top/Top.m3u", "old\r\n");
             fs::permissions(t.path("Top/Top.m3u"), fs::perms::owner_read | fs::perms::group_read);
         },
         {"M:\\Top\\Jazz\\Jazz.m3u", "1 Files listed", "M:\\Top\\Rock\\Rock.m3u", "1 Files listed"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TempTree top;
        top.file("Top/Jazz/j.mp3");
        top.file("Top/Rock/r.mp3");
        row.block(top);
        const std::unique_ptr<platform::FileSystem> topFs = testing::fileSystemOnTree(top);
        FormUnderTest window(*topFs);
        window.openFolder("M:\\Top");
        window.setGenerateFiles(true);
        window.form.lstcbClick();

        EXPECT_EQ(window.view.errorBoxes, Lines{"Cannot create file M:\\Top\\Top.m3u."});
        EXPECT_EQ(window.logLines(), row.log) << "no \" --> \" line for a group playlist that was not written";
        // dfl still shows the path line of the last folder listed, which is the second-last log
        // line.
        EXPECT_EQ(window.dfl(), row.log[row.log.size() - 2]) << "the command's last step did not run";
        EXPECT_EQ(top.read("Top/Rock/Rock.m3u"), "r.mp3\r\n") << "what the walk wrote before stays";
        if (fs::is_regular_file(top.path("Top/Top.m3u"))) {
            EXPECT_EQ(top.read("Top/Top.m3u"), "old\r\n");
            // Gives the owner its rights back before TempTree goes out of scope.
            fs::permissions(top.path("Top/Top.m3u"), fs::perms::owner_all, fs::perm_options::add);
        }
    }
}

TEST_F(ListOneFixture, ACommandRunDuringTheEventStepRunsWholeAndTheWalkGoesOn) {
    testing::buildWorkedExample(tree);
    FormUnderTest window(*fs);
    window.openFolder("M:\\Music");
    window.view.onPendingEvents = [&] { window.form.lstcbClick(); };
    window.form.lstcbClick();

    const Lines& log = testing::WorkedExampleListOneLog;
    Lines expected = log;
    // The nested run clears the log and runs whole. The outer run then adds its Jazz and Rock
    // lines and the group line, which equals the log without Music's own two lines.
    expected.insert(expected.end(), log.begin() + 2, log.end());
    EXPECT_EQ(window.logLines(), expected);
    // The counters are shared: the nested run's 3 and 4, plus the outer run's Jazz and Rock (2
    // directories, 3 tracks), give 5 and 7.
    EXPECT_EQ(window.form.DirCount(), 5);
    EXPECT_EQ(window.form.FileTotal(), 7);
    EXPECT_EQ(window.cursdl(), "5 Directories processed, 7 Files listed...");
}

#ifndef _WIN32
// A French library in a French user's order, not by bytes, which would put Élan and Ödön last.
TEST_F(ListOneFixture, AFrenchUsersLibraryIsListedAndWalkedInFrenchOrder) {
    for (const char* name : {"Zoo.mp3", "Étoile.mp3", "avril.mp3", "Ça.mp3", "notes.txt"}) tree.file(std::string("Music/") + name);
    for (const char* name : {"b.mp3", "Àb.mp3", "a.mp3"}) tree.file(std::string("Music/Élan/") + name);
    for (const char* name : {"Zoé", "Olaf", "Ödön"}) tree.file(std::string("Music/") + name + "/t.mp3");
    // UserChoices carries the collation for fr_FR.UTF-8, and the folder list, file list, tree rows
    // and walk all follow it.
    FormUnderTest window(*fs, form::UserChoices{platform::collationForLocale("fr_FR.UTF-8"), {}});
    window.openFolder("M:\\Music");
    EXPECT_EQ(window.form.sdrlb.entries(), (Lines{"[.]", "[..]", "[Élan]", "[Ödön]", "[Olaf]", "[Zoé]"}));
    // notes.txt is listed in allfldlb but not counted: Music's own count is 4.
    EXPECT_EQ(window.form.allfldlb.entries(), (Lines{"avril.mp3", "Ça.mp3", "Étoile.mp3", "notes.txt", "Zoo.mp3"}));
    Lines treeRows;
    for (const auto& row : window.form.drlb.rows()) treeRows.push_back(row.text);
    EXPECT_EQ(treeRows, (Lines{"M:\\", "Music", "Élan", "Ödön", "Olaf", "Zoé"}));
    window.setGenerateFiles(true);
    window.form.lstcbClick();

    EXPECT_EQ(window.logLines(),
              (Lines{"M:\\Music\\Music.m3u", "4 Files listed", "M:\\Music\\Élan\\Élan.m3u", "3 Files listed",
                     "M:\\Music\\Ödön\\Ödön.m3u", "1 Files listed", "M:\\Music\\Olaf\\Olaf.m3u", "1 Files listed",
                     "M:\\Music\\Zoé\\Zoé.m3u", "1 Files listed", " --> M:\\Music\\Music.m3u", ""}));
    // Inside Élan, À sorts between a and b.
    EXPECT_EQ(tree.read("Music/Élan/Élan.m3u"), "a.mp3\r\nÀb.mp3\r\nb.mp3\r\n");
    EXPECT_EQ(tree.read("Music/Music.m3u"), testing::groupPlaylistText({"Élan", "Ödön", "Olaf", "Zoé"}));
}
#endif

}  // namespace
}  // namespace dorvane::playlist
