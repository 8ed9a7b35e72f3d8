#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::driveAt;
using dorvane::testing::entryMap;
using dorvane::testing::inOutErrorFrom;
using dorvane::testing::listEntries;
using dorvane::testing::TempTree;

constexpr unsigned Folder = attribute::Directory;
constexpr unsigned File = attribute::Archive;

class Listing : public ::testing::Test {
protected:
    Listing() {
        tree.file("Album/01.mp3", "x");
        tree.file("Album/.hidden.mp3", "x");
        tree.folder("Album/.config");
        tree.folder("Album/Disc 2");
        tree.file("song.mp3", "x");
    }

    PosixFileSystem fileSystem(SystemCalls calls = SystemCalls::real()) {
        return PosixFileSystem({driveAt('M', tree.root()), driveAt('R', tree.path("unplugged"))},
                               tree.root().string(), calls);
    }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(Listing, DotAndDotDotComeFirstEverywhereButAtTheDriveRoot) {
    PosixFileSystem files = fileSystem();
    const auto inAlbum = listEntries(files, "M:\\Album");
    ASSERT_GE(inAlbum.size(), 2u);
    EXPECT_EQ(inAlbum[0], std::make_pair(std::string("."), Folder));
    EXPECT_EQ(inAlbum[1], std::make_pair(std::string(".."), Folder));

    const auto atRoot = entryMap(files, "M:\\");
    EXPECT_EQ(atRoot.count("."), 0u);
    EXPECT_EQ(atRoot.count(".."), 0u);
    EXPECT_EQ(atRoot, (std::map<std::string, unsigned>{{"Album", Folder}, {"song.mp3", File}}));

    EXPECT_EQ(entryMap(files, "M:\\Album", "*.mp3").count("."), 0u) << "the pattern applies to them too";
}

TEST_F(Listing, ReportsFoldersFilesAndHiddenNames) {
    PosixFileSystem files = fileSystem();
    files.enterFolder("M:\\Album");
    EXPECT_EQ(entryMap(files, "."), (std::map<std::string, unsigned>{{".", Folder},
                                                                   {"..", Folder},
                                                                   {".config", Folder | attribute::Hidden},
                                                                   {".hidden.mp3", File | attribute::Hidden},
                                                                   {"01.mp3", File},
                                                                   {"Disc 2", Folder}}));
}

TEST_F(Listing, SymbolicLinksCountAsWhatTheyPointTo) {
    tree.folder("Links");
    fs::create_directory_symlink(tree.path("Album"), tree.path("Links/to-album"));
    fs::create_symlink(tree.path("song.mp3"), tree.path("Links/to-song.mp3"));
    fs::create_symlink(tree.path("gone"), tree.path("Links/dangling"));
    PosixFileSystem files = fileSystem();
    EXPECT_EQ(entryMap(files, "M:\\Links", "*"), (std::map<std::string, unsigned>{{".", Folder},
                                                                               {"..", Folder},
                                                                               {"dangling", File},
                                                                               {"to-album", Folder},
                                                                               {"to-song.mp3", File}}));
}

TEST_F(Listing, ReadOnlyMeansNoWriteBitForAnyone) {
    tree.file("Modes/locked.mp3", "x");
    tree.file("Modes/open.mp3", "x");
    tree.file("Modes/group.mp3", "x");
    tree.folder("Modes/sealed");
    fs::permissions(tree.path("Modes/locked.mp3"), fs::perms(0444));
    fs::permissions(tree.path("Modes/group.mp3"), fs::perms(0464));
    fs::permissions(tree.path("Modes/sealed"), fs::perms(0555));
    fs::create_symlink("locked.mp3", tree.path("Modes/to-locked.mp3"));
    PosixFileSystem files = fileSystem();
    EXPECT_EQ(entryMap(files, "M:\\Modes", "*", attribute::ReadOnly),
              (std::map<std::string, unsigned>{{".", Folder},
                                                {"..", Folder},
                                                {"group.mp3", File},
                                                {"locked.mp3", File | attribute::ReadOnly},
                                                {"open.mp3", File},
                                                {"sealed", Folder | attribute::ReadOnly},
                                                {"to-locked.mp3", File | attribute::ReadOnly}}));
}

TEST_F(Listing, NamesAWindowsPathCannotCarryNeverAppear) {
    tree.folder("Odd/..\\..\\etc");
    tree.file("Odd/a\\b.mp3", "x");
    tree.file("Odd/line\rbreak.mp3", "x");
    tree.file("Odd/line\nbreak.mp3", "x");
    tree.file("Odd/ok.mp3", "x");
    PosixFileSystem files = fileSystem();
    EXPECT_EQ(entryMap(files, "M:\\Odd", "*"),
              (std::map<std::string, unsigned>{{".", Folder}, {"..", Folder}, {"ok.mp3", File}}));
}

TEST_F(Listing, NamesAreBytesAndPatternsIgnoreLetterCase) {
    tree.file("Mixed/caf\xE9.MP3", "x");
    tree.file("Mixed/B.mp3", "x");
    tree.file("Mixed/c.Mp3", "x");
    tree.file("Mixed/d.mp3x", "x");
    tree.file("Mixed/e.txt", "x");
    tree.folder("Mixed/f.mp3");
    PosixFileSystem files = fileSystem();
    EXPECT_EQ(entryMap(files, "M:\\Mixed", "*.mp3"), (std::map<std::string, unsigned>{{"B.mp3", File},
                                                                                   {"c.Mp3", File},
                                                                                   {"caf\xE9.MP3", File},
                                                                                   {"f.mp3", Folder}}));
}

dirent* readdirWithoutTypes(DIR* folder) {
    dirent* entry = ::readdir(folder);
    if (entry != nullptr) entry->d_type = DT_UNKNOWN;
    return entry;
}

TEST_F(Listing, FindsTypesWhereTheHostDoesNotTellThem) {
    fs::create_directory_symlink(tree.path("Album"), tree.path("to-album"));
    fs::create_symlink(tree.path("gone"), tree.path("dangling"));
    SystemCalls calls = SystemCalls::real();
    calls.readdir = readdirWithoutTypes;
    PosixFileSystem files = fileSystem(calls);
    EXPECT_EQ(entryMap(files, "M:\\"), (std::map<std::string, unsigned>{{"Album", Folder},
                                                                      {"dangling", File},
                                                                      {"song.mp3", File},
                                                                      {"to-album", Folder}}));
}

struct ListFailure {
    const char* label;
    const char* folder;
    std::set<int> codes;
};

void PrintTo(const ListFailure& row, std::ostream* out) { *out << row.label; }

class ListingFailure : public Listing, public ::testing::WithParamInterface<ListFailure> {};

TEST_P(ListingFailure, ThrowsWindowsCode) {
    PosixFileSystem files = fileSystem();
    bool visited = false;
    const auto error = inOutErrorFrom(
        [&] { files.forEachEntry(GetParam().folder, "*.*", 0, [&](const DirectoryEntry&) { visited = true; }); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(GetParam().codes.count(error->errorCode()), 1u) << "code " << error->errorCode();
    EXPECT_FALSE(visited);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingFailure,
                         ::testing::Values(ListFailure{"UnmappedDrive", "Q:\\", {15}},
                                           ListFailure{"DriveRootMissing", "R:\\x", {21}},
                                           ListFailure{"MissingFolder", "M:\\missing", {2, 3}},
                                           ListFailure{"MissingParent", "M:\\missing\\x", {3}},
                                           ListFailure{"FileAsFolder", "M:\\song.mp3", {267}}),
                         [](const ::testing::TestParamInfo<ListFailure>& row) {
                             return std::string(row.param.label);
                         });

int closedFolders;
int closeCounted(DIR* folder) {
    ++closedFolders;
    return ::closedir(folder);
}

TEST_F(Listing, FolderIsClosedWhenTheVisitorThrows) {
    SystemCalls calls = SystemCalls::real();
    calls.closedir = closeCounted;
    closedFolders = 0;
    PosixFileSystem files = fileSystem(calls);
    EXPECT_THROW(files.forEachEntry("M:\\Album", "*.mp3", 0,
                                 [](const DirectoryEntry&) { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    EXPECT_EQ(closedFolders, 1);
    files.forEachEntry("M:\\Album", "*", 0, [](const DirectoryEntry&) {});
    EXPECT_EQ(closedFolders, 2);
}

int failingOpen(const char*, int, mode_t) {
    errno = EMFILE;
    return -1;
}

dirent* failingReaddir(DIR*) {
    errno = EIO;
    return nullptr;
}

TEST_F(Listing, FailingSystemCallsBecomeWindowsCodes) {
    SystemCalls noFiles = SystemCalls::real();
    noFiles.open = failingOpen;
    PosixFileSystem withoutFiles = fileSystem(noFiles);
    auto error = inOutErrorFrom([&] { listEntries(withoutFiles, "M:\\Album"); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), "Too many open files");

    SystemCalls badDevice = SystemCalls::real();
    badDevice.readdir = failingReaddir;
    badDevice.closedir = closeCounted;
    closedFolders = 0;
    PosixFileSystem onBadDevice = fileSystem(badDevice);
    error = inOutErrorFrom([&] { listEntries(onBadDevice, "M:\\"); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorCode(), 1117);
    EXPECT_EQ(closedFolders, 1);
}

}  // namespace
}  // namespace dorvane::platform
