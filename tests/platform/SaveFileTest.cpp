/*
 * Checks saveFile on M: mapped to a temporary tree. It covers new files, replacements of various
 * lengths, a save of bytes already there, a file held open by another program, and a table of
 * saves that must be refused. Passing saves are read back from the host, and the host folder is
 * listed to show no other file was left beside the playlist. Refusals go through saveIsRefused and
 * expectLeftAsItWas, with the folder's names compared before and after.
 */
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

// Saving playlist files on the platform layer of this build.
namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::expectLeftAsItWas;
using dorvane::testing::hostNamesIn;
using dorvane::testing::OtherProgramOpen;
using dorvane::testing::saveIsRefused;
using dorvane::testing::SaveRefusal;
using dorvane::testing::TempTree;
using Names = std::set<std::string>;

class Saving : public ::testing::Test {
protected:
    Saving() { tree.folder("Album"); }

    // Each call builds a new layer starting at the tree's root, so no current folder carries over
    // between calls.
    std::unique_ptr<FileSystem> fileSystem() {
        return dorvane::testing::musicAndUnpluggedDrives(tree);
    }

    TempTree tree;
    // Declared after the tree, so it restores the working folder before the tree is removed.
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(Saving, NewFileHoldsExactlyTheBytesAndNothingElseIsLeftBeside) {
    const auto files = fileSystem();
    files->enterFolder("M:\\Album");
    // A bare name is saved in the current folder, M:\Album, entered just before.
    files->saveFile("Album.m3u", "a.mp3\r\nb.mp3\r\n");
    EXPECT_EQ(tree.read("Album/Album.m3u"), "a.mp3\r\nb.mp3\r\n");
    EXPECT_EQ(hostNamesIn(tree.path("Album")), Names{"Album.m3u"});
    // Hidden is passed as wanted, and the listed entry's Hidden bit must still be clear.
    const auto listed = dorvane::testing::entryMap(*files, "M:\\Album", "*.*", attribute::Hidden);
    ASSERT_EQ(listed.count("Album.m3u"), 1u);
    EXPECT_EQ(listed.at("Album.m3u") & attribute::Hidden, 0u) << "the new playlist is not hidden";
}

struct Replacement {
    const char* label;
    std::string old;
    std::string replacement;
};

void PrintTo(const Replacement& row, std::ostream* out) { *out << row.label; }

class ReplacingFile : public Saving, public ::testing::WithParamInterface<Replacement> {};

TEST_P(ReplacingFile, LeavesOnlyTheNewBytesAndNoOtherFile) {
    tree.file("Album/Album.m3u", GetParam().old);
    // A new layer and a full drive path, so no current folder is involved.
    fileSystem()->saveFile("M:\\Album\\Album.m3u", GetParam().replacement);
    EXPECT_EQ(tree.read("Album/Album.m3u"), GetParam().replacement);
    EXPECT_EQ(hostNamesIn(tree.path("Album")), Names{"Album.m3u"});
}

// Old 1000 bytes against a 9-byte text shows truncation. The other rows cover an empty text, equal
// lengths, growth, and a byte above 0x7F written unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacingFile,
    ::testing::Values(Replacement{"LongerOldFileKeepsNoOldBytes", std::string(1000, 'o'), "new.mp3\r\n"},
                      Replacement{"EmptyTextEmptiesTheFile", "old contents\r\n", ""},
                      Replacement{"SameLengthOtherBytes", "a.mp3\r\n", "b.mp3\r\n"},
                      Replacement{"ShorterOldFileGrows", "a.mp3\r\n", "a.mp3\r\nb.mp3\r\n"},
                      Replacement{"ByteAboveAsciiWrittenAsItIs", "x\r\n", "caf\xE9.mp3\r\n"}),
    [](const ::testing::TestParamInfo<Replacement>& row) { return std::string(row.param.label); });

TEST_F(Saving, FileThatHoldsTheBytesAlreadyKeepsItsModificationTime) {
    // Runs once with text and once empty, so the unchanged-content case also covers a zero-length
    // file.
    for (const std::string text : {"a.mp3\r\nb.mp3\r\n", ""}) {
        tree.file("Album/Album.m3u", text);
        const fs::path file = tree.path("Album/Album.m3u");
        // Set 48 hours back so that any rewrite, which would set a new time, shows up.
        const auto longAgo = fs::last_write_time(file) - std::chrono::hours(48);
        fs::last_write_time(file, longAgo);
        fileSystem()->saveFile("M:\\Album\\Album.m3u", text);
        EXPECT_EQ(fs::last_write_time(file), longAgo) << "text of " << text.size() << " bytes";
        EXPECT_EQ(tree.read("Album/Album.m3u"), text);
    }
}

TEST_F(Saving, FileHeldByAnotherIsSavedOnceTheOtherProgramLetsGo) {
    tree.file("Album/Album.m3u", "old text");
    const auto files = fileSystem();
    {
        // The file is held only within this block, and the save must fail while it is held.
        const OtherProgramOpen holder(tree.path("Album/Album.m3u"));
        ASSERT_TRUE(holder.holds());
        EXPECT_THROW(files->saveFile("M:\\Album\\Album.m3u", "new\r\n"), EFCreateError);
    }
    // The same layer saves once the holder is gone, so the failed save left nothing that blocks
    // the next one.
    files->saveFile("M:\\Album\\Album.m3u", "new\r\n");
    EXPECT_EQ(tree.read("Album/Album.m3u"), "new\r\n");
}

class SaveRefused : public Saving, public ::testing::WithParamInterface<SaveRefusal> {};

TEST_P(SaveRefused, ThrowsNamingThePathAndChangesNothing) {
    const SaveRefusal& c = GetParam();
    // Builds the row's host state before the layer is made.
    c.prepare(tree);
    const auto files = fileSystem();
    // From M:\Album, ..\Missing\.\x.m3u resolves to M:\Missing\x.m3u, yet the message must still
    // name the text as given.
    files->enterFolder("M:\\Album");
    std::unique_ptr<OtherProgramOpen> holder;
    if (c.heldByAnother) {
        holder = std::make_unique<OtherProgramOpen>(tree.path(c.hostFile));
        ASSERT_TRUE(holder->holds());
    }
    // Taken while any holder is open, so the held file is part of the expected set.
    const Names before = hostNamesIn(tree.path("Album"));
    EXPECT_TRUE(saveIsRefused(*files, c.path));
    // The holder lets go before the host folder and file are compared.
    holder.reset();
    EXPECT_EQ(hostNamesIn(tree.path("Album")), before);
    expectLeftAsItWas(tree, c);
}

void noPreparation(const TempTree&) {}

// Both read-only rows use mode 0444 and must be refused; the second already holds the exact text
// saveIsRefused writes. MissingFolder and PathAsPassedNotAsResolved check that no Missing folder
// appears. FileWhereAFolderShouldBe checks that Album/Disc still holds x. The EmptyText row's path
// is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefused,
    ::testing::Values(
        SaveRefusal{"ReadOnlyFileEvenForAnAdministrator",
                [](const TempTree& root) {
                    root.file("Album/Album.m3u", "old text");
                    fs::permissions(root.path("Album/Album.m3u"), fs::perms(0444));
                },
                "M:\\Album\\Album.m3u", "Album/Album.m3u", "old text"},
        SaveRefusal{"ReadOnlyFileThatHoldsTheTextAlready",
                [](const TempTree& root) {
                    root.file("Album/Album.m3u", "new text\r\n");
                    fs::permissions(root.path("Album/Album.m3u"), fs::perms(0444));
                },
                "M:\\Album\\Album.m3u", "Album/Album.m3u", "new text\r\n"},
        SaveRefusal{"FileHeldByAnother", [](const TempTree& root) { root.file("Album/Album.m3u", "old text"); },
                "M:\\Album\\Album.m3u", "Album/Album.m3u", "old text", true},
        SaveRefusal{"MissingFolder", noPreparation, "M:\\Missing\\Album.m3u", "Missing", nullptr},
        SaveRefusal{"FolderAtTheName", [](const TempTree& root) { root.folder("Album/Album.m3u"); },
                "M:\\Album\\Album.m3u", "", nullptr},
        SaveRefusal{"FileWhereAFolderShouldBe", [](const TempTree& root) { root.file("Album/Disc", "x"); },
                "M:\\Album\\Disc\\Disc.m3u", "Album/Disc", "x"},
        SaveRefusal{"UnmappedDrive", noPreparation, "Q:\\Album.m3u", "", nullptr},
        SaveRefusal{"DriveWithoutMedium", noPreparation, "R:\\Album.m3u", "", nullptr},
        SaveRefusal{"PathAsPassedNotAsResolved", noPreparation, "..\\Missing\\.\\x.m3u", "Missing", nullptr},
        SaveRefusal{"EmptyText", noPreparation, "", "", nullptr}),
    [](const ::testing::TestParamInfo<SaveRefusal>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace dorvane::platform
