/*
 * Tests how PosixFileSystem lists a folder's entries and turns host facts into Windows ones. A
 * link takes the kind of what it leads to, and a dangling link counts as a file. ReadOnly means no
 * write bit for anyone. Names a Windows path cannot carry are left out. Entry types are found even
 * when the host reports none. A held folder descriptor outlives a rename of its volume. A visitor
 * that throws leaves no descriptor open. Failing calls, injected through the SystemCalls table,
 * become Windows messages and codes. The fixture builds the shared album tree and its drive table.
 */
#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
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

// A plain file is listed with Archive, a folder with Directory.
constexpr unsigned Folder = attribute::Directory;
constexpr unsigned File = attribute::Archive;

class PosixListing : public ::testing::Test {
protected:
    PosixListing() { dorvane::testing::buildAlbumTree(tree); }

    PosixFileSystem fileSystem(SystemCalls calls = SystemCalls::real()) {
        return PosixFileSystem(dorvane::testing::musicAndUnpluggedDriveTable(tree), tree.root().string(), calls);
    }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(PosixListing, SymbolicLinksCountAsWhatTheyPointTo) {
    tree.folder("Links");
    fs::create_directory_symlink(tree.path("Album"), tree.path("Links/to-album"));
    fs::create_symlink(tree.path("song.mp3"), tree.path("Links/to-song.mp3"));
    fs::create_symlink(tree.path("gone"), tree.path("Links/dangling"));
    PosixFileSystem files = fileSystem();
    // In this folder, "." and ".." appear under "*", both as folders. The dangling link counts as
    // a file.
    EXPECT_EQ(entryMap(files, "M:\\Links", "*"), (std::map<std::string, unsigned>{{".", Folder},
                                                                               {"..", Folder},
                                                                               {"dangling", File},
                                                                               {"to-album", Folder},
                                                                               {"to-song.mp3", File}}));
}

TEST_F(PosixListing, ReadOnlyMeansNoWriteBitForAnyone) {
    tree.file("Modes/locked.mp3", "x");
    tree.file("Modes/open.mp3", "x");
    tree.file("Modes/group.mp3", "x");
    tree.folder("Modes/sealed");
    fs::permissions(tree.path("Modes/locked.mp3"), fs::perms(0444));
    fs::permissions(tree.path("Modes/group.mp3"), fs::perms(0464));
    fs::permissions(tree.path("Modes/sealed"), fs::perms(0555));
    fs::create_symlink("locked.mp3", tree.path("Modes/to-locked.mp3"));
    PosixFileSystem files = fileSystem();
    // Example: group.mp3 with mode 0464 has the group write bit, so it is not read-only.
    // locked.mp3 (0444) and sealed (0555) are. to-locked.mp3 takes ReadOnly from the file it leads
    // to.
    EXPECT_EQ(entryMap(files, "M:\\Modes", "*", attribute::ReadOnly),
              (std::map<std::string, unsigned>{{".", Folder},
                                                {"..", Folder},
                                                {"group.mp3", File},
                                                {"locked.mp3", File | attribute::ReadOnly},
                                                {"open.mp3", File},
                                                {"sealed", Folder | attribute::ReadOnly},
                                                {"to-locked.mp3", File | attribute::ReadOnly}}));
}

TEST_F(PosixListing, NamesAWindowsPathCannotCarryNeverAppear) {
    // Each of these names holds a backslash, CR or LF. A backslash inside a name would read as a
    // separator in a Windows path, so only ok.mp3 is listed.
    tree.folder("Odd/..\\..\\etc");
    tree.file("Odd/a\\b.mp3", "x");
    tree.file("Odd/line\rbreak.mp3", "x");
    tree.file("Odd/line\nbreak.mp3", "x");
    tree.file("Odd/ok.mp3", "x");
    PosixFileSystem files = fileSystem();
    EXPECT_EQ(entryMap(files, "M:\\Odd", "*"),
              (std::map<std::string, unsigned>{{".", Folder}, {"..", Folder}, {"ok.mp3", File}}));
}

// Calls the real getdents64, then walks the records by d_reclen and marks each one DT_UNKNOWN, so
// the lister must find each type another way. When the call fails with -1, the loop does not run.
ssize_t getdentsWithoutTypes(int folderFd, void* buffer, size_t size) {
    const ssize_t got = ::getdents64(folderFd, buffer, size);
    for (ssize_t at = 0; at < got;) {
        auto* entry = reinterpret_cast<struct dirent64*>(static_cast<char*>(buffer) + at);
        entry->d_type = DT_UNKNOWN;
        at += entry->d_reclen;
    }
    return got;
}

TEST_F(PosixListing, FindsTypesWhereTheHostDoesNotTellThem) {
    fs::create_directory_symlink(tree.path("Album"), tree.path("to-album"));
    fs::create_symlink(tree.path("gone"), tree.path("dangling"));
    SystemCalls calls = SystemCalls::real();
    calls.getdents = getdentsWithoutTypes;
    PosixFileSystem files = fileSystem(calls);
    // Even with no types given, the link to Album is a folder and the dangling link a file. This
    // root listing expects no "." or ".." entries.
    EXPECT_EQ(entryMap(files, "M:\\"), (std::map<std::string, unsigned>{{"Album", Folder},
                                                                      {"dangling", File},
                                                                      {"song.mp3", File},
                                                                      {"to-album", Folder}}));
}

// The current folder is held by its descriptor: a listing and a save go on in the folder that
// was entered, wherever it has gone; a move to the drive (its root, as the drive box moves)
// sees that its volume is not there.
TEST_F(PosixListing, AVolumeTakenAwayUnderTheCurrentFolderIsNotReadyForAMoveToTheDrive) {
    tree.file("volume/Album/01.mp3", "x");
    PosixFileSystem files({driveAt('V', tree.path("volume"))}, tree.path("volume").string());
    files.enterFolder("V:\\Album");
    // Three entries: ".", ".." and 01.mp3.
    ASSERT_EQ(listEntries(files, "V:\\Album").size(), 3u);
    // Renaming the folder that drive V points at takes the volume away from its path.
    fs::rename(tree.path("volume"), tree.path("unmounted"));

    EXPECT_EQ(listEntries(files, "V:\\Album").size(), 3u);
    files.saveFile("V:\\Album\\Album.m3u", "01.mp3\r\n");
    EXPECT_EQ(tree.read("unmounted/Album/Album.m3u"), "01.mp3\r\n") << "saved where it was listed";
    const auto entering = inOutErrorFrom([&] { files.enterFolder("V:\\"); });
    ASSERT_TRUE(entering.has_value());
    // Entering the drive's root goes by its path, which is gone, and gives the code 21 this test
    // expects.
    EXPECT_EQ(entering->errorCode(), 21);
}

std::size_t openDescriptors() {
    std::size_t count = 0;
    // The iterator's own descriptor is counted too, but it is the same in every count, so
    // comparing counts still holds.
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST_F(PosixListing, NoDescriptorIsLeftOpenWhenTheVisitorThrows) {
    PosixFileSystem files = fileSystem();
    const std::size_t before = openDescriptors();
    // The visitor throws on the first entry, both in a subfolder and at the drive root.
    for (const char* folder : {"M:\\Album", "M:\\"}) {
        EXPECT_THROW(files.forEachEntry(folder, "*", 0, [](const DirectoryEntry&) { throw std::runtime_error("stop"); }),
                     std::runtime_error);
        EXPECT_EQ(openDescriptors(), before) << folder;
    }
    EXPECT_FALSE(listEntries(files, "M:\\Album").empty()) << "the held folder reads again from its start";
}

int failingReadingOpen(int folderFd, const char* name, int flags, mode_t mode) {
    // Opens with O_PATH, which only locate a folder, still pass. Any other open, such as one for
    // reading, fails with EMFILE.
    if ((flags & O_PATH) == 0) {
        errno = EMFILE;
        return -1;
    }
    return ::openat(folderFd, name, flags, mode);
}

ssize_t failingGetdents(int, void*, size_t) {
    errno = EIO;
    return -1;
}

TEST_F(PosixListing, FailingSystemCallsBecomeWindowsCodes) {
    SystemCalls noFiles = SystemCalls::real();
    noFiles.openat = failingReadingOpen;
    PosixFileSystem withoutFiles = fileSystem(noFiles);
    auto error = inOutErrorFrom([&] { listEntries(withoutFiles, "M:\\Album"); });
    ASSERT_TRUE(error.has_value());
    // EMFILE reaches the caller as the message "Too many open files".
    EXPECT_EQ(error->message(), "Too many open files");

    SystemCalls badDevice = SystemCalls::real();
    badDevice.getdents = failingGetdents;
    PosixFileSystem onBadDevice = fileSystem(badDevice);
    const std::size_t before = openDescriptors();
    error = inOutErrorFrom([&] { listEntries(onBadDevice, "M:\\"); });
    ASSERT_TRUE(error.has_value());
    // A failing getdents with EIO becomes code 1117, and the folder opened for it is closed again.
    EXPECT_EQ(error->errorCode(), 1117);
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace dorvane::platform
