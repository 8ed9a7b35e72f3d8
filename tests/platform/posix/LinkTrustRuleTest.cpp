// The rule for links every walk keeps, on its own: who made the link, how many names it has,
// and whose folder holds it.
#include "platform/posix/HeldFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace dorvane::platform {
namespace {

// Only the relations between these ids and 0, root, matter to the rule.
constexpr uid_t Runner = 1000;
constexpr uid_t Other = 1001;

struct LinkTrustCase {
    std::string name;
    // File type bits. S_IFLNK makes a link, and any other type is never followed.
    mode_t kind;
    uid_t linkOwner;
    // The link's name count, stored as st_nlink.
    nlink_t names;
    uid_t folderOwner;
    bool followed;
};

class LinkTrustRule : public ::testing::TestWithParam<LinkTrustCase> {};

// The rule is fed hand-built stat records and no file is touched. The holder is always a directory
// with mode 0755, and only its owner varies.
TEST_P(LinkTrustRule, FollowsOnlyTrustedLinks) {
    const LinkTrustCase& row = GetParam();
    struct stat link {};
    link.st_mode = row.kind | 0777;
    link.st_uid = row.linkOwner;
    link.st_nlink = row.names;
    struct stat holder {};
    holder.st_mode = S_IFDIR | 0755;
    holder.st_uid = row.folderOwner;
    EXPECT_EQ(mayFollowLink(link, holder, Runner), row.followed);
}

// In these rows a link is followed only when it is a symbolic link with one name, owned by the
// runner or root, and held in a folder owned by root or by the link's own owner.
INSTANTIATE_TEST_SUITE_P(
    Rows, LinkTrustRule,
    ::testing::Values(LinkTrustCase{"RunnersLinkInOwnFolder", S_IFLNK, Runner, 1, Runner, true},
                      LinkTrustCase{"RunnersLinkInRootsFolder", S_IFLNK, Runner, 1, 0, true},
                      LinkTrustCase{"RootsLinkInRootsFolder", S_IFLNK, 0, 1, 0, true},
                      LinkTrustCase{"OtherUsersLink", S_IFLNK, Other, 1, Other, false},
                      LinkTrustCase{"RunnersLinkInOtherUsersFolder", S_IFLNK, Runner, 1, Other, false},
                      LinkTrustCase{"RootsLinkInOtherUsersFolder", S_IFLNK, 0, 1, Other, false},
                      LinkTrustCase{"RootsLinkInRunnersFolder", S_IFLNK, 0, 1, Runner, false},
                      LinkTrustCase{"RunnersLinkWithSecondName", S_IFLNK, Runner, 2, Runner, false},
                      LinkTrustCase{"RootsLinkWithSecondName", S_IFLNK, 0, 2, 0, false},
                      LinkTrustCase{"NoLinkAtAll", S_IFDIR, Runner, 1, Runner, false}),
    [](const ::testing::TestParamInfo<LinkTrustCase>& row) { return row.param.name; });

}  // namespace
}  // namespace dorvane::platform
