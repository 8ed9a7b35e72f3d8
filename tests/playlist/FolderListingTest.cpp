/*
 * Exercises FolderListing on real folders in a temporary tree that a test file system exposes as
 * drive M. The parameterized rows build a tree, pick a start folder and a filter through
 * configure, call start() and compare the listed names: bracketed folders or plain files. The
 * fixture tests then drive moves, re-reads and selection changes, while counting change notices
 * and recording every cursor the listing sets. Each test constructs the listing on a file system,
 * configures it, starts it and only then moves it. Failures must throw the library's error types
 * and leave the folder, the entries, the notice count and the file system's current folder
 * unchanged.
 */
#include "playlist/FolderListing.h"

#include "platform/Errors.h"
#include "playlist/EntryOrder.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace dorvane::playlist {
namespace {

using testing::TempTree;
using Entries = std::vector<std::string>;

// AllFiles keeps the listing's defaults, which the rows show list files but never folders.
enum class Kind { Mp3Files, Subfolders, AllFiles, ReadOnlyFiles, MultiplePatterns };

// Returns the listing so start() can be chained; the ';' mask holds two patterns, and its row
// shows "*.M3U" matching "list.m3u".
FolderListing& configure(FolderListing& listing, Kind kind) {
    switch (kind) {
    case Kind::Mp3Files: listing.setMask("*.mp3"); break;
    case Kind::Subfolders: listing.setFileType({FileAttr::ftDirectory}); break;
    case Kind::AllFiles: break;
    case Kind::ReadOnlyFiles: listing.setFileType({FileAttr::ftReadOnly}); break;
    case Kind::MultiplePatterns: listing.setMask("*.mp3;*.M3U"); break;
    }
    return listing;
}

struct ContentCase {
    const char* name;
    std::function<void(const TempTree&)> build;
    const char* folder;  // relative to the drive root, "" for the root itself
    Kind kind;
    Entries expected;
};

// Mixes letter cases, a name without extension, a near-miss "a.mp3x", dot-prefixed entries and a
// folder named like an mp3, so each filter has something to leave out.
void musicFolder(const TempTree& t) {
    t.file("Music/TRACK1.MP3");
    t.file("Music/track2.mp3");
    t.file("Music/b.mp3");
    t.file("Music/notes.txt");
    t.file("Music/README");
    t.file("Music/a.mp3x");
    t.file("Music/.hidden.mp3");
    t.file("Music/list.m3u");
    t.folder("Music/Rock");
    t.folder("Music/jazz");
    t.folder("Music/.cache");
    t.folder("Music/folder.mp3");
}

void nothing(const TempTree&) {}
void emptyFolder(const TempTree& t) { t.folder("Empty"); }
void twoFoldersOnRoot(const TempTree& t) {
    t.folder("B");
    t.folder("a");
}
void oneReadOnlyFile(const TempTree& t) {
    t.file("F/ro.mp3");
    t.file("F/rw.mp3");
    // permissions replaces the mode by default, so the file keeps only the owner's read bit.
    std::filesystem::permissions(t.path("F/ro.mp3"), std::filesystem::perms::owner_read);
}
void readOnlyFolder(const TempTree& t) {
    t.folder("F/Locked");
    // Read and search bits only: the folder can still be listed and entered, but not written.
    std::filesystem::permissions(t.path("F/Locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
}
void linkedFolder(const TempTree& t) {
    t.folder("F/Real");
    std::error_code refused;
    std::filesystem::create_directory_symlink(t.path("F/Real"), t.path("F/Linked"), refused);
    // GTEST_SKIP here returns only from this helper, so the test body has to check IsSkipped()
    // itself.
    if (refused) GTEST_SKIP() << "this build's library makes no symbolic links (MinGW's does not)";
}

class ListingContents : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ListingContents, HoldsTheRightEntriesInOrder) {
    TempTree tree;
    GetParam().build(tree);
    if (IsSkipped()) return;
    // fs is declared before listing, so it is destroyed after the listing built on it.
    auto fs = testing::fileSystemOnTree(tree, GetParam().folder);
    FolderListing listing(*fs);
    configure(listing, GetParam().kind).start();
    EXPECT_EQ(listing.entries(), GetParam().expected);
}

// Worked rows: on a drive root even a Subfolders listing has no "[.]" or "[..]", and "[a]"
// precedes "[B]" because case is ignored. In Music, "*.mp3" takes TRACK1.MP3 but not a.mp3x,
// .hidden.mp3 or the folder folder.mp3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingContents,
    ::testing::Values(
        ContentCase{"EmptyFolderHasOnlyTheTwoSpecialEntries", emptyFolder, "Empty", Kind::Subfolders, {"[.]", "[..]"}},
        ContentCase{"EmptyFolderHasNoFiles", emptyFolder, "Empty", Kind::AllFiles, {}},
        ContentCase{"EmptyDriveRootHasNoEntriesAtAll", nothing, "", Kind::Subfolders, {}},
        ContentCase{"DriveRootHasNoSpecialEntries", twoFoldersOnRoot, "", Kind::Subfolders, {"[a]", "[B]"}},
        ContentCase{"Mp3FilesOfEitherCaseSortedIgnoringCase", musicFolder, "Music", Kind::Mp3Files,
                    {"b.mp3", "TRACK1.MP3", "track2.mp3"}},
        ContentCase{"AllFilesIncludingOneWithoutExtensionNeverAFolder", musicFolder, "Music", Kind::AllFiles,
                    {"a.mp3x", "b.mp3", "list.m3u", "notes.txt", "README", "TRACK1.MP3", "track2.mp3"}},
        ContentCase{"SubfoldersInBracketsHiddenOnesLeftOut", musicFolder, "Music", Kind::Subfolders,
                    {"[.]", "[..]", "[folder.mp3]", "[jazz]", "[Rock]"}},
        ContentCase{"EveryPatternOfTheMaskInTurn", musicFolder, "Music", Kind::MultiplePatterns,
                    {"b.mp3", "list.m3u", "TRACK1.MP3", "track2.mp3"}},
        ContentCase{"ReadOnlyFilesOnlyWhenNormalIsNotAsked", oneReadOnlyFile, "F", Kind::ReadOnlyFiles, {"ro.mp3"}},
        ContentCase{"ReadOnlyFolderStillListed", readOnlyFolder, "F", Kind::Subfolders, {"[.]", "[..]", "[Locked]"}},
        ContentCase{"LinkToAFolderIsASubfolder", linkedFolder, "F", Kind::Subfolders,
                    {"[.]", "[..]", "[Linked]", "[Real]"}}),
    [](const ::testing::TestParamInfo<ContentCase>& row) { return std::string(row.param.name); });

// Counts change notices and cursor changes, the two things a listing tells the window.
class ListingFixture : public ::testing::Test, protected MouseCursor {
protected:
    void SetUp() override {
        tree.folder("Music/Pop");
        tree.folder("Music/Rock");
        tree.folder("Music/rock");
        tree.file("Music/Rock/loud.mp3");
        tree.file("Music/rock/quiet.mp3");
        tree.file("Music/intro.mp3");
        fs = testing::fileSystemOnTree(tree, "Music");
    }

    // The notice counter and this fixture as cursor are hooked in before start(), so the first
    // read's notice and cursor changes are recorded.
    FolderListing& started(FolderListing& listing) {
        listing.setOnChange([this](FolderListing&) { ++notices; });
        listing.setMouseCursor(this);
        listing.start();
        return listing;
    }

    Cursor current() const override { return cursor; }
    // Every cursor the listing sets is kept in order, repeats included.
    void set(Cursor c) override {
        cursor = c;
        cursorHistory.push_back(c);
    }

    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs;
    int notices = 0;
    Cursor cursor = Cursor::Default;
    std::vector<Cursor> cursorHistory;
};

// Before start() the listing holds nothing but already reports the file system's current folder;
// start() reads once and sends one notice.
TEST_F(ListingFixture, NothingIsReadBeforeStartAndTheFirstReadNotifies) {
    FolderListing listing(*fs);
    listing.setMask("*.mp3");
    EXPECT_EQ(listing.count(), 0);
    EXPECT_EQ(listing.folder(), "M:\\Music");
    started(listing);
    EXPECT_EQ(listing.entries(), Entries{"intro.mp3"});
    EXPECT_EQ(notices, 1);
}

TEST_F(ListingFixture, MovingToTheFolderAlreadyShownCostsNothing) {
    FolderListing listing(*fs);
    started(listing);
    // Empty text, a trailing separator and a small drive letter all name the shown folder, so none
    // of them reads or notifies.
    for (const char* same : {"", "M:\\Music", "M:\\Music\\", "m:\\Music"}) listing.MoveToPath(same);
    EXPECT_EQ(notices, 1);
    listing.setFolder("M:\\Music");
    EXPECT_EQ(notices, 1);
}

TEST_F(ListingFixture, OnACaseKeepingVolumeFoldersDifferingInCaseAreTwo) {
    if (!fs->distinguishesCase('M')) GTEST_SKIP() << "this volume does not tell Rock from rock (Wine's never do)";
    FolderListing listing(*fs);
    listing.setMask("*.mp3");
    started(listing);
    listing.MoveToPath("M:\\Music\\Rock");
    EXPECT_EQ(listing.entries(), Entries{"loud.mp3"});
    listing.MoveToPath("M:\\Music\\rock");
    EXPECT_EQ(listing.folder(), "M:\\Music\\rock");
    EXPECT_EQ(listing.entries(), Entries{"quiet.mp3"});
    // One notice for the first read plus one for each move into a different folder.
    EXPECT_EQ(notices, 3);
}

TEST_F(ListingFixture, OnACaseBlindVolumeOtherCaseIsTheSameFolder) {
    auto caseBlind = testing::fileSystemWithDrives({{'M', tree.root(), false}}, tree.path("Music"));
    FolderListing listing(*caseBlind);
    started(listing);
    // Only the folder write: the host folder underneath is case-sensitive, so a check would fail.
    listing.setFolder("m:\\MUSIC");
    // The spelling already shown is kept rather than the one passed, and no notice follows.
    EXPECT_EQ(listing.folder(), "M:\\Music");
    EXPECT_EQ(notices, 1);
}

TEST_F(ListingFixture, TrailingSeparatorLeadsToTheSameFolderAndARootStaysARoot) {
    FolderListing listing(*fs);
    started(listing);
    // A trailing separator is dropped except on a drive root, and ".." resolves to the parent.
    listing.MoveToPath("M:\\Music\\Rock\\");
    EXPECT_EQ(listing.folder(), "M:\\Music\\Rock");
    listing.MoveToPath("M:\\");
    EXPECT_EQ(listing.folder(), "M:\\");
    listing.MoveToPath("M:\\Music\\Rock\\..");
    EXPECT_EQ(listing.folder(), "M:\\Music");
}

TEST_F(ListingFixture, AFolderThatCannotBeEnteredChangesNothing) {
    FolderListing listing(*fs);
    started(listing);
    const Entries before = listing.entries();
    std::filesystem::remove_all(tree.path("Music/Rock"));
    try {
        listing.MoveToPath("M:\\Music\\Rock");
        ADD_FAILURE() << "moved into a removed folder";
    } catch (const EInOutError& error) {
        // Either code is accepted, but the message must be messageFor of that same code.
        EXPECT_TRUE(error.errorCode() == 2 || error.errorCode() == 3) << error.errorCode();
        EXPECT_EQ(error.message(), EInOutError::messageFor(error.errorCode()));
    }
    EXPECT_EQ(listing.folder(), "M:\\Music");
    EXPECT_EQ(listing.entries(), before);
    EXPECT_EQ(fs->currentFolder(), "M:\\Music");
    EXPECT_EQ(notices, 1);
}

TEST_F(ListingFixture, TheCheckPutsTheCurrentFolderBack) {
    FolderListing listing(*fs);
    started(listing);
    fs->enterFolder("M:\\Music\\rock");
    // Records each path the listing hands to the tree link; it is named tree_ so it does not hide
    // the fixture's tree.
    struct Recorder : FolderTreeLink {
        void moveTreeTo(std::string_view path) override { moves.emplace_back(path); }
        std::vector<std::string> moves;
    } tree_;
    listing.setTreeLink(&tree_);
    // With a tree link set, the path is checked and then passed on exactly as written, with its
    // small drive letter and trailing separator. The file system returns to rock, where it was
    // before the check.
    listing.MoveToPath("m:\\Music\\Rock\\");
    EXPECT_EQ(fs->currentFolder(), "M:\\Music\\rock");
    EXPECT_EQ(tree_.moves, (std::vector<std::string>{"m:\\Music\\Rock\\"}));
    EXPECT_EQ(listing.folder(), "M:\\Music") << "a tree-linked listing waits for the tree to move it";
    EXPECT_EQ(notices, 1);
}

// The folder the check would go back to was removed meanwhile: only the target decides.
TEST_F(ListingFixture, TheCheckOutlivesTheRemovalOfTheFolderItWouldGoBackTo) {
    FolderListing listing(*fs);
    started(listing);
    fs->enterFolder("M:\\Music\\Rock");
    std::error_code refused;
    std::filesystem::remove_all(tree.path("Music/Rock"), refused);
    if (refused) GTEST_SKIP() << "the system keeps the current folder from being removed (Windows does)";

    // The throw is turned into an optional so that the error code and the file system's state can
    // both be checked afterwards.
    const auto error = [&]() -> std::optional<EInOutError> {
        try {
            listing.MoveToPath("M:\\nowhere\\deeper");
        } catch (const EInOutError& raised) {
            return raised;
        }
        return std::nullopt;
    }();
    ASSERT_TRUE(error.has_value()) << "moved into a missing folder";
    EXPECT_EQ(error->errorCode(), 3) << "the target's own error, not the removed folder's";
    EXPECT_EQ(fs->currentFolder(), "M:\\Music\\Rock") << "a failed check changes nothing";

    // The listing still works afterwards: this move reads rock and sends the second notice.
    listing.MoveToPath("M:\\Music\\rock");
    EXPECT_EQ(listing.folder(), "M:\\Music\\rock");
    EXPECT_EQ(listing.entries(), (Entries{"quiet.mp3"}));
    EXPECT_EQ(fs->currentFolder(), "M:\\Music\\rock");
    EXPECT_EQ(notices, 2);
}

// The file system is in the folder already, yet the move still makes sure it is there.
TEST_F(ListingFixture, MovingToTheFolderShownChecksItIsStillThere) {
    FolderListing listing(*fs);
    started(listing);
    listing.MoveToPath("M:\\Music\\Rock");
    ASSERT_EQ(fs->currentFolder(), "M:\\Music\\Rock");
    std::error_code refused;
    std::filesystem::remove_all(tree.path("Music/Rock"), refused);
    if (refused) GTEST_SKIP() << "the system keeps the current folder from being removed (Windows does)";
    // The move throws although the file system is already in Rock. The notice count stays at two:
    // the first read and the first move.
    EXPECT_THROW(listing.MoveToPath("M:\\Music\\Rock"), EInOutError);
    EXPECT_EQ(notices, 2);
}

TEST_F(ListingFixture, AFailedReReadKeepsTheEntriesAndSendsNoNotice) {
    FolderListing listing(*fs);
    started(listing);
    const Entries before = listing.entries();
    std::error_code refused;
    std::filesystem::remove_all(tree.path("Music"), refused);
    if (refused) GTEST_SKIP() << "the system keeps the current folder from being removed (Windows does)";
    // Once started, setMask re-reads at once, so the removed folder surfaces as this throw.
    EXPECT_THROW(listing.setMask("*.mp3"), EInOutError);
    EXPECT_EQ(listing.entries(), before);
    EXPECT_EQ(notices, 1);
}

TEST_F(ListingFixture, TheUserMovingTheSelectionNotifiesOnlyForANewEntry) {
    FolderListing listing(*fs);
    listing.setFileType({FileAttr::ftDirectory});
    // Notices: the read sends one, select(2) one, the repeat none and select(3) one, for three.
    // setFolder then sends the fourth and clears the selection to -1, and select(0) in the new
    // list sends the fifth.
    started(listing);
    listing.select(2);
    listing.select(2);
    listing.select(3);
    EXPECT_EQ(notices, 3);
    listing.setFolder("M:\\Music\\Rock");
    EXPECT_EQ(listing.selectedIndex(), -1);
    listing.select(0);
    EXPECT_EQ(notices, 5);
}

TEST_F(ListingFixture, ReadingOutsideTheEntriesIsAListIndexError) {
    FolderListing listing(*fs);
    started(listing);
    // count() is the first index past the end and -1 the first below it; the message carries the
    // index as passed.
    for (int index : {listing.count(), -1}) {
        try {
            (void)listing.entry(index);
            ADD_FAILURE() << "read entry " << index;
        } catch (const EStringListError& error) {
            EXPECT_EQ(error.message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

TEST_F(ListingFixture, TheHourglassShowsFromTheHundredAndFirstEntryAndGoesAfterwards) {
    // Both folders sit on the drive root, and they are created after fs exists, so the moves below
    // read them from disk.
    for (int i = 0; i < 150; ++i) tree.file("Many/" + std::to_string(i) + ".mp3");
    for (int i = 0; i < 100; ++i) tree.file("Hundred/" + std::to_string(i) + ".mp3");
    FolderListing listing(*fs);
    started(listing);
    cursorHistory.clear();
    listing.MoveToPath("M:\\Hundred");
    // Exactly 100 entries set the cursor once, to Default; 150 entries show the hourglass first.
    EXPECT_EQ(cursorHistory, std::vector<Cursor>{Cursor::Default}) << "a hundred entries are no long read";
    cursorHistory.clear();
    listing.MoveToPath("M:\\Many");
    EXPECT_EQ(cursorHistory, (std::vector<Cursor>{Cursor::HourGlass, Cursor::Default}));
    EXPECT_EQ(listing.count(), 150);
}

TEST_F(ListingFixture, AnEntryThatCannotBeAddedEndsTheReadKeepingWhatWasAdded) {
    for (int i = 0; i < 130; ++i) tree.file("Many/" + std::to_string(i) + ".mp3");
    // The second argument caps the listing at 120 entries, so the 121st of the 130 files cannot be
    // added.
    FolderListing listing(*fs, 120);
    started(listing);
    try {
        listing.MoveToPath("M:\\Many");
        ADD_FAILURE() << "no error past the limit";
    } catch (const EOutOfResources& error) {
        EXPECT_EQ(error.message(), "Unable to insert a line");
    }
    EXPECT_EQ(listing.count(), 120);
    // The hourglass shown for this long read still comes down after the throw, and the failed move
    // sends no notice.
    EXPECT_EQ(cursor, Cursor::Default);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(std::is_sorted(listing.entries().begin(), listing.entries().end(),
                               [](const std::string& a, const std::string& b) { return entryPrecedes(a, b, nullptr); }));
}

}  // namespace
}  // namespace dorvane::playlist
