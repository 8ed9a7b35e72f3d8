// A program stopped by SIGINT, SIGTERM or SIGHUP: each case runs in a child process with the
// real handlers installed, is stopped there, and is judged by its exit status, the line it
// left on standard error and the files it left in its folder.
#include "platform/posix/StopSignals.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <set>
#include <string>

namespace dorvane::platform {
namespace {

using dorvane::testing::exitStatusInChild;
using dorvane::testing::hostNamesIn;
using dorvane::testing::TempTree;
using Names = std::set<std::string>;

// Exit statuses of a child that the signal did not end as it should.
constexpr int NotStopped = 200;
constexpr int CannotPrepare = 201;

// A child starts as the program does: the stop signals at their defaults, none held, its
// standard error into a file the test reads afterwards.
bool startLikeTheProgram(const TempTree& tree) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int errors = ::open(tree.path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (errors < 0 || ::dup2(errors, STDERR_FILENO) < 0) return false;
    ::close(errors);
    stopCleanlyOn({SIGINT, SIGTERM, SIGHUP}, "stoptest");
    return true;
}

bool writeFile(int folderFd, const char* name, const std::string& bytes) {
    const int fd = ::openat(folderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

// Holds the file just made at the name as the save in progress, known by its device and inode.
bool holdMadeFile(int folderFd, const char* name) {
    struct stat made {};
    if (::fstatat(folderFd, name, &made, AT_SYMLINK_NOFOLLOW) != 0) return false;
    holdSaveInProgress(folderFd, name, made.st_dev, made.st_ino);
    return true;
}

enum class SaveAtStop { None, InProgress, PutInPlace };

struct StopCase {
    const char* label;
    int signal;
    SaveAtStop save;
    bool folderNoted;
    // What the folder holds after the stop, beside Other.m3u, which no save touched.
    bool playlistLeft;
};

void PrintTo(const StopCase& row, std::ostream* out) { *out << row.label; }

class StoppedProgram : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedProgram, ExitsWith128PlusTheSignalSaysWhereAndLeavesOnlyWhatWasWhole) {
    const StopCase& row = GetParam();
    TempTree tree;
    tree.file("Album/Other.m3u", "other.mp3\r\n");

    const int status = exitStatusInChild([&] {
        if (!startLikeTheProgram(tree)) return CannotPrepare;
        if (row.folderNoted) {
            noteFolderReached("M:\\Elsewhere");
            noteFolderReached("M:\\Album");
        }
        const int folderFd = ::open(tree.path("Album").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd < 0) return CannotPrepare;
        if (row.save != SaveAtStop::None) {
            if (!writeFile(folderFd, "Album.m3u", "a.mp3\r\n") || !holdMadeFile(folderFd, "Album.m3u"))
                return CannotPrepare;
            if (row.save == SaveAtStop::PutInPlace) releaseSaveInProgress();
        }
        ::raise(row.signal);
        return NotStopped;
    });

    EXPECT_EQ(status, 128 + row.signal);
    const std::string where = row.folderNoted ? " in M:\\Album" : "";
    EXPECT_EQ(tree.read("stderr"), "stoptest: stopped by signal " + std::to_string(row.signal) + where + "\n");
    EXPECT_EQ(tree.read("Album/Other.m3u"), "other.mp3\r\n");
    const Names left = row.playlistLeft ? Names{"Album.m3u", "Other.m3u"} : Names{"Other.m3u"};
    EXPECT_EQ(hostNamesIn(tree.path("Album")), left);
    if (row.playlistLeft) {
        EXPECT_EQ(tree.read("Album/Album.m3u"), "a.mp3\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedProgram,
    ::testing::Values(StopCase{"InterruptDuringASave", SIGINT, SaveAtStop::InProgress, true, false},
                      StopCase{"TerminateDuringASave", SIGTERM, SaveAtStop::InProgress, true, false},
                      StopCase{"HangUpDuringASave", SIGHUP, SaveAtStop::InProgress, true, false},
                      StopCase{"InterruptAfterTheSaveWasPutInPlace", SIGINT, SaveAtStop::PutInPlace, true, true},
                      StopCase{"TerminateAfterTheSaveWasPutInPlace", SIGTERM, SaveAtStop::PutInPlace, true, true},
                      StopCase{"HangUpAfterTheSaveWasPutInPlace", SIGHUP, SaveAtStop::PutInPlace, true, true},
                      StopCase{"TerminateBeforeAnyFolderOrSave", SIGTERM, SaveAtStop::None, false, false}),
    [](const ::testing::TestParamInfo<StopCase>& row) { return std::string(row.param.label); });

// A stop that comes between making a file and holding it waits for the hold, so the file
// made is removed rather than left behind.
TEST(StopSignalsHeld, AStopWhileAFileIsMadeWaitsUntilItIsHeldAndThenRemovesIt) {
    TempTree tree;
    tree.folder("Album");
    const int status = exitStatusInChild([&] {
        if (!startLikeTheProgram(tree)) return CannotPrepare;
        const int folderFd = ::open(tree.path("Album").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd < 0) return CannotPrepare;
        {
            const StopSignalsHeld held;
            if (!writeFile(folderFd, "Album.m3u", "a.mp3\r\n")) return CannotPrepare;
            ::raise(SIGTERM);
            if (!holdMadeFile(folderFd, "Album.m3u")) return CannotPrepare;
        }
        return NotStopped;
    });
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(hostNamesIn(tree.path("Album")), Names{});
}

}  // namespace
}  // namespace dorvane::platform
