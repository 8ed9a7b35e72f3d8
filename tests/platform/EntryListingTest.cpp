/*
 * Checks listing folder entries through FileSystem on this build's platform. It covers the order
 * of . and .., the attribute bits for folders, files, hidden and read-only names, patterns that
 * ignore letter case, relative and drive-only folder names, and the error codes thrown for folders
 * that cannot be listed. The Listing fixture builds an album tree with buildAlbumTree and maps
 * drives with musicAndUnpluggedDrives. Helpers from PlatformTestSupport return a listing either in
 * order or as a map from name to attributes.
 */
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>

// Folder listings on the platform layer of this build.
namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::entryMap;
using dorvane::testing::inOutErrorFrom;
using dorvane::testing::listEntries;
using dorvane::testing::systemAnswers;
using dorvane::testing::TempTree;

// Attributes are compared as whole bit sets, so a plain folder must carry Directory alone and a
// plain file Archive alone.
constexpr unsigned Folder = attribute::Directory;
constexpr unsigned File = attribute::Archive;

class Listing : public ::testing::Test {
protected:
    Listing() { dorvane::testing::buildAlbumTree(tree); }

    std::unique_ptr<FileSystem> fileSystem() {
        return dorvane::testing::musicAndUnpluggedDrives(tree);
    }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(Listing, DotAndDotDotComeFirstEverywhereButAtTheDriveRoot) {
    const auto files = fileSystem();
    // listEntries keeps the listing order, so the first two entries can be checked by position.
    const auto inAlbum = listEntries(*files, "M:\\Album");
    ASSERT_GE(inAlbum.size(), 2u);
    EXPECT_EQ(inAlbum[0], std::make_pair(std::string("."), Folder));
    EXPECT_EQ(inAlbum[1], std::make_pair(std::string(".."), Folder));

    const auto atRoot = entryMap(*files, "M:\\");
    EXPECT_EQ(atRoot.count("."), 0u);
    EXPECT_EQ(atRoot.count(".."), 0u);
    // At the root only Album and song.mp3 appear.
    EXPECT_EQ(atRoot, (std::map<std::string, unsigned>{{"Album", Folder}, {"song.mp3", File}}));

    EXPECT_EQ(entryMap(*files, "M:\\Album", "*.mp3").count("."), 0u) << "the pattern applies to them too";
}

// The POSIX layer hides dot-names, and so does Wine over its POSIX host; Windows would not.
TEST_F(Listing, ReportsFoldersFilesAndHiddenNames) {
    const auto files = fileSystem();
    files->enterFolder("M:\\Album");
    // The relative "." names the folder entered just above. Hidden names carry Hidden on top of
    // Folder or File.
    EXPECT_EQ(entryMap(*files, "."), (std::map<std::string, unsigned>{{".", Folder},
                                                                    {"..", Folder},
                                                                    {".config", Folder | attribute::Hidden},
                                                                    {".hidden.mp3", File | attribute::Hidden},
                                                                    {"01.mp3", File},
                                                                    {"Disc 2", Folder}}));
}

TEST_F(Listing, ARelativeFolderAndADriveAloneAreTakenFromTheCurrentFolder) {
    const auto files = fileSystem();
    files->enterFolder("M:\\Album");
    const auto expected = entryMap(*files, "M:\\Album", "*.mp3");
    // A drive letter alone, M:, stands for the current folder on M, here M:\Album.
    EXPECT_EQ(entryMap(*files, "M:", "*.mp3"), expected);
    files->enterFolder("M:\\");
    // After entering M:\, the relative name Album is taken from there.
    EXPECT_EQ(entryMap(*files, "Album", "*.mp3"), expected);
}

TEST_F(Listing, AFileMadeReadOnlyIsReportedSo) {
    tree.file("Modes/locked.mp3", "x");
    tree.file("Modes/open.mp3", "x");
    fs::permissions(tree.path("Modes/locked.mp3"), fs::perms(0444));
    const auto files = fileSystem();
    // With ReadOnly passed, locked.mp3 carries that bit and open.mp3, still writable, does not.
    EXPECT_EQ(entryMap(*files, "M:\\Modes", "*.mp3", attribute::ReadOnly),
              (std::map<std::string, unsigned>{{"locked.mp3", File | attribute::ReadOnly}, {"open.mp3", File}}));
}

// POSIX names are bytes (here Latin-1's); Windows names are UTF-8 in the program.
#ifdef _WIN32
constexpr const char* CafeAsListed = "caf\xC3\xA9.MP3";
#else
constexpr const char* CafeAsListed = "caf\xE9.MP3";
#endif

TEST_F(Listing, NamesAreBytesAndPatternsIgnoreLetterCase) {
    tree.file(std::string("Mixed/") + CafeAsListed, "x");
    tree.file("Mixed/B.mp3", "x");
    tree.file("Mixed/c.Mp3", "x");
    tree.file("Mixed/d.mp3x", "x");
    tree.file("Mixed/e.txt", "x");
    tree.folder("Mixed/f.mp3");
    const auto files = fileSystem();
    // *.mp3 matches .MP3 and .Mp3 but not .mp3x or .txt, and it matches folders as well as files.
    EXPECT_EQ(entryMap(*files, "M:\\Mixed", "*.mp3"), (std::map<std::string, unsigned>{{"B.mp3", File},
                                                                                    {"c.Mp3", File},
                                                                                    {CafeAsListed, File},
                                                                                    {"f.mp3", Folder}}));
    // ? stands for exactly one character, so names with more than one character before the
    // extension drop out.
    EXPECT_EQ(entryMap(*files, "M:\\Mixed", "?.MP3"), (std::map<std::string, unsigned>{{"B.mp3", File},
                                                                                    {"c.Mp3", File},
                                                                                    {"f.mp3", Folder}}));
}

TEST_F(Listing, APatternNothingMatchesGivesNoEntriesAndNoError) {
    const auto files = fileSystem();
    // No match gives an empty result rather than an error, both in a folder and at a drive root.
    EXPECT_TRUE(listEntries(*files, "M:\\Album", "*.flac").empty());
    EXPECT_TRUE(listEntries(*files, "M:\\", "x*").empty());
}

struct ListFailure {
    const char* label;
    const char* folder;
    // Any one of the codes in the set is accepted.
    std::set<int> codes;
};

void PrintTo(const ListFailure& row, std::ostream* out) { *out << row.label; }

class ListingFailure : public Listing, public ::testing::WithParamInterface<ListFailure> {};

TEST_P(ListingFailure, ThrowsWindowsCode) {
    const auto files = fileSystem();
    bool visited = false;
    const auto error = inOutErrorFrom(
        [&] { files->forEachEntry(GetParam().folder, "*.*", 0, [&](const DirectoryEntry&) { visited = true; }); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(GetParam().codes.count(error->errorCode()), 1u) << "code " << error->errorCode();
    EXPECT_FALSE(visited);
}

// Some codes come from systemAnswers and the rest are fixed numbers. MissingFolder accepts either
// of two codes.
INSTANTIATE_TEST_SUITE_P(Cases, ListingFailure,
                         ::testing::Values(ListFailure{"UnmappedDrive", "Q:\\", {systemAnswers.unknownDrive}},
                                           ListFailure{"DriveWithoutMedium", "R:\\x", {21}},
                                           ListFailure{"MissingFolder", "M:\\missing", {2, 3}},
                                           ListFailure{"MissingParent", "M:\\missing\\x", {3}},
                                           ListFailure{"FileAsFolder", "M:\\song.mp3",
                                                       {systemAnswers.fileListedAsFolder}},
                                           ListFailure{"EmptyText", "", {123}}),
                         [](const ::testing::TestParamInfo<ListFailure>& row) {
                             return std::string(row.param.label);
                         });

}  // namespace
}  // namespace dorvane::platform
