/*
 * Checks how the layer enters folders on mapped drives. Each test builds two host trees, maps
 * letters onto them through onMusicAndFilms, calls enterFolder or tryEnterFolder, and compares
 * both the reported currentFolder and the process's real working folder. Fixture members are
 * rebuilt for every test, so remembered drive folders do not carry from one test to the next.
 * Failure cases are table rows, each checked for the thrown EInOutError's code, message and class,
 * and for leaving the current folder untouched.
 */
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>

// Entering folders and drives, on the platform layer of this build.
namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::inOutErrorFrom;
using dorvane::testing::isWorkingFolder;
using dorvane::testing::systemAnswers;
using dorvane::testing::TempTree;

class Folders : public ::testing::Test {
protected:
    // Builds music/a/b, music/song.mp3 and films/old; the failure rows rely on song.mp3 being a
    // file and on a, b and old being folders.
    Folders() {
        music.folder("a/b");
        music.file("song.mp3", "x");
        films.folder("old");
    }

    // R: has no medium, and S: has a file where its root should be.
    std::unique_ptr<FileSystem> onMusicAndFilms(const fs::path& start) {
        // M: and N: map the two tree roots, so host music/a/b reads as M:\a\b. The start host path
        // becomes the current folder of the drive that holds it, as the start-folder test shows.
        return dorvane::testing::fileSystemWithDrives({{'M', music.root()},
                                                       {'N', films.root()},
                                                       {'R', music.path("unplugged")},
                                                       {'S', music.path("song.mp3")}},
                                                      start);
    }

    TempTree music;
    TempTree films;
    // Declared after the trees, so it is destroyed first and puts the working folder back before
    // the trees' folders are removed.
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(Folders, EachDriveKeepsItsOwnCurrentFolder) {
    const auto files = onMusicAndFilms(music.root());
    // Each drive remembers the last folder entered on it: M: keeps \a while N: becomes current.
    files->enterFolder("M:\\a");
    files->enterFolder("N:\\");
    EXPECT_EQ(files->currentFolder(), "N:\\");
    files->enterFolder("old");
    EXPECT_EQ(files->currentFolder(), "N:\\old");
    EXPECT_TRUE(isWorkingFolder(films.path("old")));

    // A drive letter alone, in either case, returns to that drive's remembered folder rather than
    // to its root.
    files->enterFolder("m:");
    EXPECT_EQ(files->currentFolder(), "M:\\a");
    EXPECT_TRUE(isWorkingFolder(music.path("a")));
    // Resolved against M:\a: into b, back up with .., into b again, with the trailing separator
    // dropped, giving M:\a\b.
    files->enterFolder("b\\..\\b\\");
    EXPECT_EQ(files->currentFolder(), "M:\\a\\b");
    files->enterFolder("N:");
    EXPECT_EQ(files->currentFolder(), "N:\\old");
}

TEST_F(Folders, TheStartFolderIsItsDrivesFolderUntilAnotherIsEntered) {
    const auto files = onMusicAndFilms(music.path("a/b"));
    EXPECT_EQ(files->currentFolder(), "M:\\a\\b");
    files->enterFolder("N:");
    EXPECT_EQ(files->currentFolder(), "N:\\") << "a drive without a folder of its own goes to its root";
    files->enterFolder("M:");
    EXPECT_EQ(files->currentFolder(), "M:\\a\\b");
    EXPECT_TRUE(isWorkingFolder(music.path("a/b")));
}

TEST_F(Folders, ADriveWhoseFolderWasRemovedGoesToTheNearestFolderStillThere) {
    films.folder("old/x/y");
    const auto files = onMusicAndFilms(music.root());
    files->enterFolder("N:\\old\\x\\y");
    files->enterFolder("M:\\a");
    fs::remove_all(films.path("old/x"));
    // N: remembered \old\x\y. With y and x removed on the host, the layer walks up to \old, the
    // nearest folder still present.
    files->enterFolder("n:");
    EXPECT_EQ(files->currentFolder(), "N:\\old");
    EXPECT_TRUE(isWorkingFolder(films.path("old")));
    // Leaving and coming back shows the fallback folder was stored, not worked out again from the
    // removed one.
    files->enterFolder("M:");
    files->enterFolder("N:");
    EXPECT_EQ(files->currentFolder(), "N:\\old") << "the drive now keeps the folder it went to";
}

TEST_F(Folders, TryingToEnterAnswersWhetherItWentAndStaysWhereItWasWhenNot) {
    const auto files = onMusicAndFilms(music.path("a"));
    files->enterFolder("M:\\a");
    // Each text fails for its own reason: a missing folder, a file, a drive whose mapped folder is
    // absent, an unmapped letter, and empty text. tryEnterFolder must answer false for each, since
    // a throw would fail the test.
    for (const char* unreachable : {"M:\\missing", "M:\\song.mp3", "R:\\", "Q:\\", ""})
        EXPECT_FALSE(files->tryEnterFolder(unreachable)) << unreachable;
    EXPECT_EQ(files->currentFolder(), "M:\\a");
    EXPECT_TRUE(isWorkingFolder(music.path("a")));
    EXPECT_TRUE(files->tryEnterFolder("N:\\old"));
    EXPECT_EQ(files->currentFolder(), "N:\\old");
    EXPECT_TRUE(isWorkingFolder(films.path("old")));
}

// codes is a set so that a row can accept more than one code, as MissingFolder accepts 2 or 3.
struct EnterFailure {
    const char* label;
    const char* path;
    std::set<int> codes;
    const char* message;  // empty: the one that goes with the code
};

// Lets gtest print a row by its label in failure output.
void PrintTo(const EnterFailure& row, std::ostream* out) { *out << row.label; }

class EnterFolderFailure : public Folders, public ::testing::WithParamInterface<EnterFailure> {};

TEST_P(EnterFolderFailure, ReportsWindowsCodeAndLeavesCurrentFolder) {
    const auto files = onMusicAndFilms(music.path("a"));
    // Entered first so that the failed entry can be shown to leave M:\a current.
    files->enterFolder("M:\\a");
    // Only an EInOutError is captured; any other exception escapes and fails the test.
    const auto error = inOutErrorFrom([&] { files->enterFolder(GetParam().path); });
    ASSERT_TRUE(error.has_value()) << GetParam().path;
    EXPECT_TRUE(GetParam().codes.count(error->errorCode()) == 1) << "code " << error->errorCode();
    // An empty message field means the expected text is whatever EInOutError::messageFor gives for
    // the code actually thrown.
    const std::string message = *GetParam().message != '\0' ? GetParam().message
                                                            : EInOutError::messageFor(error->errorCode());
    EXPECT_EQ(error->message(), message);
    EXPECT_EQ(error->className(), "EInOutError");
    EXPECT_EQ(files->currentFolder(), "M:\\a");
    EXPECT_TRUE(isWorkingFolder(music.path("a")));
}

// The last lambda names each case by its label, so labels must stay unique and made only of
// letters, digits and underscores for gtest to accept them.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnterFolderFailure,
    ::testing::Values(EnterFailure{"UnmappedDrive", "Q:\\", {systemAnswers.unknownDrive}, ""},
                      EnterFailure{"UnmappedDriveAlone", "q:", {systemAnswers.unknownDrive}, ""},
                      EnterFailure{"DriveWithoutMedium", "R:\\", {21}, "I/O error 21"},
                      EnterFailure{"DriveWithoutMediumAlone", "r:", {21}, "I/O error 21"},
                      EnterFailure{"DriveRootIsAFile", "S:\\", {21}, "I/O error 21"},
                      EnterFailure{"MissingFolder", "M:\\missing", {2, 3}, ""},
                      EnterFailure{"MissingParent", "M:\\missing\\deeper", {3}, "Invalid filename"},
                      EnterFailure{"FileAsFolder", "M:\\song.mp3", {267}, "I/O error 267"},
                      EnterFailure{"FileInTheMiddle", "M:\\song.mp3\\x", {3}, ""},
                      EnterFailure{"EmptyText", "", {123}, "I/O error 123"}),
    [](const ::testing::TestParamInfo<EnterFailure>& row) { return std::string(row.param.label); });

TEST_F(Folders, ANulInTheTextIsAnInvalidNameNotAShorterPath) {
    const auto files = onMusicAndFilms(music.root());
    // The explicit length 7 keeps the NUL: M, colon, backslash, a, NUL, backslash, b. Stopping at
    // the NUL would enter M:\a instead of failing with 123.
    const auto error = inOutErrorFrom([&] { files->enterFolder(std::string("M:\\a\0\\b", 7)); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorCode(), 123);
    // Nothing was entered, so the start folder, the music root, is still current as M:\.
    EXPECT_EQ(files->currentFolder(), "M:\\");
}

}  // namespace
}  // namespace dorvane::platform
