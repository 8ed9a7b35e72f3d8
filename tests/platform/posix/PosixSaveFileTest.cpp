/*
 * Tests PosixFileSystem::saveFile against the host. An unchanged playlist must only be read, while
 * a new or changed one is written under a hidden ".dorvane-save-" name beside it and moved to its
 * own name only when complete, keeping its permission bits and owner. Further cases cover refusing
 * links and special files, locks held by other programs, full disks, single failing system calls,
 * and races where another program changes the folder mid-save. The replacement calls are lambdas
 * that capture nothing, so the state they share lives in file-scope globals that the test using
 * them resets first. Tests that change process-wide limits or mounts run the save in a child and
 * judge it by the child's exit status.
 */
#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"
#include "tests/support/posix/OtherProgramRecordLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::describe;
using dorvane::testing::driveAt;
using dorvane::testing::exitStatusInChild;
using dorvane::testing::expectLeftAsItWas;
using dorvane::testing::hostNamesIn;
using dorvane::testing::OtherProgramRecordLock;
using dorvane::testing::saveIsRefused;
using dorvane::testing::SaveRefusal;
using dorvane::testing::TempTree;
using Names = std::set<std::string>;

// What the save asked of the system, for the cases that count its calls.
struct CallLog {
    // Host paths of every open made without O_PATH or O_DIRECTORY, so folders are left out.
    std::vector<std::string> opened;
    // Every open whose access mode is not read-only, folders included.
    std::vector<std::string> openedForWriting;
    // flock calls and F_SETLK record locks both count here.
    int locks = 0;
    int reads = 0;
    int writes = 0;
    int renames = 0;
    int removals = 0;
};
// Reset by each loggingCalls call, so it also records any call made between building the calls and
// the save, such as an enterFolder.
CallLog callLog;

// The host path a name relative to a folder's descriptor stands for.
std::string hostPathAt(int folderFd, const char* name) {
    // AT_FDCWD and absolute names need no folder; otherwise the folder is read from the
    // descriptor's /proc/self/fd link, which is Linux-specific.
    if (folderFd == AT_FDCWD || name[0] == '/') return name;
    std::error_code error;
    // On failure the error is ignored and folder stays empty, so the result is the bare name.
    const fs::path folder = fs::read_symlink("/proc/self/fd/" + std::to_string(folderFd), error);
    return (folder / name).string();
}

SystemCalls loggingCalls() {
    callLog = CallLog{};
    SystemCalls calls = SystemCalls::real();
    // Files only: folders are opened by the walk, not by the save.
    calls.openat = [](int folderFd, const char* name, int flags, mode_t mode) {
        if ((flags & (O_PATH | O_DIRECTORY)) == 0) callLog.opened.push_back(hostPathAt(folderFd, name));
        if ((flags & O_ACCMODE) != O_RDONLY) callLog.openedForWriting.push_back(hostPathAt(folderFd, name));
        return ::openat(folderFd, name, flags, mode);
    };
    calls.flock = [](int fd, int operation) {
        ++callLog.locks;
        return ::flock(fd, operation);
    };
    // F_SETLK does not wait, so a lock held elsewhere fails at once instead of blocking the test.
    calls.setRecordLock = [](int fd, struct flock* lock) {
        ++callLog.locks;
        return ::fcntl(fd, F_SETLK, lock);
    };
    calls.pread = [](int fd, void* bytes, size_t count, off_t offset) {
        ++callLog.reads;
        return ::pread(fd, bytes, count, offset);
    };
    calls.pwrite = [](int fd, const void* bytes, size_t count, off_t offset) {
        ++callLog.writes;
        return ::pwrite(fd, bytes, count, offset);
    };
    calls.renameat = [](int fromFd, const char* from, int toFd, const char* to) {
        ++callLog.renames;
        return ::renameat(fromFd, from, toFd, to);
    };
    calls.renameat2 = [](int fromFd, const char* from, int toFd, const char* to, unsigned flags) {
        ++callLog.renames;
        return ::renameat2(fromFd, from, toFd, to, flags);
    };
    calls.unlinkat = [](int folderFd, const char* name, int flags) {
        ++callLog.removals;
        return ::unlinkat(folderFd, name, flags);
    };
    return calls;
}

// A failed stat is reported through the EXPECT, and the zeroed struct is returned.
struct stat statusOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status;
}

class PosixSaving : public ::testing::Test {
protected:
    PosixSaving() { tree.folder("Album"); }

    PosixFileSystem fileSystem(SystemCalls calls = SystemCalls::real()) {
        std::vector<DriveMapping> drives = dorvane::testing::musicAndUnpluggedDriveTable(tree);
        // D is mapped to /dev so the character-device refusal case can name /dev/null as D:\null.
        drives.push_back(driveAt('D', "/dev"));
        return PosixFileSystem(drives, tree.root().string(), calls);
    }

    std::string playlistHostPath() const { return tree.path("Album/Album.m3u").string(); }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(PosixSaving, UnchangedPlaylistIsOnlyReadAndKeepsItsInodeAndTime) {
    tree.file("Album/Album.m3u", "a.mp3\r\nb.mp3\r\n");
    // Setting both times far in the past lets the check after the save tell whether anything
    // touched the file.
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, playlistHostPath().c_str(), longAgo, 0), 0);
    const struct stat before = statusOf(playlistHostPath());

    PosixFileSystem files = fileSystem(loggingCalls());
    files.saveFile("M:\\Album\\Album.m3u", "a.mp3\r\nb.mp3\r\n");

    const struct stat after = statusOf(playlistHostPath());
    // Same inode, modification time and change time mean the file was neither replaced, written
    // nor given new attributes.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(callLog.opened, std::vector<std::string>{playlistHostPath()});
    EXPECT_EQ(callLog.reads, 1);
    EXPECT_EQ(callLog.writes + callLog.renames + callLog.removals, 0);
}

// What a watch on a folder hears of its files being written, made, moved or removed.
class WrittenNotices {
public:
    // Non-blocking, so heard() stops when the queue is empty instead of waiting for an event.
    explicit WrittenNotices(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        // IN_ATTRIB is included so that a change of times or permissions is heard as well as any
        // write.
        constexpr uint32_t Written = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
        EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), Written), 0);
    }
    ~WrittenNotices() { ::close(fd_); }
    WrittenNotices(const WrittenNotices&) = delete;
    WrittenNotices& operator=(const WrittenNotices&) = delete;

    // The names heard of since the watch began, each with the mask of what happened to it.
    std::vector<std::string> heard() const {
        std::vector<std::string> names;
        alignas(struct inotify_event) char buffer[4096];
        // Reads until read returns -1 with EAGAIN or 0, that is until every queued event has been
        // taken.
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
                // An event with no name is about the watched folder itself and is shown as ".".
                names.push_back((event->len > 0 ? std::string(event->name) : std::string(".")) + " mask " +
                                std::to_string(event->mask));
                // Events vary in length: each is the fixed header followed by len bytes of name,
                // padding included.
                at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int fd_;
};

struct UnchangedCase {
    const char* label;
    std::string text;
    bool lockedByAnotherProgram;  // flock, taken through an open of its own
};

void PrintTo(const UnchangedCase& row, std::ostream* out) { *out << row.label; }

class UnchangedPlaylist : public PosixSaving, public ::testing::WithParamInterface<UnchangedCase> {};

// A watch that keeps playlists in step would take a write for a change and walk again.
TEST_P(UnchangedPlaylist, IsNeverOpenedForWritingNorLockedNorHeardOfByAWatch) {
    const UnchangedCase& c = GetParam();
    tree.file("Album/Album.m3u", c.text);
    const struct stat before = statusOf(playlistHostPath());
    // A descriptor held by the test itself, opened before the logging calls exist so it is not
    // logged.
    const int held = ::open(playlistHostPath().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    if (c.lockedByAnotherProgram) {
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    }
    PosixFileSystem files = fileSystem(loggingCalls());
    // The watch begins just before the save, so any event it hears came from the save.
    const WrittenNotices notices(tree.path("Album"));

    EXPECT_NO_THROW(files.saveFile("M:\\Album\\Album.m3u", c.text));

    EXPECT_EQ(notices.heard(), std::vector<std::string>{});
    EXPECT_EQ(callLog.openedForWriting, std::vector<std::string>{});
    EXPECT_EQ(callLog.locks, 0);
    EXPECT_EQ(tree.read("Album/Album.m3u"), c.text);
    const struct stat after = statusOf(playlistHostPath());
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Nanoseconds are compared as well, since a change within the same second would leave tv_sec
    // equal.
    EXPECT_TRUE(after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
    ::close(held);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnchangedPlaylist,
    ::testing::Values(UnchangedCase{"TwoTracks", "a.mp3\r\nb.mp3\r\n", false},
                      UnchangedCase{"Empty", "", false},
                      UnchangedCase{"LongerThanOneRead", std::string(70000, 'x') + "\r\n", false},
                      // Nothing is written, so nothing needs shutting out.
                      UnchangedCase{"LockedByAnotherProgram", "a.mp3\r\n", true}),
    [](const ::testing::TestParamInfo<UnchangedCase>& row) { return std::string(row.param.label); });

// The playlist had the new text's length when the save looked at it, and grew before it was read.
bool playlistGrown = false;

// The fake fstatat appends a line the first time the save finds the playlist, so its length no
// longer matches the text, and the expected result is the save's text, not the grown file.
TEST_F(PosixSaving, PlaylistThatGrewAfterItWasLookedAtIsNotTakenForUnchanged) {
    tree.file("Album/Album.m3u", "a.mp3\r\nb.mp3\r\n");
    playlistGrown = false;
    SystemCalls calls = SystemCalls::real();
    calls.fstatat = [](int folderFd, const char* name, struct stat* status, int flags) {
        const int found = ::fstatat(folderFd, name, status, flags);
        if (found == 0 && !playlistGrown && std::string_view(name) == "Album.m3u") {
            playlistGrown = true;
            const int fd = ::openat(folderFd, name, O_WRONLY | O_APPEND | O_CLOEXEC);
            const bool grown = fd >= 0 && ::write(fd, "c.mp3\r\n", 7) == 7;
            if (fd >= 0) ::close(fd);
            // If the append could not be made, the stat is reported failed instead of pretending
            // the file grew.
            if (!grown) return -1;
        }
        return found;
    };
    PosixFileSystem files = fileSystem(calls);
    files.saveFile("M:\\Album\\Album.m3u", "a.mp3\r\nb.mp3\r\n");
    ASSERT_TRUE(playlistGrown);
    EXPECT_EQ(tree.read("Album/Album.m3u"), "a.mp3\r\nb.mp3\r\n");
}

// Made whole under a hidden name and given its own only then, so that no power cut or kill
// can leave a short playlist at the name.
TEST_F(PosixSaving, NewPlaylistIsWrittenUnderAHiddenNameAndThenGivenItsOwn) {
    PosixFileSystem files = fileSystem(loggingCalls());
    files.saveFile("M:\\Album\\Album.m3u", "a.mp3\r\n");
    EXPECT_EQ(tree.read("Album/Album.m3u"), "a.mp3\r\n");
    ASSERT_EQ(callLog.opened.size(), 1U);
    // Exactly one file was opened and it is the hidden name beside the playlist; the playlist's
    // own name was never opened.
    EXPECT_TRUE(callLog.opened[0].starts_with(tree.path("Album/.dorvane-save-").string())) << callLog.opened[0];
    EXPECT_EQ(callLog.writes, 1);
    // renames counts both renameat and renameat2, so this allows whichever one gives the new file
    // its name.
    EXPECT_EQ(callLog.renames, 1);
    EXPECT_EQ(callLog.removals, 0);
    EXPECT_EQ(hostNamesIn(tree.path("Album")), Names{"Album.m3u"});
}

TEST_F(PosixSaving, ChangedPlaylistIsWrittenBesideUnderAHiddenName) {
    tree.file("Album/Album.m3u", "old\r\n");
    PosixFileSystem files = fileSystem(loggingCalls());
    files.saveFile("M:\\Album\\Album.m3u", "new\r\n");
    ASSERT_GE(callLog.opened.size(), 2u);
    // The first file opened is the playlist itself, read to compare it with the new text before
    // anything is written.
    EXPECT_EQ(callLog.opened.front(), playlistHostPath()) << "the old one is looked at first";
    const fs::path written(callLog.opened.back());
    EXPECT_EQ(written.parent_path(), tree.path("Album")) << "written beside the playlist";
    EXPECT_EQ(written.filename().string().front(), '.') << "under a name listings pass over";
    EXPECT_EQ(callLog.renames, 1);
    EXPECT_EQ(tree.read("Album/Album.m3u"), "new\r\n");
}

TEST_F(PosixSaving, ChangedPlaylistTakesTheOldOnesPlaceOnlyWhenComplete) {
    const std::string old(4000, 'o');
    tree.file("Album/Album.m3u", old);
    const ino_t oldInode = statusOf(playlistHostPath()).st_ino;
    // This descriptor keeps the old inode open across the save.
    const int reader = ::open(playlistHostPath().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    PosixFileSystem files = fileSystem(loggingCalls());
    files.saveFile("M:\\Album\\Album.m3u", "new.mp3\r\n");

    // One byte more than the old text is asked for, so a reader that saw more or fewer bytes shows
    // up as a mismatch.
    std::string seen(old.size() + 1, '\0');
    const ssize_t got = ::pread(reader, seen.data(), seen.size(), 0);
    ::close(reader);
    seen.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    EXPECT_EQ(seen, old) << "a program reading the old playlist reads all of it";
    EXPECT_EQ(tree.read("Album/Album.m3u"), "new.mp3\r\n");
    // A new inode at the name while the old descriptor still reads all 4000 old bytes shows the
    // old file was replaced whole, not rewritten in place.
    EXPECT_NE(statusOf(playlistHostPath()).st_ino, oldInode);
    EXPECT_EQ(hostNamesIn(tree.path("Album")), Names{"Album.m3u"});
}

TEST_F(PosixSaving, ReplacedPlaylistKeepsItsPermissionBits) {
    // Each round writes the old text back and sets one mode; bits above 0777 are masked off only
    // beyond 07777.
    for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0666}, mode_t{0700}}) {
        tree.file("Album/Album.m3u", "old\r\n");
        ASSERT_EQ(::chmod(playlistHostPath().c_str(), mode), 0);
        fileSystem().saveFile("M:\\Album\\Album.m3u", "new\r\n");
        EXPECT_EQ(statusOf(playlistHostPath()).st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(tree.read("Album/Album.m3u"), "new\r\n");
    }
}

TEST_F(PosixSaving, PlaylistReplacedByAnAdministratorKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save a file that stays another user's";
    tree.file("Album/Album.m3u", "old\r\n");
    // The file is handed to another user and group id, and the save must leave it owned by them.
    ASSERT_EQ(::chown(playlistHostPath().c_str(), 65534, 65534), 0);
    fileSystem().saveFile("M:\\Album\\Album.m3u", "new\r\n");
    const struct stat after = statusOf(playlistHostPath());
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(tree.read("Album/Album.m3u"), "new\r\n");
}

TEST_F(PosixSaving, NewFileUnderRestrictiveUmaskIsNotTakenForReadOnly) {
    // Under umask 0222 any file the process creates lacks every write bit, yet the save must still
    // go through; the old umask is restored before the check below.
    const mode_t saved = ::umask(0222);
    PosixFileSystem files = fileSystem();
    EXPECT_NO_THROW(files.saveFile("M:\\Album\\new.m3u", "a.mp3\r\n"));
    ::umask(saved);
    EXPECT_EQ(tree.read("Album/new.m3u"), "a.mp3\r\n");
}

class PosixSaveRefused : public PosixSaving, public ::testing::WithParamInterface<SaveRefusal> {};

TEST_P(PosixSaveRefused, ThrowsNamingThePathWithoutOpeningWhatIsThere) {
    const SaveRefusal& c = GetParam();
    // prepare runs before the logging calls are built, so opens made while preparing are not
    // counted.
    c.prepare(tree);
    PosixFileSystem files = fileSystem(loggingCalls());
    // Entering Album lets a relative path such as "Album.m3u" resolve inside it.
    files.enterFolder("M:\\Album");
    EXPECT_TRUE(saveIsRefused(files, c.path));
    // A path beginning with '/' is a host path already; any other is relative to the temporary
    // tree.
    const std::string unopened = c.neverOpened[0] == '/' ? c.neverOpened : tree.path(c.neverOpened).string();
    EXPECT_EQ(std::count(callLog.opened.begin(), callLog.opened.end(), unopened), 0) << unopened;
    EXPECT_EQ(callLog.removals, 0) << "nothing was made that had to be removed";
    expectLeftAsItWas(tree, c);
}

void noPreparation(const TempTree&) {}

void makeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size, so a longer path could not be bound.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    // Binding makes the socket file at the path; closing the descriptor afterwards leaves that
    // file on disk.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PosixSaveRefused,
    // The shared cases are in SaveFileTest.cpp; these need host links and special files, or
    // are the POSIX layer's own answer to a text Windows would take to the network.
    ::testing::Values(
        SaveRefusal{"SymbolicLinkAtTheName",
                [](const TempTree& root) {
                    root.file("target.txt", "keep me");
                    fs::create_symlink(root.path("target.txt"), root.path("Album/Album.m3u"));
                },
                "M:\\Album\\Album.m3u", "target.txt", "keep me", false, "Album/Album.m3u"},
        SaveRefusal{"DanglingLinkAtTheName",
                [](const TempTree& root) {
                    // The link's target does not exist, so the refusal must come before anything
                    // is made through the link at made-through-link.
                    fs::create_symlink(root.path("made-through-link"), root.path("Album/Album.m3u"));
                },
                "Album.m3u", "made-through-link", nullptr, false, "Album/Album.m3u"},
        SaveRefusal{"Fifo",
                [](const TempTree& root) { ASSERT_EQ(::mkfifo(root.path("Album/Album.m3u").c_str(), 0666), 0); },
                "M:\\Album\\Album.m3u", "", nullptr, false, "Album/Album.m3u"},
        SaveRefusal{"Socket", [](const TempTree& root) { makeSocket(root.path("Album/Album.m3u")); },
                "M:\\Album\\Album.m3u", "", nullptr, false, "Album/Album.m3u"},
        SaveRefusal{"CharacterDevice", noPreparation, "D:\\null", "", nullptr, false, "/dev/null"},
        SaveRefusal{"UncPath", noPreparation, "\\\\server\\share\\x.m3u", "", nullptr, false, "x.m3u"}),
    [](const ::testing::TestParamInfo<SaveRefusal>& row) { return std::string(row.param.label); });

using RecordLockKind = OtherProgramRecordLock::Kind;

class RecordLockedPlaylist : public PosixSaving, public ::testing::WithParamInterface<RecordLockKind> {};

// The lock is held from outside this process; while it stands the save fails with EFCreateError
// and leaves the text, and once the holder leaves its scope the same save succeeds.
TEST_P(RecordLockedPlaylist, ShutsTheSaveOutUntilTheOtherProgramLetsGo) {
    tree.file("Album/Album.m3u", "old text that another program is reading");
    PosixFileSystem files = fileSystem();
    {
        const OtherProgramRecordLock holder(tree.path("Album/Album.m3u"), GetParam());
        ASSERT_TRUE(holder.holds());
        EXPECT_THROW(files.saveFile("M:\\Album\\Album.m3u", "new\r\n"), EFCreateError);
        EXPECT_EQ(tree.read("Album/Album.m3u"), "old text that another program is reading");
    }
    files.saveFile("M:\\Album\\Album.m3u", "new\r\n");
    EXPECT_EQ(tree.read("Album/Album.m3u"), "new\r\n");
}

// Only a playlist about to change needs other programs shut out; one that holds the bytes
// already is left to them as it is.
TEST_P(RecordLockedPlaylist, HoldingTheBytesAlreadyIsNoReasonToFail) {
    // The text on disk already equals the text saved, so the save does not need the lock and must
    // not fail because of it.
    tree.file("Album/Album.m3u", "same\r\n");
    PosixFileSystem files = fileSystem();
    const OtherProgramRecordLock holder(tree.path("Album/Album.m3u"), GetParam());
    ASSERT_TRUE(holder.holds());
    EXPECT_NO_THROW(files.saveFile("M:\\Album\\Album.m3u", "same\r\n"));
    EXPECT_EQ(tree.read("Album/Album.m3u"), "same\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordLockedPlaylist,
                         ::testing::Values(RecordLockKind::WriteLockOnWholeFile, RecordLockKind::ReadLockOnFirstBytes,
                                           RecordLockKind::Lockf),
                         [](const ::testing::TestParamInfo<RecordLockKind>& row) { return describe(row.param); });

// Exit statuses of the children that save where the disk is full.
enum FullDiskOutcome : int {
    // Zero is the outcome each full-disk test expects; every other value names the first way the
    // child went wrong, to be read from the failure message.
    WriteErrorRaised = 0,
    NoError,
    OtherError,
    OldPlaylistChanged,
    FilesLeftBehind,
    CannotMount,
    CannotSetLimit,
};

// Turns a save into a FullDiskOutcome: only an EWriteError with this exact message and class name
// counts as raised, any other exception is OtherError, and no exception is NoError.
int saveExpectingWriteError(PosixFileSystem& files, const std::string& path, const std::string& text) {
    try {
        files.saveFile(path, text);
    } catch (const EWriteError& error) {
        const bool named = error.message() == "Stream write error" && error.className() == "EWriteError";
        return named ? WriteErrorRaised : OtherError;
    } catch (...) {
        return OtherError;
    }
    return NoError;
}

TEST_F(PosixSaving, FullDiskBeyondTheFileSizeLimitLeavesTheOldPlaylistAndNoNewOne) {
    const std::string old(4000, 'o');
    tree.file("Album/Album.m3u", old);
    PosixFileSystem files = fileSystem();
    const int status = exitStatusInChild([&] {
        // The limit is set in the child only, so the test process keeps writing normally; 8000
        // bytes is well past 1000.
        const rlimit limit{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return static_cast<int>(CannotSetLimit);
        ::signal(SIGXFSZ, SIG_IGN);
        const std::string text(8000, 'n');
        const int replacing = saveExpectingWriteError(files, "M:\\Album\\Album.m3u", text);
        if (replacing != WriteErrorRaised) return replacing;
        // The new playlist is tried only after the replacement failed as expected, so one status
        // reports both.
        return saveExpectingWriteError(files, "M:\\Album\\New.m3u", text);
    });
    EXPECT_EQ(status, WriteErrorRaised) << "exit status of the child, see FullDiskOutcome";
    // The parent checks the folder after the child exits, so no hidden file from either save may
    // be left.
    EXPECT_EQ(tree.read("Album/Album.m3u"), old);
    EXPECT_EQ(hostNamesIn(tree.path("Album")), Names{"Album.m3u"});
}

// In a mount namespace of its own, so the small file system goes away with the child.
int onSmallFileSystem(const fs::path& mountPoint, const std::function<int()>& body) {
    return exitStatusInChild([&] {
        // The child gets its own mount namespace and makes every mount private first, so the 64k
        // tmpfs is not seen by the host and vanishes with the child; any failure returns
        // CannotMount, which the test turns into a skip.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            return static_cast<int>(CannotMount);
        return body();
    });
}

TEST_F(PosixSaving, FullSmallFileSystemLeavesTheOldPlaylistByteForByte) {
    tree.folder("Small");
    const std::string old(4000, 'o');
    const int status = onSmallFileSystem(tree.path("Small"), [&] {
        tree.file("Small/Small.m3u", old);
        // Only S is mapped and the start is the tree root, which lies on no drive.
        PosixFileSystem files({driveAt('S', tree.path("Small"))}, tree.root().string());
        // The second text would fit in place, but not beside the old one, which is what it takes.
        for (const std::size_t size : {std::size_t{100000}, std::size_t{62000}}) {
            const int outcome = saveExpectingWriteError(files, "S:\\Small.m3u", std::string(size, 'n'));
            if (outcome != WriteErrorRaised) return outcome;
            if (tree.read("Small/Small.m3u") != old) return static_cast<int>(OldPlaylistChanged);
            if (hostNamesIn(tree.path("Small")) != Names{"Small.m3u"}) return static_cast<int>(FilesLeftBehind);
        }
        // A small save succeeding afterwards shows the failed attempts gave their space back.
        files.saveFile("S:\\Small.m3u", "fits\r\n");
        return tree.read("Small/Small.m3u") == "fits\r\n" ? static_cast<int>(WriteErrorRaised)
                                                         : static_cast<int>(OldPlaylistChanged);
    });
    if (status == CannotMount) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(status, WriteErrorRaised) << "exit status of the child, see FullDiskOutcome";
}

// Sets errno as a failing system call would and returns the -1 such calls return.
int failWith(int error) {
    errno = error;
    return -1;
}

enum class Expect { Saved, CreateError, WriteError };

struct SeamCase {
    const char* label;
    // Replaces exactly one entry of the calls with a failing one.
    void (*breakCall)(SystemCalls&);
    // Expected when Album.m3u already exists, while asNewFile is for New.m3u, which does not.
    Expect overExistingFile;
    Expect asNewFile;
};

void PrintTo(const SeamCase& row, std::ostream* out) { *out << row.label; }

// Any exception other than these two escapes and fails the test.
Expect outcomeOf(PosixFileSystem& files, const char* path) {
    try {
        files.saveFile(path, "new text\r\n");
    } catch (const EFCreateError&) {
        return Expect::CreateError;
    } catch (const EWriteError&) {
        return Expect::WriteError;
    }
    return Expect::Saved;
}

class FailingCallDuringSave : public PosixSaving, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(FailingCallDuringSave, LeavesTheOldFileAsItWasAndNoFileBehind) {
    tree.file("Album/Album.m3u", "old text");
    SystemCalls calls = SystemCalls::real();
    GetParam().breakCall(calls);
    PosixFileSystem files = fileSystem(calls);

    // Both saves use the same file system and the same broken call, first over the existing
    // playlist, then as a new one.
    const Expect overExisting = outcomeOf(files, "M:\\Album\\Album.m3u");
    EXPECT_EQ(overExisting, GetParam().overExistingFile);
    EXPECT_EQ(tree.read("Album/Album.m3u"), overExisting == Expect::Saved ? "new text\r\n" : "old text");

    const Expect asNew = outcomeOf(files, "M:\\Album\\New.m3u");
    EXPECT_EQ(asNew, GetParam().asNewFile);
    EXPECT_EQ(tree.exists("Album/New.m3u"), asNew == Expect::Saved);

    const Names expected = asNew == Expect::Saved ? Names{"Album.m3u", "New.m3u"} : Names{"Album.m3u"};
    // Whatever failed, no hidden temporary may be left in the folder.
    EXPECT_EQ(hostNamesIn(tree.path("Album")), expected);
}

// Read together, the cases show locks are taken only when replacing, renameat is used only to
// replace and renameat2 only to name a new playlist, and a failed create, write, close or sync
// fails both kinds of save.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingCallDuringSave,
    ::testing::Values(
        // The file a save makes is known by its device and inode, which a failed fstat hides.
        SeamCase{"Status", [](SystemCalls& c) { c.fstat = [](int, struct stat*) { return failWith(EIO); }; },
                 Expect::CreateError, Expect::CreateError},
        SeamCase{"Lock", [](SystemCalls& c) { c.flock = [](int, int) { return failWith(EWOULDBLOCK); }; },
                 Expect::CreateError, Expect::Saved},
        SeamCase{"RecordLock",
                 [](SystemCalls& c) { c.setRecordLock = [](int, struct flock*) { return failWith(EAGAIN); }; },
                 Expect::CreateError, Expect::Saved},
        SeamCase{"FileCreation",
                 [](SystemCalls& c) {
                     c.openat = [](int folderFd, const char* name, int flags, mode_t mode) {
                         return (flags & O_CREAT) != 0 ? failWith(ENOSPC) : ::openat(folderFd, name, flags, mode);
                     };
                 },
                 Expect::CreateError, Expect::CreateError},
        SeamCase{"WriteOfADiskThatIsFull",
                 [](SystemCalls& c) {
                     c.pwrite = [](int, const void*, size_t, off_t) -> ssize_t { return failWith(ENOSPC); };
                 },
                 Expect::WriteError, Expect::WriteError},
        SeamCase{"ShortWriteThenNoMore",
                 [](SystemCalls& c) {
                     // The first write stores only half the bytes and any write at a later offset
                     // fails, so the save must keep writing after a short write and then report
                     // the failure.
                     c.pwrite = [](int fd, const void* bytes, size_t count, off_t offset) -> ssize_t {
                         return offset == 0 ? ::pwrite(fd, bytes, count / 2, offset) : failWith(ENOSPC);
                     };
                 },
                 Expect::WriteError, Expect::WriteError},
        SeamCase{"Close",
                 [](SystemCalls& c) {
                     // The descriptor is really closed before the failure is reported, so only the
                     // error return is faked.
                     c.close = [](int fd) {
                         ::close(fd);
                         return failWith(EIO);
                     };
                 },
                 Expect::WriteError, Expect::WriteError},
        // A replacement is renamed over the old file; a new playlist takes its name with renameat2.
        SeamCase{"Rename",
                 [](SystemCalls& c) { c.renameat = [](int, const char*, int, const char*) { return failWith(EIO); }; },
                 Expect::WriteError, Expect::Saved},
        SeamCase{"NameOfANewPlaylist",
                 [](SystemCalls& c) {
                     c.renameat2 = [](int, const char*, int, const char*, unsigned) { return failWith(EIO); };
                 },
                 Expect::Saved, Expect::CreateError},
        SeamCase{"SyncToTheDisk", [](SystemCalls& c) { c.fsync = [](int) { return failWith(EIO); }; },
                 Expect::WriteError, Expect::WriteError},
        // Older kernels and some shares take no RENAME_NOREPLACE: a hard link gives the name
        // as safely; without hard links either, the file is made at its name.
        SeamCase{"NoReplaceNotTaken",
                 [](SystemCalls& c) {
                     c.renameat2 = [](int, const char*, int, const char*, unsigned) { return failWith(EINVAL); };
                 },
                 Expect::Saved, Expect::Saved},
        SeamCase{"NoReplaceNorHardLinksTaken",
                 [](SystemCalls& c) {
                     // With neither renameat2 nor linkat taking part, a new playlist is still
                     // expected to be saved.
                     c.renameat2 = [](int, const char*, int, const char*, unsigned) { return failWith(EINVAL); };
                     c.linkat = [](int, const char*, int, const char*, int) { return failWith(EPERM); };
                 },
                 Expect::Saved, Expect::Saved}),
    [](const ::testing::TestParamInfo<SeamCase>& row) { return std::string(row.param.label); });

// What a killed run left: the save that writes next into the folder clears this user's old ones.
TEST_F(PosixSaving, SaveClearsTemporariesThisUserLeftLongAgo) {
    struct Left {
        const char* name;
        time_t age;
        uid_t owner;
        // Whether the save is expected to remove this leftover.
        bool cleared;
    };
    const uid_t self = ::geteuid();
    // Only root can hand a file to another owner; without root the third file stays this user's,
    // and it is then expected to be cleared too.
    const uid_t someoneElse = self == 0 ? 65534 : self;
    // 11 minutes old is cleared and 9 minutes is kept, so the age limit lies between them; the
    // hour-old file depends on whose it is.
    const std::vector<Left> left{
        {".dorvane-save-00000000000000aa", 11 * 60, self, true},
        {".dorvane-save-00000000000000bb", 9 * 60, self, false},
        {".dorvane-save-00000000000000cc", 3600, someoneElse, someoneElse == self},
    };
    const time_t now = ::time(nullptr);
    for (const Left& file : left) {
        tree.file(std::string("Album/") + file.name, "half a playlist");
        const fs::path at = tree.path(std::string("Album/") + file.name);
        // Both access and modification times are set to the file's age before now.
        const timespec times[2] = {{now - file.age, 0}, {now - file.age, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, at.c_str(), times, 0), 0);
        // A gid of -1 leaves the group as it is; lchown changes the name itself, never a link
        // target.
        ASSERT_EQ(::lchown(at.c_str(), file.owner, static_cast<gid_t>(-1)), 0);
    }
    PosixFileSystem files = fileSystem();
    files.enterFolder("M:\\Album");
    // The folder is walked before the save, as a run would before writing its playlist.
    files.forEachEntry("M:\\Album", "*.mp3", 0, [](const DirectoryEntry&) {});
    files.saveFile("M:\\Album\\Album.m3u", "a.mp3\r\n");

    Names expected{"Album.m3u"};
    for (const Left& file : left)
        if (!file.cleared) expected.insert(file.name);
    EXPECT_EQ(hostNamesIn(tree.path("Album")), expected);
}

// A global because the replacement renameat captures nothing.
std::string movedFolder;

// The folder is renamed by someone else just before the save puts its file in place.
TEST_F(PosixSaving, FolderMovedDuringTheSaveKeepsNoTemporary) {
    tree.file("Album/Album.m3u", "old text");
    movedFolder = tree.path("Moved").string();
    SystemCalls calls = SystemCalls::real();
    // The fake moves Album to Moved, tries a rename of its own whose result is not looked at, then
    // reports EIO; the save must still remove its temporary from the folder at its new place.
    calls.renameat = [](int fromFd, const char* from, int toFd, const char* to) {
        std::error_code ignored;
        fs::rename(fs::path(movedFolder).parent_path() / "Album", movedFolder, ignored);
        ::renameat(fromFd, from, fromFd, "../nowhere/x");
        (void)toFd;
        (void)to;
        return failWith(EIO);
    };
    PosixFileSystem files = fileSystem(calls);
    files.enterFolder("M:\\Album");
    EXPECT_THROW(files.saveFile("M:\\Album\\Album.m3u", "new text\r\n"), EWriteError);
    // Only the old playlist is left in the moved folder, with its old text.
    EXPECT_EQ(hostNamesIn(tree.path("Moved")), Names{"Album.m3u"});
    EXPECT_EQ(tree.read("Moved/Album.m3u"), "old text");
}

TEST_F(PosixSaving, FileMadeAtTheNameMeanwhileIsLookedAtAnewNotOverwritten) {
    SystemCalls calls = SystemCalls::real();
    // Another program makes the playlist, read-only, just after this save found none there.
    calls.fstatat = [](int folderFd, const char* name, struct stat* status, int flags) {
        const int found = ::fstatat(folderFd, name, status, flags);
        if (found != 0 && std::string_view(name) == "Album.m3u") {
            const int fd = ::openat(folderFd, name, O_WRONLY | O_CREAT | O_EXCL, 0444);
            if (fd >= 0) {
                // If the other program's write fails, the stat reports EIO instead of leaving a
                // half-made file unexplained.
                if (::write(fd, "theirs", 6) != 6) return failWith(EIO);
                ::close(fd);
            }
        }
        return found;
    };
    PosixFileSystem files = fileSystem(calls);
    // The file made meanwhile is read-only, so the save refuses with EFCreateError and leaves it
    // and no temporary behind.
    EXPECT_THROW(files.saveFile("M:\\Album\\Album.m3u", "ours\r\n"), EFCreateError);
    EXPECT_EQ(tree.read("Album/Album.m3u"), "theirs");
    EXPECT_EQ(hostNamesIn(tree.path("Album")), Names{"Album.m3u"});
}

// Another program makes the playlist, writable, after this save found no file at the name and
// before the save's file takes that name: at the first file the save makes in the folder, the
// playlist itself or a temporary that is to become it.
bool nameMadeMeanwhile = false;

// Before the save's first create, whatever its name, the playlist is made writable with "theirs";
// the requested open then goes ahead, so the name is taken before the save can claim it.
int openMakingTheNameFirst(int folderFd, const char* name, int flags, mode_t mode) {
    if ((flags & O_CREAT) != 0 && !nameMadeMeanwhile) {
        nameMadeMeanwhile = true;
        const int fd = ::openat(folderFd, "Album.m3u", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const bool written = ::write(fd, "theirs\r\n", 8) == 8;
            ::close(fd);
            if (!written) return failWith(EIO);
        }
    }
    return ::openat(folderFd, name, flags, mode);
}

struct MeanwhileCase {
    const char* label;
    bool listedFirst;  // the folder's listing, as a walk reads it, showed no playlist
};

void PrintTo(const MeanwhileCase& row, std::ostream* out) { *out << row.label; }

class WritableFileMadeMeanwhile : public PosixSaving, public ::testing::WithParamInterface<MeanwhileCase> {};

// Unlike the 0444 case, the file made meanwhile is writable, so it is replaced by the save's text
// and no temporary remains.
TEST_P(WritableFileMadeMeanwhile, IsLookedAtAgainAndReplaced) {
    nameMadeMeanwhile = false;
    SystemCalls calls = SystemCalls::real();
    calls.openat = openMakingTheNameFirst;
    PosixFileSystem files = fileSystem(calls);
    files.enterFolder("M:\\Album");
    // With the listing, the save starts from a walk that showed no playlist; without it, from its
    // own status showing none.
    if (GetParam().listedFirst) files.forEachEntry("M:\\Album", "*.*", 0, [](const DirectoryEntry&) {});

    EXPECT_NO_THROW(files.saveFile("M:\\Album\\Album.m3u", "ours\r\n"));
    ASSERT_TRUE(nameMadeMeanwhile) << "the save made no file";
    EXPECT_EQ(tree.read("Album/Album.m3u"), "ours\r\n");
    EXPECT_EQ(hostNamesIn(tree.path("Album")), Names{"Album.m3u"});
}

INSTANTIATE_TEST_SUITE_P(Cases, WritableFileMadeMeanwhile,
                         ::testing::Values(MeanwhileCase{"AfterTheListingShowedNoPlaylist", true},
                                           MeanwhileCase{"AfterItsStatusShowedNoFile", false}),
                         [](const ::testing::TestParamInfo<MeanwhileCase>& row) { return std::string(row.param.label); });

// A share without RENAME_NOREPLACE answers each refusal over the network, so it is asked once
// for all its folders; every new playlist there is still linked to its name only when whole.
int noReplaceAsks = 0;

// renameat2 always fails with EINVAL and is counted; across two folders, each walked and saved, it
// must be asked only once.
TEST_F(PosixSaving, FileSystemWithoutNoReplaceIsAskedOnceForAllItsFolders) {
    tree.folder("Second");
    noReplaceAsks = 0;
    SystemCalls calls = SystemCalls::real();
    calls.renameat2 = [](int, const char*, int, const char*, unsigned) {
        ++noReplaceAsks;
        return failWith(EINVAL);
    };
    PosixFileSystem files = fileSystem(calls);
    // Each folder string is copied from the literal so it can be joined into paths below.
    for (const std::string folder : {"Album", "Second"}) {
        SCOPED_TRACE(folder);
        files.enterFolder("M:\\" + folder);
        files.forEachEntry("M:\\" + folder, "*.*", 0, [](const DirectoryEntry&) {});
        files.saveFile("M:\\" + folder + "\\" + folder + ".m3u", "a.mp3\r\n");
        EXPECT_EQ(tree.read(folder + "/" + folder + ".m3u"), "a.mp3\r\n");
        // With renameat2 refused, each new playlist still reaches its name without its hidden name
        // staying behind.
        EXPECT_EQ(hostNamesIn(tree.path(folder)), Names{folder + ".m3u"}) << "the hidden name is gone";
    }
    EXPECT_EQ(noReplaceAsks, 1);
}

}  // namespace
}  // namespace dorvane::platform
