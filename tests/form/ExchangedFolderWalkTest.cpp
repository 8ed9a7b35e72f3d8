/*
 * Runs List All as root again and again over a tree in which a second user keeps exchanging her
 * album folder with a symbolic link to a folder of root's. She does this from a child process
 * under her own ids. The test passes when root's folder and the tree's top level hold afterwards
 * exactly what they held before, so nothing was written through the link. It needs root, because
 * the second user is made and the album folders are handed to her with chown.
 */
#include "tests/support/FormUnderTest.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"
#include "tests/support/posix/SecondUser.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace dorvane::playlist {
namespace {

namespace fs = std::filesystem;
using testing::FormUnderTest;
using testing::SecondUser;
using testing::TempTree;
using Names = std::set<std::string>;

Names namesIn(const fs::path& folder) {
    Names names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Root's List All runs over a tree a group member may write, while she swaps her album folder
// with a link to a folder of root's, over and over, as fast as the system lets her.
TEST(ExchangedFolder, RootsWalkWritesNothingOutsideTheTreeWhileAFolderIsSwappedForALink) {
    SecondUser other;
    if (!other.exists()) GTEST_SKIP() << "needs root to make a second user";
    TempTree tree;
    tree.file("Music/Artist/Album/her song.mp3", "x");
    tree.file("Music/Artist/Album/Sub/deeper.mp3", "x");
    tree.file("RootsOwn/keep.txt", "root's\n");
    // The top stays closed to the second user while Artist is open to all, so she can rename
    // entries inside Artist but can add nothing beside Music and RootsOwn.
    fs::permissions(tree.root(), fs::perms(0755));
    fs::permissions(tree.path("Music/Artist"), fs::perms(0777));
    for (const char* relative : {"Music/Artist/Album", "Music/Artist/Album/Sub"})
        ASSERT_EQ(::chown(tree.path(relative).c_str(), other.uid(), other.gid()), 0);

    const std::string artist = tree.path("Music/Artist").string();
    const std::string rootsOwn = tree.path("RootsOwn").string();
    const pid_t swapper = other.start([&] {
        if (::symlink(rootsOwn.c_str(), (artist + "/swap").c_str()) != 0) return 1;
        const int folder = ::open(artist.c_str(), O_PATH | O_DIRECTORY);
        // RENAME_EXCHANGE swaps Album and the link in one step, so the name Album is always either
        // her folder or the link and is never missing.
        for (;;) ::renameat2(folder, "Album", folder, "swap", RENAME_EXCHANGE);
    });
    ASSERT_GT(swapper, 0);

    std::unique_ptr<platform::FileSystem> files = testing::fileSystemOnTree(tree, "Music");
    FormUnderTest window(*files);
    window.openFolder("M:\\Music");
    window.setGenerateFiles(true);
    int walks = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        window.openFolder("M:\\Music");
        window.form.lstallClick();
        ++walks;
    }
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);

    EXPECT_EQ(namesIn(tree.path("RootsOwn")), Names{"keep.txt"}) << "after " << walks << " walks";
    EXPECT_EQ(namesIn(tree.root()), (Names{"Music", "RootsOwn"}));
    // At least ten walks are required so the swap has many chances to fall inside a walk.
    EXPECT_GT(walks, 10);
}

}  // namespace
}  // namespace dorvane::playlist
