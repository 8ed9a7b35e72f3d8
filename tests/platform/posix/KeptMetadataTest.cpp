#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::driveAt;
using dorvane::testing::TempTree;

// What a shell command prints, as Debian's acl and attr tools show a file's metadata.
std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return "(cannot run " + command + ")";
    std::array<char, 512> chunk{};
    while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe)) text.append(chunk.data(), got);
    ::pclose(pipe);
    return text;
}

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

mode_t modeOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return status.st_mode & 07777;
}

class KeptMetadata : public ::testing::Test {
protected:
    void SetUp() override {
        tree.file("Album/Album.m3u", "old\r\n");
        playlist = tree.path("Album/Album.m3u");
        ASSERT_EQ(::chmod(playlist.c_str(), 0640), 0);
        // The group reads only; nobody (standing for carol) may write: the mask is rw-.
        if (!run("setfacl -m u:nobody:rw-,g::r-- " + quoted(playlist)) ||
            !run("setfattr -n user.origin -v tagger " + quoted(playlist)))
            GTEST_SKIP() << "setfacl or setfattr missing, or no ACLs on " << tree.root();
    }

    PosixFileSystem files(SystemCalls calls = SystemCalls::real()) {
        return PosixFileSystem({driveAt('M', tree.root())}, tree.root().string(), calls);
    }

    std::string acl() const { return output("getfacl --omit-header " + quoted(playlist)); }
    std::string attributes() const { return output("getfattr --absolute-names -d " + quoted(playlist)); }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
    fs::path playlist;
};

TEST_F(KeptMetadata, ReplacedPlaylistKeepsItsAccessListAndUserAttributes) {
    const std::string aclBefore = acl();
    const std::string attributesBefore = attributes();
    ASSERT_NE(aclBefore.find("user:nobody:rw-"), std::string::npos) << aclBefore;

    files().saveFile("M:\\Album\\Album.m3u", "new\r\n");

    EXPECT_EQ(tree.read("Album/Album.m3u"), "new\r\n");
    EXPECT_EQ(acl(), aclBefore);
    EXPECT_EQ(attributes(), attributesBefore);
    EXPECT_EQ(modeOf(playlist), mode_t{0660}) << "the group bits of a file with an ACL are its mask";
}

// Where the new file takes no ACL, its group bits are the group's own, not the mask: nobody
// gets more than before, and the named user loses the access only the ACL gave.
TEST_F(KeptMetadata, AccessListThatCannotBeCarriedOverLeavesTheGroupsOwnBits) {
    SystemCalls calls = SystemCalls::real();
    calls.fsetxattr = [](int fd, const char* name, const void* value, size_t size, int flags) {
        if (std::strcmp(name, "system.posix_acl_access") == 0) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return ::fsetxattr(fd, name, value, size, flags);
    };
    files(calls).saveFile("M:\\Album\\Album.m3u", "new\r\n");

    EXPECT_EQ(tree.read("Album/Album.m3u"), "new\r\n");
    EXPECT_EQ(modeOf(playlist), mode_t{0640});
    EXPECT_EQ(acl().find("user:nobody"), std::string::npos) << acl();
    EXPECT_NE(attributes().find("user.origin=\"tagger\""), std::string::npos) << attributes();
}

// The folder's default ACL reaches the file made beside the playlist; the playlist had none
// and gets none.
TEST_F(KeptMetadata, ReplacedPlaylistWithoutAccessListTakesNoneFromTheFoldersDefault) {
    tree.file("Plain/Plain.m3u", "old\r\n");
    const fs::path plain = tree.path("Plain/Plain.m3u");
    ASSERT_EQ(::chmod(plain.c_str(), 0640), 0);
    ASSERT_TRUE(run("setfacl -d -m u:nobody:rw- " + quoted(tree.path("Plain"))));

    files().saveFile("M:\\Plain\\Plain.m3u", "new\r\n");

    EXPECT_EQ(tree.read("Plain/Plain.m3u"), "new\r\n");
    const std::string list = output("getfacl --omit-header " + quoted(plain));
    EXPECT_EQ(list.find("user:nobody"), std::string::npos) << list;
    EXPECT_EQ(modeOf(plain), mode_t{0640});
}

}  // namespace
}  // namespace dorvane::platform
