#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::ChildOutcome;
using dorvane::testing::driveAt;
using dorvane::testing::expectInOutError;
using dorvane::testing::runWithoutPrivileges;
using dorvane::testing::TempTree;

// Permission bits bind only below root, so these checks run as nobody when the tests run as root.
class AccessDenied : public ::testing::Test {
protected:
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
    PosixFileSystem files{{driveAt('M', tree.root())}, tree.root().string()};
};

TEST_F(AccessDenied, EnteringFolderWithoutRights) {
    const ChildOutcome outcome = run([](PosixFileSystem& f) {
        return expectInOutError([&] { f.enterFolder("M:\\Locked"); }, 5, "File access denied");
    });
    EXPECT_EQ(outcome, ChildOutcome::Passed);
    EXPECT_EQ(files.currentFolder(), "M:\\");
}

TEST_F(AccessDenied, ListingUnreadableFolder) {
    const ChildOutcome outcome = run([](PosixFileSystem& f) {
        return expectInOutError([&] { f.forEachEntry("M:\\Unreadable", "*.*", 0, [](const DirectoryEntry&) {}); },
                                5, "File access denied");
    });
    EXPECT_EQ(outcome, ChildOutcome::Passed);
}

TEST_F(AccessDenied, CreatingFileInReadOnlyFolder) {
    const ChildOutcome outcome = run([](PosixFileSystem& f) {
        try {
            f.createFile("M:\\ReadOnly\\Album.m3u");
        } catch (const EFCreateError& error) {
            return error.message() == "Cannot create file M:\\ReadOnly\\Album.m3u" ? ChildOutcome::Passed
                                                                                   : ChildOutcome::WrongMessage;
        } catch (...) {
            return ChildOutcome::WrongException;
        }
        return ChildOutcome::NoError;
    });
    EXPECT_EQ(outcome, ChildOutcome::Passed);
    EXPECT_FALSE(tree.exists("ReadOnly/Album.m3u"));
}

}  // namespace
}  // namespace dorvane::platform
