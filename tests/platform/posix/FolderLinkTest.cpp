/*
 * Checks which symbolic links a `PosixFileSystem` walk over drive M follows when another user can
 * write into the tree. A link the second user planted must neither be listed nor entered, and no
 * save may go through it, while links made by the running user are followed. `SecondUser` runs
 * code as that user, and each test skips when it cannot be made. The helpers below turn listings
 * and `enterFolder` failures into sets and error codes so each case is one comparison.
 */
#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"
#include "tests/support/posix/SecondUser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::driveAt;
using dorvane::testing::hostNamesIn;
using dorvane::testing::SecondUser;
using dorvane::testing::TempTree;
using Names = std::set<std::string>;

// Asks the walk for entries with the directory attribute allowed, then keeps only those that
// actually carry it, including "." and "..".
std::set<std::string> folderEntries(PosixFileSystem& files, const std::string& folder) {
    std::set<std::string> names;
    files.forEachEntry(folder, "*.*", attribute::Directory, [&](const DirectoryEntry& entry) {
        if ((entry.attributes & attribute::Directory) != 0) names.emplace(entry.name);
    });
    return names;
}

// Keeps every name the same listing yields, so a refused link would show here even if listed as a
// file.
std::set<std::string> allEntries(PosixFileSystem& files, const std::string& folder) {
    std::set<std::string> names;
    files.forEachEntry(folder, "*.*", attribute::Directory, [&](const DirectoryEntry& entry) { names.emplace(entry.name); });
    return names;
}

// Gives the `EInOutError` code of a refused `enterFolder`, or 0 when the folder was entered.
int enterCode(PosixFileSystem& files, const std::string& folder) {
    try {
        files.enterFolder(folder);
    } catch (const EInOutError& error) {
        return error.errorCode();
    }
    return 0;
}

// A music tree M: that the second user may write into (a group's shared library), beside a
// folder of root's that lies outside it.
class LinksInASharedTree : public ::testing::Test {
protected:
    // The root at 0755 lets the second user reach the tree, and `Music/Artist` at 0777 lets her
    // make links there. Outside lies beside `Music` and so outside drive M.
    void SetUp() override {
        if (!other.exists()) GTEST_SKIP() << "needs root to make a second user";
        tree.file("Music/Artist/Album/01.mp3", "x");
        tree.file("Outside/party.m3u", "someone else's lines\r\n");
        fs::permissions(tree.root(), fs::perms(0755));
        fs::permissions(tree.path("Music/Artist"), fs::perms(0777));
    }

    // Plants a link in the shared tree as the second user.
    void plant(const std::string& relative, const fs::path& target) {
        const std::string at = tree.path(relative).string();
        // Runs `symlink` as the second user so the link is hers; a nonzero result fails at once
        // and names the link.
        ASSERT_EQ(other.run([&] { return ::symlink(target.c_str(), at.c_str()) == 0 ? 0 : 1; }), 0) << relative;
    }

    // Drive M and the working folder are both `Music`, so `Outside` can only be reached through a
    // link.
    PosixFileSystem files() { return PosixFileSystem({driveAt('M', tree.path("Music"))}, tree.path("Music").string()); }

    SecondUser other;
    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

struct PlantedLink {
    const char* name;
    const char* target;  // relative to the tree's root; "" for the link's own parent
};

TEST_F(LinksInASharedTree, AnotherUsersLinkToAFolderIsNoFolderOfTheWalk) {
    for (const PlantedLink& link : {PlantedLink{"party", "Outside"}, PlantedLink{"up", ".."}}) {
        // ".." stays relative, so "up" points at Music itself and `up\Artist` would lead back into
        // Artist.
        plant(std::string("Music/Artist/") + link.name,
              std::string(link.target) == ".." ? fs::path("..") : tree.path(link.target));
    }
    PosixFileSystem walk = files();
    // Only "Album" survives from Artist; "party" and "up" are hidden from both listings.
    EXPECT_EQ(folderEntries(walk, "M:\\Artist"), (Names{".", "..", "Album"}));
    EXPECT_EQ(allEntries(walk, "M:\\Artist"), (Names{".", "..", "Album"})) << "not listed as anything else either";
    for (const char* refused : {"M:\\Artist\\party", "M:\\Artist\\up", "M:\\Artist\\up\\Artist"}) {
        EXPECT_NE(enterCode(walk, refused), 0) << refused;
        // A refused entry leaves the current folder at the drive root.
        EXPECT_EQ(walk.currentFolder(), "M:\\") << refused;
    }
    // The link to another folder counts as no folder, but a path going on through the looping link
    // is not found.
    EXPECT_EQ(enterCode(walk, "M:\\Artist\\party"), error_code::DirectoryExpected);
    EXPECT_EQ(enterCode(walk, "M:\\Artist\\up\\Artist"), error_code::PathNotFound);
    EXPECT_THROW(walk.saveFile("M:\\Artist\\party\\party.m3u", "01.mp3\r\n"), EFCreateError);
    EXPECT_THROW(walk.saveFile("M:\\Artist\\up\\Music.m3u", "01.mp3\r\n"), EFCreateError);
    EXPECT_EQ(tree.read("Outside/party.m3u"), "someone else's lines\r\n");
    EXPECT_EQ(hostNamesIn(tree.path("Outside")), Names{"party.m3u"});
    // Neither the target playlist nor either folder gains a file.
    EXPECT_EQ(hostNamesIn(tree.root()), (Names{"Music", "Outside"}));
}

TEST_F(LinksInASharedTree, LinksOfTheRunningUserAreFollowedAsBefore) {
    // The absolute link leads out of the drive, and "also" is a relative link to a sibling; both
    // belong to the running user.
    fs::create_directory_symlink(tree.path("Outside"), tree.path("Music/Artist/mine"));
    fs::create_directory_symlink("Album", tree.path("Music/Artist/also"));
    PosixFileSystem walk = files();
    EXPECT_EQ(folderEntries(walk, "M:\\Artist"), (Names{".", "..", "Album", "also", "mine"}));
    walk.enterFolder("M:\\Artist\\mine");
    walk.saveFile("M:\\Artist\\mine\\mine.m3u", "party.m3u\r\n");
    // The save through the running user's own link lands in Outside.
    EXPECT_EQ(tree.read("Outside/mine.m3u"), "party.m3u\r\n");
    walk.enterFolder("M:\\Artist\\also");
    EXPECT_EQ(allEntries(walk, "M:\\Artist\\also"), (Names{".", "..", "01.mp3"}));
}

// Root's own link whose target goes through a link the other user planted: the planted one
// is refused wherever it stands in the path.
TEST_F(LinksInASharedTree, AnotherUsersLinkInsideTheTargetOfARootLinkIsRefused) {
    plant("Music/Artist/party", tree.path("Outside"));
    fs::create_directory_symlink("party", tree.path("Music/Artist/mine"));
    PosixFileSystem walk = files();
    // "mine" belongs to the running user, but it resolves through her "party", so it is refused
    // like her link itself.
    EXPECT_EQ(enterCode(walk, "M:\\Artist\\mine"), error_code::DirectoryExpected);
}

TEST_F(LinksInASharedTree, TheOtherUsersWalkOverHerOwnTreeFollowsHerLinks) {
    tree.folder("Hers/Album");
    ASSERT_EQ(::chown(tree.path("Hers").c_str(), other.uid(), other.gid()), 0);
    ASSERT_EQ(::chown(tree.path("Hers/Album").c_str(), other.uid(), other.gid()), 0);
    plant("Hers/link", tree.path("Hers/Album"));
    const std::string hers = tree.path("Hers").string();
    const int outcome = other.run([&] {
        PosixFileSystem walk({driveAt('H', hers)}, hers);
        // The drive root lists no "." or "..", unlike `M:\Artist` above; her link shows as a
        // folder because she owns both it and the folder it is in.
        if (folderEntries(walk, "H:\\") != Names{"Album", "link"}) return 1;
        walk.enterFolder("H:\\link");
        walk.saveFile("H:\\link\\link.m3u", "\r\n");
        return 0;
    });
    EXPECT_EQ(outcome, 0);
    // The playlist saved through her link is in the real Album folder.
    EXPECT_TRUE(tree.exists("Hers/Album/link.m3u"));
}

}  // namespace
}  // namespace dorvane::platform
