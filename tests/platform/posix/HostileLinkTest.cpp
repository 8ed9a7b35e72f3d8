// Links another user can put where root's run goes: in the folder given on the command line,
// and a hard link of root's own symbolic link, where the system lets anyone make one.
#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"
#include "tests/support/posix/SecondUser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

// Root's tree: Outside is no part of what the other user may steer a run into; her home
// folder is hers.
class HostileLinks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!other.exists()) GTEST_SKIP() << "needs root to make a second user";
        tree.file("Outside/party.m3u", "root's own lines\r\n");
        tree.folder("home/her/Real/Album");
        fs::permissions(tree.root(), fs::perms(0755));
        for (const char* hers : {"home/her", "home/her/Real", "home/her/Real/Album"})
            ASSERT_EQ(::chown(tree.path(hers).c_str(), other.uid(), other.gid()), 0) << hers;
    }

    // Makes a link as the other user.
    void plant(const std::string& relative, const fs::path& target) {
        const std::string at = tree.path(relative).string();
        ASSERT_EQ(other.run([&] { return ::symlink(target.c_str(), at.c_str()) == 0 ? 0 : 1; }), 0) << relative;
    }

    PosixFileSystem files() { return PosixFileSystem({driveAt('M', tree.root())}, tree.root().string()); }

    void expectOutsideUntouched(Names names = {"party.m3u"}) {
        EXPECT_EQ(hostNamesIn(tree.path("Outside")), names);
        EXPECT_EQ(tree.read("Outside/party.m3u"), "root's own lines\r\n");
    }

    SecondUser other;
    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

struct GivenThroughHerLink {
    const char* label;
    const char* given;   // relative to the tree's root
    const char* target;  // her link home/her/Music points here; "@" for Outside by its whole path
};

TEST_F(HostileLinks, TheFolderGivenIsNotResolvedThroughAnotherUsersLink) {
    tree.folder("Outside/Sub");
    for (const GivenThroughHerLink row : {GivenThroughHerLink{"WholePath", "home/her/Music", "@"},
                                          GivenThroughHerLink{"Relative", "home/her/Music", "../../Outside"},
                                          GivenThroughHerLink{"FolderBelowTheLink", "home/her/Music/Sub", "@"}}) {
        SCOPED_TRACE(row.label);
        fs::remove(tree.path("home/her/Music"));
        plant("home/her/Music", std::string(row.target) == "@" ? tree.path("Outside") : fs::path(row.target));
        PosixFileSystem walk = files();
        try {
            const std::string folder = walk.folderOfHostPath(tree.path(row.given).string());
            ADD_FAILURE() << "resolved to " << folder;
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.hostPath(), tree.path("home/her/Music").string()) << "the error names the refused link";
        }
        expectOutsideUntouched({"Sub", "party.m3u"});
    }
    fs::remove(tree.path("Outside/Sub"));
}

TEST_F(HostileLinks, LinksOfRootAndOfTheFolderGivenItselfStillLeadThere) {
    fs::create_directory_symlink(tree.path("Outside"), tree.path("rootslink"));
    fs::create_directory_symlink("Album", tree.path("home/her/Real/also"));
    PosixFileSystem walk = files();
    EXPECT_EQ(walk.folderOfHostPath(tree.path("rootslink").string()), "M:\\Outside");
    EXPECT_EQ(walk.folderOfHostPath(tree.path("home/her/Real/../Real/Album").string()), "M:\\home\\her\\Real\\Album");
    // Root's link in her folder: she could have made it point anywhere by then.
    EXPECT_THROW(walk.folderOfHostPath(tree.path("home/her/Real/also").string()), EInOutError);
}

// She swaps her Music folder for a link to Outside and back while root runs over it again
// and again; no run may write outside her tree.
TEST_F(HostileLinks, TheFolderGivenSwappedForALinkMeanwhileNeverLeadsOutside) {
    const std::string home = tree.path("home/her").string();
    fs::rename(tree.path("home/her/Real"), tree.path("home/her/Music"));
    plant("home/her/swap", tree.path("Outside"));
    const pid_t swapper = other.start([&] {
        const int folder = ::open(home.c_str(), O_PATH | O_DIRECTORY);
        for (;;) ::renameat2(folder, "Music", folder, "swap", RENAME_EXCHANGE);
        return 0;
    });
    ASSERT_GT(swapper, 0);
    int saved = 0;
    int refused = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        PosixFileSystem walk = files();
        try {
            const std::string folder = walk.folderOfHostPath(tree.path("home/her/Music").string());
            walk.enterFolder(folder);
            walk.saveFile(folder + "\\Music.m3u", std::to_string(saved) + "\r\n");
            ++saved;
        } catch (const EInOutError&) {
            ++refused;
        } catch (const EStreamError&) {
            ++refused;
        }
    }
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    expectOutsideUntouched();
    EXPECT_GT(saved, 0) << "the race never let a run through: it shows nothing";
    EXPECT_GT(refused, 0) << "the race never caught a run at the link: it shows nothing";
}

// fs.protected_hardlinks at 0 for as long as it lives, as some systems have it; skipped where
// it cannot be set.
class HardLinksUnprotected {
public:
    HardLinksUnprotected() {
        std::ifstream("/proc/sys/fs/protected_hardlinks") >> saved_;
        set_ = !saved_.empty() && write("0");
    }
    ~HardLinksUnprotected() {
        if (set_) write(saved_);
    }
    HardLinksUnprotected(const HardLinksUnprotected&) = delete;
    HardLinksUnprotected& operator=(const HardLinksUnprotected&) = delete;
    bool set() const { return set_; }

private:
    static bool write(const std::string& value) {
        std::ofstream out("/proc/sys/fs/protected_hardlinks");
        out << value << '\n';
        out.close();
        return static_cast<bool>(out);
    }
    std::string saved_;
    bool set_ = false;
};

struct HardLinkedLink {
    const char* label;
    const char* folder;   // where she puts the hard link, relative to the tree's root
    bool folderIsHers;    // else root's, and open to everyone
};

class HardLinkOfRootsLink : public HostileLinks, public ::testing::WithParamInterface<HardLinkedLink> {};

TEST_P(HardLinkOfRootsLink, IsNotFollowed) {
    const HardLinkedLink& row = GetParam();
    HardLinksUnprotected unprotected;
    if (!unprotected.set()) GTEST_SKIP() << "cannot set fs.protected_hardlinks here";
    // Root's own link, such as /usr/lib/ssl/private -> /etc/ssl/private.
    tree.folder("lib");
    fs::create_directory_symlink(tree.path("Outside"), tree.path("lib/private"));
    tree.file(std::string(row.folder) + "/01.mp3", "x");
    if (row.folderIsHers)
        ASSERT_EQ(::chown(tree.path(row.folder).c_str(), other.uid(), other.gid()), 0);
    else
        fs::permissions(tree.path(row.folder), fs::perms(01777));
    const std::string from = tree.path("lib/private").string();
    const std::string to = tree.path(std::string(row.folder) + "/private").string();
    ASSERT_EQ(other.run([&] { return ::link(from.c_str(), to.c_str()) == 0 ? 0 : 1; }), 0);

    const std::string drive = "M:\\" + std::string(row.folder);
    PosixFileSystem walk = files();
    Names listed;
    walk.forEachEntry(drive, "*.*", attribute::Directory, [&](const DirectoryEntry& entry) {
        if ((entry.attributes & attribute::Directory) != 0) listed.emplace(entry.name);
    });
    EXPECT_EQ(listed, (Names{".", ".."})) << "no folder of the walk";
    EXPECT_THROW(walk.enterFolder(drive + "\\private"), EInOutError);
    EXPECT_THROW(walk.saveFile(drive + "\\private\\private.m3u", ""), EFCreateError);
    EXPECT_THROW(walk.folderOfHostPath(to), EInOutError);
    expectOutsideUntouched();
}

INSTANTIATE_TEST_SUITE_P(Folders, HardLinkOfRootsLink,
                         ::testing::Values(HardLinkedLink{"InHerOwnFolder", "home/her/Links", true},
                                           HardLinkedLink{"InAFolderOfRootsOpenToAll", "shared", false}),
                         [](const ::testing::TestParamInfo<HardLinkedLink>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace dorvane::platform
