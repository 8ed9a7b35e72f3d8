// What a power cut, a kill or another run at the same time must not do to a playlist: find
// it empty or half old, or lose it to a save that removes what it did not make.
#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/StopSignals.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::driveAt;
using dorvane::testing::exitStatusInChild;
using dorvane::testing::hostNamesIn;
using dorvane::testing::TempTree;
using Names = std::set<std::string>;

int failWith(int error) {
    errno = error;
    return -1;
}

std::string pathOfDescriptor(int fd) {
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

std::string pathAt(int folderFd, const char* name) { return pathOfDescriptor(folderFd) + "/" + name; }

// The save's steps that matter to a power cut, in order: "sync PATH" when a file's bytes went
// to the disk, "name FROM" when a file was given its name.
std::vector<std::string> steps;

SystemCalls recordingCalls() {
    steps.clear();
    SystemCalls calls = SystemCalls::real();
    calls.fsync = [](int fd) {
        steps.push_back("sync " + pathOfDescriptor(fd));
        return ::fsync(fd);
    };
    calls.renameat = [](int fromFd, const char* from, int toFd, const char* to) {
        steps.push_back("name " + pathAt(fromFd, from));
        return ::renameat(fromFd, from, toFd, to);
    };
    calls.renameat2 = [](int fromFd, const char* from, int toFd, const char* to, unsigned flags) {
        steps.push_back("name " + pathAt(fromFd, from));
        return ::renameat2(fromFd, from, toFd, to, flags);
    };
    calls.linkat = [](int fromFd, const char* from, int toFd, const char* to, int flags) {
        steps.push_back("name " + pathAt(fromFd, from));
        return ::linkat(fromFd, from, toFd, to, flags);
    };
    return calls;
}

class DurableSave : public ::testing::Test {
protected:
    DurableSave() { tree.folder("Album"); }

    PosixFileSystem files(SystemCalls calls = SystemCalls::real()) {
        return PosixFileSystem({driveAt('M', tree.root())}, tree.root().string(), calls);
    }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

// A crash point just before the name: whatever holds the name then must be whole on the disk.
TEST_F(DurableSave, TheBytesAreOnTheDiskBeforeTheNameShowsThem) {
    tree.file("Album/Old.m3u", "old\r\n");
    for (const char* name : {"New.m3u", "Old.m3u"}) {
        SCOPED_TRACE(name);
        PosixFileSystem walk = files(recordingCalls());
        walk.saveFile(std::string("M:\\Album\\") + name, "a.mp3\r\n");
        EXPECT_EQ(tree.read(std::string("Album/") + name), "a.mp3\r\n");
        const auto named = std::find_if(steps.begin(), steps.end(), [](const std::string& step) { return step.starts_with("name "); });
        ASSERT_NE(named, steps.end()) << "the playlist is given its name only once it is whole";
        const std::string file = named->substr(5);
        EXPECT_TRUE(fs::path(file).filename().string().starts_with(".dorvane-save-")) << file;
        EXPECT_NE(std::find(steps.begin(), named, "sync " + file), named) << "no sync of " << file << " before its name";
    }
}

std::string theirLines;

// Another run replaces the playlist this one has just made at its name (where no hidden name
// can be had), then this one fails or is stopped: the other run's playlist stays.
TEST_F(DurableSave, AFailedOrStoppedSaveRemovesOnlyTheFileItMade) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped by a signal" : "its write failed");
        fs::remove_all(tree.path("Album"));
        tree.folder("Album");
        theirLines = "their whole playlist\r\n";
        SystemCalls calls = SystemCalls::real();
        calls.renameat2 = [](int, const char*, int, const char*, unsigned) { return failWith(EINVAL); };
        calls.linkat = [](int, const char*, int, const char*, int) { return failWith(EPERM); };
        calls.pwrite = [](int fd, const void* bytes, size_t count, off_t offset) -> ssize_t {
            const std::string made = pathOfDescriptor(fd);
            if (fs::path(made).filename().string().starts_with(".dorvane-save-")) return ::pwrite(fd, bytes, count, offset);
            {
                const std::string theirs = fs::path(made).parent_path() / ".their-run";
                const int other = ::open(theirs.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (other < 0 || ::write(other, theirLines.data(), theirLines.size()) < 0) return failWith(EBADF);
                ::close(other);
                ::rename(theirs.c_str(), made.c_str());
                if (std::getenv("DORVANE_TEST_STOP") != nullptr) ::raise(SIGTERM);
            }
            return failWith(EIO);
        };
        const int status = exitStatusInChild([&] {
            if (stopped) {
                ::setenv("DORVANE_TEST_STOP", "1", 1);
                stopCleanlyOn({SIGTERM});
            }
            PosixFileSystem walk = files(calls);
            try {
                walk.saveFile("M:\\Album\\Album.m3u", "ours\r\n");
            } catch (const EWriteError&) {
                return 3;
            }
            return 0;
        });
        EXPECT_EQ(status, stopped ? 128 + SIGTERM : 3);
        EXPECT_EQ(hostNamesIn(tree.path("Album")), Names{"Album.m3u"});
        EXPECT_EQ(tree.read("Album/Album.m3u"), theirLines);
    }
}

// chattr +a for as long as it lives; no effect where the file system or the user cannot.
class AppendOnlyFolder {
public:
    explicit AppendOnlyFolder(const fs::path& folder) : folder_(folder) {
        set_ = std::system(("chattr +a '" + folder_.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~AppendOnlyFolder() {
        if (set_) (void)std::system(("chattr -a '" + folder_.string() + "'").c_str());
    }
    AppendOnlyFolder(const AppendOnlyFolder&) = delete;
    AppendOnlyFolder& operator=(const AppendOnlyFolder&) = delete;
    bool set() const { return set_; }

private:
    fs::path folder_;
    bool set_ = false;
};

// No rename or removal is allowed there: a hidden file made in it could never go again.
TEST_F(DurableSave, AnAppendOnlyFolderGetsNoHiddenFile) {
    tree.file("Album/Album.m3u", "a longer old playlist\r\n");
    const AppendOnlyFolder appendOnly(tree.path("Album"));
    if (!appendOnly.set()) GTEST_SKIP() << "chattr +a is not to be had here";
    PosixFileSystem walk = files();
    for (int run = 0; run < 2; ++run) {
        walk.saveFile("M:\\Album\\Album.m3u", "new " + std::to_string(run) + "\r\n");
        walk.saveFile("M:\\Album\\New.m3u", "new\r\n");
    }
    EXPECT_EQ(tree.read("Album/Album.m3u"), "new 1\r\n");
    EXPECT_EQ(tree.read("Album/New.m3u"), "new\r\n");
    EXPECT_EQ(hostNamesIn(tree.path("Album")), (Names{"Album.m3u", "New.m3u"}));
}

struct CutAtTheTruncation {
    const char* label;
    int signal;  // 0: the call fails with EIO
};

int truncationSignal = 0;

// Written in place (the folder takes no new file), the save is cut where it shortens the file:
// what is left holds the new lines and blank ones, never old lines after the new.
TEST_F(DurableSave, AnInPlaceSaveCutAtItsTruncationLeavesNoOldLines) {
    for (const CutAtTheTruncation row : {CutAtTheTruncation{"EIO", 0}, CutAtTheTruncation{"SIGKILL", SIGKILL}}) {
        SCOPED_TRACE(row.label);
        tree.file("Album/Album.m3u", "old one.mp3\r\nold two.mp3\r\nold three.mp3\r\n");
        truncationSignal = row.signal;
        SystemCalls calls = SystemCalls::real();
        calls.openat = [](int folderFd, const char* name, int flags, mode_t mode) {
            return (flags & O_CREAT) != 0 ? failWith(EACCES) : ::openat(folderFd, name, flags, mode);
        };
        calls.ftruncate = [](int, off_t) {
            if (truncationSignal != 0) ::raise(truncationSignal);
            return failWith(EIO);
        };
        const int status = exitStatusInChild([&] {
            PosixFileSystem walk = files(calls);
            try {
                walk.saveFile("M:\\Album\\Album.m3u", "new.mp3\r\n");
            } catch (const EWriteError&) {
                return 3;
            }
            return 0;
        });
        EXPECT_EQ(status, row.signal == 0 ? 3 : -1);
        const std::string left = tree.read("Album/Album.m3u");
        ASSERT_TRUE(left.starts_with("new.mp3\r\n")) << left;
        EXPECT_EQ(left.find_first_not_of('\n', 9), std::string::npos) << "old lines after the new: " << left;
    }
}

}  // namespace
}  // namespace dorvane::platform
