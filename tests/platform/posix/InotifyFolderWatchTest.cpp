// SPDX-License-Identifier: MIT
// Watching folders through inotify: real notices on a real tree, another user's links, and
// what the system can refuse or lose, made to happen through the system-call table.
#include "platform/Errors.h"
#include "platform/posix/InotifyFolderWatch.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"
#include "tests/support/posix/SecondUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempTree;

// Sorts the names so the comparisons below hold whatever order the watch returns its subfolders
// in.
std::vector<std::string> namesOf(const std::vector<WatchedSubfolder>& subfolders) {
    std::vector<std::string> names;
    for (const auto& sub : subfolders) names.push_back(sub.name);
    std::sort(names.begin(), names.end());
    return names;
}

// A filter that takes every name, so only the watch's own rules decide which subfolders are
// watched.
bool everyName(std::string_view) { return true; }

// The notices that come within a short while, all of them.
std::vector<FolderChange> changesWithin(FolderWatch& watch, std::chrono::milliseconds time = 500ms) {
    // The first wait gets the full time and later waits get 50ms each, until one returns no
    // changes. Notices that come after the first batch are still gathered. A batch that holds only
    // ended watches or an overflow also stops the loop.
    std::vector<FolderChange> all;
    for (FolderChanges got = watch.wait(time); !got.changes.empty(); got = watch.wait(50ms))
        all.insert(all.end(), got.changes.begin(), got.changes.end());
    return all;
}

// True when any change matches all three of folder, name and kind; the order of changes and any
// extra changes do not matter.
bool has(const std::vector<FolderChange>& changes, WatchId folder, const std::string& name, FolderChangeKind kind) {
    return std::any_of(changes.begin(), changes.end(), [&](const FolderChange& change) {
        return change.folder == folder && change.name == name && change.kind == kind;
    });
}

// Watches Music, then its artist folders, then the albums under A. Each level must be asked for by
// the caller; watching the root does not watch what lies below it.
TEST(InotifyFolderWatch, TellsOfEntriesMadeRemovedRenamedAndWritten) {
    TempTree tree;
    tree.file("Music/A/X/1.mp3");
    tree.folder("Music/A/.hidden");
    InotifyFolderWatch watch;
    const WatchId root = watch.watchRoot(tree.path("Music").string());
    const auto artists = watch.watchSubfolders(root, everyName);
    ASSERT_EQ(namesOf(artists), std::vector<std::string>{"A"});
    // The filter drops names that start with a dot, so .hidden under A gets no watch and only X is
    // returned.
    const auto albums = watch.watchSubfolders(artists[0].id, [](std::string_view name) { return name[0] != '.'; });
    ASSERT_EQ(namesOf(albums), std::vector<std::string>{"X"}) << "what the caller does not want is not watched";
    const WatchId album = albums[0].id;

    // Each step is expected to give these notices: the new 2.mp3 gives Appeared and Written; the
    // rename gives Gone for 1.mp3 and Appeared for one.mp3; folder Y is told on the artist's
    // watch, not the album's; removing 2.mp3 gives Gone.
    tree.file("Music/A/X/2.mp3", "bytes");
    fs::rename(tree.path("Music/A/X/1.mp3"), tree.path("Music/A/X/one.mp3"));
    fs::create_directory(tree.path("Music/A/Y"));
    fs::remove(tree.path("Music/A/X/2.mp3"));
    const std::vector<FolderChange> changes = changesWithin(watch);
    EXPECT_TRUE(has(changes, album, "2.mp3", FolderChangeKind::Appeared));
    EXPECT_TRUE(has(changes, album, "2.mp3", FolderChangeKind::Written));
    EXPECT_TRUE(has(changes, album, "1.mp3", FolderChangeKind::Gone));
    EXPECT_TRUE(has(changes, album, "one.mp3", FolderChangeKind::Appeared));
    EXPECT_TRUE(has(changes, artists[0].id, "Y", FolderChangeKind::Appeared));
    EXPECT_TRUE(has(changes, album, "2.mp3", FolderChangeKind::Gone));
    EXPECT_TRUE(watch.noticesAllChanges(root)) << "a temporary folder is on a local disk";

    // A watch removed tells nothing more; a folder removed ends its own.
    watch.unwatch(album);
    // After unwatch, a new file in X must bring no Appeared on the album's id. The window is
    // shorter because nothing is expected.
    tree.file("Music/A/X/3.mp3");
    EXPECT_FALSE(has(changesWithin(watch, 200ms), album, "3.mp3", FolderChangeKind::Appeared));
    // Y is watched first, so that removing it has a watch of its own to end.
    const auto y = watch.watchSubfolder(artists[0].id, "Y");
    ASSERT_TRUE(y);
    fs::remove(tree.path("Music/A/Y"));
    // The end of Y's watch may come in a later batch than the Gone notice for Y in A. The loop
    // keeps reading while a wait returns either changes or ended watches, and gathers every ended
    // id.
    FolderChanges ended = watch.wait(500ms);
    for (FolderChanges more = watch.wait(50ms); !more.changes.empty() || !more.ended.empty(); more = watch.wait(50ms))
        ended.ended.insert(ended.ended.end(), more.ended.begin(), more.ended.end());
    EXPECT_NE(std::find(ended.ended.begin(), ended.ended.end(), *y), ended.ended.end());
    // Nothing was lost from the notice queue during the steps above.
    EXPECT_FALSE(watch.wait(0ms).overflowed);
}

// A round's saves look at every playlist and write only those that changed: one that holds
// its bytes already sends nothing, one a user rewrote in place is told.
TEST(InotifyFolderWatch, APlaylistSavedUnchangedIsSilentOneRewrittenInPlaceIsTold) {
    TempTree tree;
    // The playlist starts as one line ending in CR LF, the same bytes the save below writes.
    tree.file("Music/A/A.m3u", "1.mp3\r\n");
    dorvane::testing::WorkingFolderGuard workingFolder;
    InotifyFolderWatch watch;
    const WatchId root = watch.watchRoot(tree.path("Music").string());
    const auto artists = watch.watchSubfolders(root, everyName);
    ASSERT_EQ(artists.size(), 1u);
    // Drive M is the tree root, so M:\Music\A\A.m3u is the file made above.
    PosixFileSystem files({dorvane::testing::driveAt('M', tree.root())}, tree.root().string());
    // The save gives the bytes the file already holds. The expectation below is that no notice
    // comes within 200ms.
    files.saveFile("M:\\Music\\A\\A.m3u", "1.mp3\r\n");
    EXPECT_TRUE(changesWithin(watch, 200ms).empty());
    {
        // Opening with in|out does not truncate, so writing "2" overwrites the first byte in place
        // and leaves "2.mp3\r\n" under the same name. The expected notice is therefore Written,
        // not Appeared.
        std::ofstream rewritten(tree.path("Music/A/A.m3u"), std::ios::binary | std::ios::in | std::ios::out);
        rewritten << "2";
    }
    EXPECT_TRUE(has(changesWithin(watch), artists[0].id, "A.m3u", FolderChangeKind::Written));
}

TEST(InotifyFolderWatch, AnotherUsersLinkIsNotWatchedOursIs) {
    testing::SecondUser other;
    // Giving a link to another user's id with lchown needs root.
    if (!other.exists()) GTEST_SKIP() << "needs root to make a second user";
    TempTree tree;
    tree.folder("Music/A");
    tree.folder("Elsewhere/Album");
    const std::string planted = tree.path("Music/planted").string();
    const std::string target = tree.path("Elsewhere").string();
    // The runner makes the link, then lchown gives the link itself, not its target, to the other
    // user.
    ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
    ASSERT_EQ(::lchown(planted.c_str(), other.uid(), other.gid()), 0);
    // This link stays the runner's, inside Music, which is also the runner's.
    fs::create_directory_symlink(tree.path("Elsewhere"), tree.path("Music/ours"));
    InotifyFolderWatch watch;
    const WatchId root = watch.watchRoot(tree.path("Music").string());
    const auto subfolders = watch.watchSubfolders(root, everyName);
    // The planted link is missing from the list while the runner's own link is present, although
    // both lead to the same folder.
    EXPECT_EQ(namesOf(subfolders), (std::vector<std::string>{"A", "ours"}));
    // Asking for the planted link by name is refused as well.
    EXPECT_FALSE(watch.watchSubfolder(root, "planted"));
    // Below our own link, the folder it leads to is opened and watched.
    const auto ours = std::find_if(subfolders.begin(), subfolders.end(), [](const auto& sub) { return sub.name == "ours"; });
    ASSERT_NE(ours, subfolders.end());
    // Watching below our link lists Album, which lives in Elsewhere.
    EXPECT_EQ(namesOf(watch.watchSubfolders(ours->id, everyName)), std::vector<std::string>{"Album"});
}

// Links the old owner-only check would have watched; the walk enters none of them, and the
// watch must agree with it on every one (else a round walks where no notice comes, or the
// reverse). Each link is Music/Holder/Link, the folder it leads to Elsewhere/Album.
struct WatchedLinkRow {
    // The label SCOPED_TRACE shows when a row fails.
    const char* shows;
    bool linkIsHers;
    bool holderIsHers;
    bool secondName;       // the link also has a name in Elsewhere
    bool throughHerLink;   // it leads to Elsewhere through her link beside it
    // The expected answer, which the watch by listing, the watch by name and the walk must each
    // give.
    bool followed;
};

TEST(InotifyFolderWatch, FollowsALinkExactlyWhereTheWalkEntersIt) {
    testing::SecondUser other;
    if (!other.exists()) GTEST_SKIP() << "needs root to make a second user";
    // Only the first row is followed. Each other row changes one condition from it.
    const std::vector<WatchedLinkRow> rows = {
        {"root's link in root's folder", false, false, false, false, true},
        {"her link", true, false, false, false, false},
        {"root's link in her folder", false, true, false, false, false},
        {"root's link with a second name", false, false, true, false, false},
        {"root's link through her link", false, false, false, true, false},
    };
    for (const WatchedLinkRow& row : rows) {
        SCOPED_TRACE(row.shows);
        TempTree tree;
        dorvane::testing::WorkingFolderGuard workingFolder;
        fs::permissions(tree.root(), fs::perms(0755));
        tree.folder("Music/Holder");
        tree.folder("Elsewhere/Album");
        const fs::path link = tree.path("Music/Holder/Link");
        fs::path target = tree.path("Elsewhere/Album");
        // The link Her way is the other user's and leads to Elsewhere. Link then points at Her
        // way/Album, so following Link passes through her link.
        if (row.throughHerLink) {
            const fs::path hers = tree.path("Her way");
            fs::create_directory_symlink(tree.path("Elsewhere"), hers);
            ASSERT_EQ(::lchown(hers.c_str(), other.uid(), other.gid()), 0);
            target = hers / "Album";
        }
        fs::create_directory_symlink(target, link);
        if (row.linkIsHers) {
            ASSERT_EQ(::lchown(link.c_str(), other.uid(), other.gid()), 0);
        }
        if (row.holderIsHers) {
            // chown, not lchown, gives the folder that holds Link to the other user.
            ASSERT_EQ(::chown(tree.path("Music/Holder").c_str(), other.uid(), other.gid()), 0);
        }
        if (row.secondName) {
            // linkat with flags 0 does not follow the symbolic link. It makes Elsewhere/name a
            // second hard name for the link itself, so its name count becomes 2.
            ASSERT_EQ(::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, tree.path("Elsewhere/name").c_str(), 0), 0);
        }

        InotifyFolderWatch watch;
        const WatchId root = watch.watchRoot(tree.path("Music").string());
        const auto holders = watch.watchSubfolders(root, everyName);
        ASSERT_EQ(namesOf(holders), std::vector<std::string>{"Holder"});
        // Link is the only entry under Holder, so any subfolder returned here means it was
        // followed.
        const bool watched = !watch.watchSubfolders(holders[0].id, everyName).empty();
        EXPECT_EQ(watched, row.followed);
        EXPECT_EQ(watch.watchSubfolder(holders[0].id, "Link").has_value(), row.followed);
        PosixFileSystem files({dorvane::testing::driveAt('M', tree.root())}, tree.root().string());
        EXPECT_EQ(files.tryEnterFolder("M:\\Music\\Holder\\Link"), row.followed) << "the walk disagrees";
        // A link turned down by the rule must not be counted as a watch the system refused.
        EXPECT_EQ(watch.refusedWatches(), 0u) << "a link not followed is no watch the system refused";
    }
}

// What the fault seam makes the system answer.
int refuseAfter = 1000;
// Counts add-watch calls, whether granted or refused.
int addsSoFar = 0;
// One-shot: the next poll reports ready and the next read returns a made-up overflow event instead
// of real data.
bool overflowNext = false;
// Zero keeps the real file system type; any other value replaces the type that fstatfs reports.
long fileSystemType = 0;

SystemCalls faultyCalls() {
    SystemCalls calls = SystemCalls::real();
    calls.inotifyAddWatch = [](int fd, const char* path, uint32_t mask) {
        // The count is taken before the increment. With refuseAfter 2, calls 0 and 1 (the root and
        // one subfolder) pass, and every later call fails with ENOSPC.
        if (addsSoFar++ >= refuseAfter) {
            errno = ENOSPC;
            return -1;
        }
        return ::inotify_add_watch(fd, path, mask);
    };
    calls.read = [](int fd, void* bytes, size_t count) -> ssize_t {
        if (!overflowNext) return ::read(fd, bytes, count);
        overflowNext = false;
        // The event has wd -1, IN_Q_OVERFLOW and no name, so the buffer holds exactly one event
        // header.
        inotify_event event{};
        event.wd = -1;
        event.mask = IN_Q_OVERFLOW;
        std::memcpy(bytes, &event, sizeof event);
        return static_cast<ssize_t>(sizeof event);
    };
    // While an overflow is armed, poll says ready at once, so even wait(0ms) goes on to read.
    calls.poll = [](pollfd* fds, nfds_t count, int timeout) { return overflowNext ? 1 : ::poll(fds, count, timeout); };
    calls.fstatfs = [](int fd, struct statfs* status) {
        const int result = ::fstatfs(fd, status);
        // Only the type is replaced after the real call; the rest of the status stays as the
        // system gave it.
        if (fileSystemType != 0) status->f_type = fileSystemType;
        return result;
    };
    return calls;
}

struct FaultRow {
    const char* shows;
    int refuseAfter;
    bool overflow;
    long fileSystemType;
    // Expected number of subfolders refused, which is also what refusedWatches must report.
    std::size_t refused;
    bool overflowed;
    bool noticesAll;
};

TEST(InotifyFolderWatch, WhatTheSystemRefusesOrLosesIsTold) {
    // In the second row the root and one of A, B and C are granted and two are refused, so 3 - 2 =
    // 1 subfolder is returned. The mount rows differ only in the type reported, and only the local
    // types expect noticesAllChanges.
    const std::vector<FaultRow> rows = {
        {"every watch granted", 1000, false, 0, 0, false, true},
        {"the limit reached after the root and one subfolder", 2, false, 0, 2, false, true},
        {"the queue overflowed", 1000, true, 0, 0, true, true},
        {"a FUSE mount", 1000, false, 0x65735546, 0, false, false},
        {"an NFS mount", 1000, false, NFS_SUPER_MAGIC, 0, false, false},
        {"a CIFS share", 1000, false, static_cast<long>(0xFF534D42), 0, false, false},
        {"ext4", 1000, false, EXT4_SUPER_MAGIC, 0, false, true},
    };
    for (const FaultRow& row : rows) {
        SCOPED_TRACE(row.shows);
        TempTree tree;
        for (const char* folder : {"Music/A", "Music/B", "Music/C"}) tree.folder(folder);
        // The globals live across rows, so each row sets all four before watchRoot makes the first
        // add-watch call.
        refuseAfter = row.refuseAfter;
        addsSoFar = 0;
        overflowNext = false;
        fileSystemType = row.fileSystemType;
        InotifyFolderWatch watch(faultyCalls());
        const WatchId root = watch.watchRoot(tree.path("Music").string());
        EXPECT_EQ(watch.watchSubfolders(root, everyName).size(), 3 - row.refused);
        EXPECT_EQ(watch.refusedWatches(), row.refused);
        // The overflow is armed only after watching, so the wait below is the one that sees it.
        overflowNext = row.overflow;
        EXPECT_EQ(watch.wait(0ms).overflowed, row.overflowed);
        EXPECT_EQ(watch.noticesAllChanges(root), row.noticesAll);
        // Only the setting's name and the "(now " part of the text are checked, not its value.
        EXPECT_NE(watch.watchLimitSetting().find("fs.inotify.max_user_watches (now "), std::string::npos);
        EXPECT_NE(watch.noticeQueueSetting().find("fs.inotify.max_queued_events (now "), std::string::npos);
    }
    // Puts back the real file system type for whatever runs after this test.
    fileSystemType = 0;
}

TEST(InotifyFolderWatch, AFolderThatCannotBeOpenedIsAnError) {
    TempTree tree;
    InotifyFolderWatch watch;
    // Watching a folder that does not exist throws EInOutError.
    EXPECT_THROW(watch.watchRoot(tree.path("missing").string()), EInOutError);
}

}  // namespace
}  // namespace dorvane::platform
