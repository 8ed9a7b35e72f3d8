/*
 * Checks the POSIX layer's answers when permission bits refuse access, and how it saves when the
 * folder or the file limits what it may do. The fixture sets modes on folders in a temporary tree.
 * Each check runs through runWithoutPrivileges, which hands back a ChildOutcome for the test to
 * compare, and the host tree is then inspected directly. Tests that need a file owned by another
 * user are skipped unless the effective uid is 0.
 */
#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::ChildOutcome;
using dorvane::testing::driveAt;
using dorvane::testing::expectInOutError;
using dorvane::testing::hostNamesIn;
using dorvane::testing::runWithoutPrivileges;
using dorvane::testing::TempTree;
using Names = std::set<std::string>;

// Permission bits bind only below root, so these checks run as nobody when the tests run as root.
class AccessDenied : public ::testing::Test {
protected:
    // The root gets 0755 so the check can reach it. Locked at 0000 refuses entry, Unreadable at
    // 0311 lets others enter but not list, and ReadOnly at 0555 lets others add no file.
    // Unreadable's track is made before its mode is narrowed.
    AccessDenied() {
        tree.folder("Locked");
        tree.file("Unreadable/01.mp3", "x");
        tree.folder("ReadOnly");
        fs::permissions(tree.root(), fs::perms(0755));
        fs::permissions(tree.path("Locked"), fs::perms(0000));
        fs::permissions(tree.path("Unreadable"), fs::perms(0311));
        fs::permissions(tree.path("ReadOnly"), fs::perms(0555));
    }

    // The check, after making sure the tree itself is reachable, so a refusal means the folder.
    ChildOutcome run(const std::function<ChildOutcome(PosixFileSystem&)>& check) {
        return runWithoutPrivileges([&] {
            try {
                files.enterFolder("M:\\");
            } catch (const EInOutError&) {
                return ChildOutcome::TreeNotReachable;
            }
            return check(files);
        });
    }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
    // Declared last, so it is destroyed before the guard and the tree. M: maps the tree root,
    // which is also the start folder.
    PosixFileSystem files{{driveAt('M', tree.root())}, tree.root().string()};
};

TEST_F(AccessDenied, EnteringFolderWithoutRights) {
    const ChildOutcome outcome = run([](PosixFileSystem& f) {
        return expectInOutError([&] { f.enterFolder("M:\\Locked"); }, 5, "File access denied");
    });
    EXPECT_EQ(outcome, ChildOutcome::Passed);
    // The refused entry leaves the current folder at M:\.
    EXPECT_EQ(files.currentFolder(), "M:\\");
}

TEST_F(AccessDenied, ListingUnreadableFolder) {
    const ChildOutcome outcome = run([](PosixFileSystem& f) {
        // The callback does nothing, so the refusal, code 5, must come from reading the folder
        // itself.
        return expectInOutError([&] { f.forEachEntry("M:\\Unreadable", "*.*", 0, [](const DirectoryEntry&) {}); },
                                5, "File access denied");
    });
    EXPECT_EQ(outcome, ChildOutcome::Passed);
}

ChildOutcome refusalOutcome(PosixFileSystem& files, const char* path) {
    // Only pass or fail crosses back: any failure of saveIsRefused, whatever its text, becomes
    // NoError.
    return dorvane::testing::saveIsRefused(files, path) ? ChildOutcome::Passed : ChildOutcome::NoError;
}

TEST_F(AccessDenied, SavingNewFileInReadOnlyFolder) {
    const ChildOutcome outcome =
        run([](PosixFileSystem& f) { return refusalOutcome(f, "M:\\ReadOnly\\Album.m3u"); });
    EXPECT_EQ(outcome, ChildOutcome::Passed);
    // Nothing may be left in ReadOnly, not even a temporary file.
    EXPECT_EQ(hostNamesIn(tree.path("ReadOnly")), Names{});
}

TEST_F(AccessDenied, SavingOverAFileThisUserMayNotWrite) {
    tree.file("ReadOnly/Theirs.m3u", "old text");
    // Mode 0644 lets only the owner write, so a saving user other than the file's owner may not.
    fs::permissions(tree.path("ReadOnly/Theirs.m3u"), fs::perms(0644));
    const ChildOutcome outcome =
        run([](PosixFileSystem& f) { return refusalOutcome(f, "M:\\ReadOnly\\Theirs.m3u"); });
    EXPECT_EQ(outcome, ChildOutcome::Passed);
    EXPECT_EQ(tree.read("ReadOnly/Theirs.m3u"), "old text");
}

// A folder setup in which the file may be written but no file may be added beside it.
struct InPlaceCase {
    const char* label;
    const char* folder;
    mode_t folderMode;
    bool needsAnotherUser;  // the file must belong to someone other than the saving user
};

void PrintTo(const InPlaceCase& row, std::ostream* out) { *out << row.label; }

class WritableFileNoNewFileBeside : public AccessDenied, public ::testing::WithParamInterface<InPlaceCase> {};

// The folder takes no new file from this user: the file is written in place and keeps its inode
// and its owner.
TEST_P(WritableFileNoNewFileBeside, IsWrittenInPlace) {
    const InPlaceCase& c = GetParam();
    if (c.needsAnotherUser && ::geteuid() != 0) GTEST_SKIP() << "the saving user owns every file it can make";
    tree.folder(c.folder);
    const std::string relative = std::string(c.folder) + "/Album.m3u";
    tree.file(relative, "a longer old playlist text\r\n");
    // The file is opened to all writers before the folder is closed, so the save can write the
    // file but create nothing next to it.
    fs::permissions(tree.path(relative), fs::perms(0666));
    fs::permissions(tree.path(c.folder), fs::perms(c.folderMode));
    // The inode and owner recorded here show afterwards that the same file was written, not
    // replaced.
    struct stat before {};
    ASSERT_EQ(::stat(tree.path(relative).c_str(), &before), 0);
    const std::string path = "M:\\" + std::string(c.folder) + "\\Album.m3u";

    const ChildOutcome outcome = run([&](PosixFileSystem& f) {
        f.saveFile(path, "new\r\n");
        return ChildOutcome::Passed;
    });
    EXPECT_EQ(outcome, ChildOutcome::Passed);
    // The old text is longer than new plus CR LF, so any leftover tail would show here.
    EXPECT_EQ(tree.read(relative), "new\r\n");
    struct stat after {};
    ASSERT_EQ(::stat(tree.path(relative).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(hostNamesIn(tree.path(c.folder)), Names{"Album.m3u"});
}

// Both rows close the folder to 0555; the second needs uid 0 so that the file belongs to a user
// other than the saving one.
INSTANTIATE_TEST_SUITE_P(Cases, WritableFileNoNewFileBeside,
                         ::testing::Values(InPlaceCase{"FolderWithoutWriteRight", "Closed", 0555, false},
                                           InPlaceCase{"AnotherUsersFileInAFolderClosedToThisUser", "Closed", 0555,
                                                       true}),
                         [](const ::testing::TestParamInfo<InPlaceCase>& row) { return std::string(row.param.label); });

// Where the file system cannot promise room for the whole text, an in-place write could leave a
// mix of new and old lines on a full disk: the save is refused and the old file stays.
TEST_F(AccessDenied, InPlaceWriteWithoutReservedRoomIsRefused) {
    tree.file("Closed/Album.m3u", "a longer old playlist text\r\n");
    fs::permissions(tree.path("Closed/Album.m3u"), fs::perms(0666));
    fs::permissions(tree.path("Closed"), fs::perms(0555));
    // The real system calls, with fallocate made to fail with EOPNOTSUPP so the layer cannot
    // reserve room for the text.
    SystemCalls calls = SystemCalls::real();
    calls.fallocate = [](int, int, off_t, off_t) {
        errno = EOPNOTSUPP;
        return -1;
    };
    const ChildOutcome outcome = runWithoutPrivileges([&] {
        // Built inside the check so the save uses the altered calls.
        PosixFileSystem withoutReservations({driveAt('M', tree.root())}, tree.root().string(), calls);
        try {
            withoutReservations.saveFile("M:\\Closed\\Album.m3u", "new\r\n");
        } catch (const EFCreateError& error) {
            // Only an EFCreateError with this exact message passes; another exception, or none, is
            // its own outcome.
            return error.message() == "Cannot create file M:\\Closed\\Album.m3u" ? ChildOutcome::Passed
                                                                                  : ChildOutcome::WrongMessage;
        } catch (...) {
            return ChildOutcome::WrongException;
        }
        return ChildOutcome::NoError;
    });
    EXPECT_EQ(outcome, ChildOutcome::Passed);
    // The old, longer text must be whole, with no new bytes written into it.
    EXPECT_EQ(tree.read("Closed/Album.m3u"), "a longer old playlist text\r\n");
}

// The group given to the other user's file, and the mode the replacement must end with.
struct ForeignOwnerCase {
    const char* label;
    gid_t fileGroup;
    mode_t expectedMode;  // the group bits go where the new file cannot have the old group
};

void PrintTo(const ForeignOwnerCase& row, std::ostream* out) { *out << row.label; }

class AnotherUsersFile : public AccessDenied, public ::testing::WithParamInterface<ForeignOwnerCase> {};

// In a folder this user may write, another user's playlist is replaced all the same, never
// written in place: the new file is this user's, with the old group and rights where it can.
TEST_P(AnotherUsersFile, IsReplacedThroughATemporaryOwnedByThisUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user than the saving one";
    const ForeignOwnerCase& c = GetParam();
    tree.file("Open/Album.m3u", "a longer old playlist text\r\n");
    fs::permissions(tree.path("Open"), fs::perms(0777));
    // Owner uid 0 makes the file another user's; the mode is set after the owner change.
    ASSERT_EQ(::chown(tree.path("Open/Album.m3u").c_str(), 0, c.fileGroup), 0);
    ASSERT_EQ(::chmod(tree.path("Open/Album.m3u").c_str(), 0666), 0);
    struct stat before {};
    ASSERT_EQ(::stat(tree.path("Open/Album.m3u").c_str(), &before), 0);

    const ChildOutcome outcome = run([&](PosixFileSystem& f) {
        f.saveFile("M:\\Open\\Album.m3u", "new\r\n");
        return ChildOutcome::Passed;
    });
    EXPECT_EQ(outcome, ChildOutcome::Passed);
    EXPECT_EQ(tree.read("Open/Album.m3u"), "new\r\n");
    struct stat after {};
    ASSERT_EQ(::stat(tree.path("Open/Album.m3u").c_str(), &after), 0);
    // A new inode shows the file was replaced, not written in place.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 65534u);
    // The new file is the saving user's, uid 65534. It keeps a group the saving user is in;
    // otherwise it takes 65534, the group the first row's label gives as the saving user's.
    EXPECT_EQ(after.st_gid, c.fileGroup == 0 ? 65534u : c.fileGroup);
    // With group 0 the new file cannot keep the old group, so its group bits are cleared and 0666
    // becomes 0606.
    EXPECT_EQ(after.st_mode & 07777, c.expectedMode) << std::oct << (after.st_mode & 07777);
    // Only the playlist remains, so the temporary used for the replacement is gone.
    EXPECT_EQ(hostNamesIn(tree.path("Open")), Names{"Album.m3u"});
}

INSTANTIATE_TEST_SUITE_P(Cases, AnotherUsersFile,
                         ::testing::Values(ForeignOwnerCase{"GroupOfTheSavingUser", 65534, 0666},
                                           ForeignOwnerCase{"GroupTheSavingUserIsNotIn", 0, 0606}),
                         [](const ::testing::TestParamInfo<ForeignOwnerCase>& row) {
                             return std::string(row.param.label);
                         });

}  // namespace
}  // namespace dorvane::platform
