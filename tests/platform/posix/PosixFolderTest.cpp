/*
 * Tests the POSIX file system's folder side: which drive letter a host start folder is placed on,
 * how drives are ordered and what case rules they keep, how host errors met while entering a
 * folder become Windows codes and messages, and how the system file system is built from the
 * DORVANE_DRIVES variable. The fixture maps two temporary trees to M and N, plus R and S at
 * further paths inside the music tree, S being a file. A guard puts the process working folder
 * back after each test, since entering a folder changes it. Failure tests swap single SystemCalls
 * entries for fakes that read the shared globals fakeErrors and fakeCalls, so each test sets those
 * before the file system makes its first call.
 */
#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <unistd.h>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::driveAt;
using dorvane::testing::inOutErrorFrom;
using dorvane::testing::isWorkingFolder;
using dorvane::testing::TempTree;

class PosixFolders : public ::testing::Test {
protected:
    PosixFolders() {
        music.folder("a/b");
        music.file("song.mp3", "x");
        films.folder("old");
        // The link's target is its own relative name, so resolving it leads back to itself; the
        // LinkLoop case below expects code 1921 for entering it.
        fs::create_symlink("loop", music.path("loop"));
    }

    // The start folder is passed as a host path string, and the drive it lands on is chosen from
    // these four mappings.
    PosixFileSystem onMusicAndFilms(const fs::path& start) {
        return PosixFileSystem({driveAt('M', music.root()), driveAt('N', films.root()),
                                driveAt('R', music.path("unplugged")), driveAt('S', music.path("song.mp3"))},
                               start.string());
    }

    TempTree music;
    TempTree films;
    // Needed because enterFolder and fs::current_path change the working folder of the whole test
    // process.
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(PosixFolders, StartFolderIsPlacedOnTheDriveHoldingIt) {
    EXPECT_EQ(onMusicAndFilms(music.path("a/b")).currentFolder(), "M:\\a\\b");
    EXPECT_EQ(onMusicAndFilms(films.root()).currentFolder(), "N:\\");

    // The link lives under films but points into music, so a start reached through it is placed on
    // M and not N: the start is resolved through links before its drive is chosen.
    fs::create_directory_symlink(music.path("a"), films.path("to-a"));
    EXPECT_EQ(onMusicAndFilms(films.path("to-a/b")).currentFolder(), "M:\\a\\b");

    // With M at the music root and P at music/a, the start music/a/b lies under both, and the
    // expected P:\b shows the drive with the deeper root is chosen.
    PosixFileSystem nested({driveAt('M', music.root()), driveAt('P', music.path("a"))}, music.path("a/b").string());
    EXPECT_EQ(nested.currentFolder(), "P:\\b");
}

TEST_F(PosixFolders, StartFolderOnNoDriveIsTheFirstDrivesRoot) {
    // "/" is under neither drive; M is expected although N is listed first, so "first" means first
    // in letter order.
    PosixFileSystem files({driveAt('N', films.root()), driveAt('M', music.root())}, "/");
    EXPECT_EQ(files.currentFolder(), "M:\\");
}

// Three mappings go in (n, M, M) and two drives come out, sorted by letter, with 'n' reported as
// 'N'; a lowercase letter still finds its drive's case rule, and a letter with no drive answers
// false.
TEST_F(PosixFolders, DrivesComeInLetterOrderWithTheirCaseRules) {
    DriveMapping foldingDrive = driveAt('n', films.root());
    foldingDrive.info.distinguishesCase = false;
    PosixFileSystem files({foldingDrive, driveAt('M', music.root()), driveAt('M', films.root())}, "/");

    const auto drives = files.presentDrives();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].letter, 'M');
    EXPECT_EQ(drives[1].letter, 'N');
    EXPECT_TRUE(files.distinguishesCase('M'));
    EXPECT_FALSE(files.distinguishesCase('n'));
    EXPECT_FALSE(files.distinguishesCase('Q'));
    files.enterFolder("M:\\a");
    EXPECT_TRUE(isWorkingFolder(music.path("a"))) << "the first mapping for M is the one kept";
}

struct EnterFailure {
    const char* label;
    const char* path;
    std::set<int> codes;
    // The set holds every code accepted for the case, so one entry may allow more than one host
    // answer.
    const char* message;  // empty: any
};

// Google Test prints a parameter through this in test names and failure output; only the label is
// shown.
void PrintTo(const EnterFailure& row, std::ostream* out) { *out << row.label; }

class PosixEnterFolderFailure : public PosixFolders, public ::testing::WithParamInterface<EnterFailure> {};

TEST_P(PosixEnterFolderFailure, ReportsWindowsCodeAndLeavesCurrentFolder) {
    PosixFileSystem files = onMusicAndFilms(music.path("a"));
    // Entering a known folder first lets the test check that the failed entry leaves both the
    // reported folder and the host working folder where they were.
    files.enterFolder("M:\\a");
    const auto error = inOutErrorFrom([&] { files.enterFolder(GetParam().path); });
    ASSERT_TRUE(error.has_value()) << GetParam().path;
    EXPECT_TRUE(GetParam().codes.count(error->errorCode()) == 1) << "code " << error->errorCode();
    // An empty message means any message is accepted; only the code is checked then.
    if (*GetParam().message != '\0') {
        EXPECT_EQ(error->message(), GetParam().message);
    }
    EXPECT_EQ(error->className(), "EInOutError");
    EXPECT_EQ(files.currentFolder(), "M:\\a");
    EXPECT_TRUE(isWorkingFolder(music.path("a")));
}

// The shared cases are in FolderTest.cpp; these need host links, or are the POSIX layer's own
// answer to a text Windows would take to the network.
INSTANTIATE_TEST_SUITE_P(
    Cases, PosixEnterFolderFailure,
    ::testing::Values(EnterFailure{"LinkLoop", "M:\\loop", {1921}, "I/O error 1921"},
                      EnterFailure{"UncPath", "\\\\server\\share", {123}, "I/O error 123"}),
    [](const ::testing::TestParamInfo<EnterFailure>& row) { return std::string(row.param.label); });

// Index 0 is the errno for the first faked call and index 1 for every later one; 0 means pass the
// call through to the real system.
int fakeErrors[2];
int fakeCalls;

int failingFchdir(int fd) {
    // fakeCalls stops counting at index 1, so for example {EINTR, 0} fails the first call only and
    // passes every retry.
    const int error = fakeErrors[std::min(fakeCalls++, 1)];
    if (error == 0) return ::fchdir(fd);
    errno = error;
    return -1;
}

// Fails the opening of the folder "a" only.
int failingOpenOfA(int folderFd, const char* name, int flags, mode_t mode) {
    // Opens of other names go straight through without advancing fakeCalls, so only opens of "a"
    // use up the faked errors.
    if (std::string_view(name) != "a") return ::openat(folderFd, name, flags, mode);
    const int error = fakeErrors[std::min(fakeCalls++, 1)];
    if (error == 0) return ::openat(folderFd, name, flags, mode);
    errno = error;
    return -1;
}

struct ErrnoCase {
    const char* label;
    int hostError;
    int code;
    std::string message;
};

void PrintTo(const ErrnoCase& row, std::ostream* out) { *out << row.label; }

class HostErrorCode : public PosixFolders, public ::testing::WithParamInterface<ErrnoCase> {};

TEST_P(HostErrorCode, BecomesWindowsCodeWithItsMessage) {
    // Entering asks the system twice: open the folder, then make it the working folder.
    for (const bool failingOpen : {true, false}) {
        SystemCalls calls = SystemCalls::real();
        if (failingOpen) calls.openat = failingOpenOfA;
        else calls.fchdir = failingFchdir;
        fakeErrors[0] = fakeErrors[1] = GetParam().hostError;
        fakeCalls = 0;
        PosixFileSystem files({driveAt('M', music.root())}, music.root().string(), calls);

        const auto error = inOutErrorFrom([&] { files.enterFolder("M:\\a"); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->errorCode(), GetParam().code);
        EXPECT_EQ(error->message(), GetParam().message);
        // The failed entry leaves the file system on the root it started at.
        EXPECT_EQ(files.currentFolder(), "M:\\");
    }
}

// Only codes 5 and 4 carry worded messages here; every other code reads "I/O error" and its
// number, and an errno with no mapping, such as EXDEV, is passed through as its own number.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostErrorCode,
    ::testing::Values(ErrnoCase{"AccessDenied", EACCES, 5, "File access denied"},
                      ErrnoCase{"NotPermitted", EPERM, 5, "File access denied"},
                      ErrnoCase{"TooManyOpenFiles", EMFILE, 4, "Too many open files"},
                      ErrnoCase{"SystemFileTableFull", ENFILE, 4, "Too many open files"},
                      ErrnoCase{"NameTooLong", ENAMETOOLONG, 206, "I/O error 206"},
                      ErrnoCase{"DeviceError", EIO, 1117, "I/O error 1117"},
                      ErrnoCase{"NoDevice", ENODEV, 21, "I/O error 21"},
                      ErrnoCase{"NetworkDownIsNotReadBeyondEnd", ENETDOWN, 53, "I/O error 53"},
                      ErrnoCase{"OtherNumberPassedThrough", EXDEV, EXDEV, "I/O error " + std::to_string(EXDEV)}),
    [](const ::testing::TestParamInfo<ErrnoCase>& row) { return std::string(row.param.label); });

TEST_F(PosixFolders, InterruptedOpenIsRetried) {
    SystemCalls calls = SystemCalls::real();
    calls.openat = failingOpenOfA;
    // The first open of "a" is interrupted and the second reaches the real openat, so success
    // shows EINTR is retried and not reported.
    fakeErrors[0] = EINTR;
    fakeErrors[1] = 0;
    fakeCalls = 0;
    PosixFileSystem files({driveAt('M', music.root())}, music.root().string(), calls);
    files.enterFolder("M:\\a");
    EXPECT_EQ(files.currentFolder(), "M:\\a");
    EXPECT_TRUE(isWorkingFolder(music.path("a")));
}

// Sets DORVANE_DRIVES, or removes it for nullptr, and puts the old value back afterwards.
class DrivesVariable {
public:
    explicit DrivesVariable(const char* value) {
        // The old value is copied into saved_ before setenv, since setenv may overwrite the
        // storage getenv's pointer refers to.
        const char* saved = std::getenv(Name);
        if (saved != nullptr) saved_ = saved;
        if (value != nullptr) setenv(Name, value, 1);
        else unsetenv(Name);
    }
    ~DrivesVariable() {
        if (saved_) setenv(Name, saved_->c_str(), 1);
        else unsetenv(Name);
    }
    // Copies are deleted because two guards would each restore the variable, the later one undoing
    // the earlier.
    DrivesVariable(const DrivesVariable&) = delete;
    DrivesVariable& operator=(const DrivesVariable&) = delete;

private:
    static constexpr const char* Name = "DORVANE_DRIVES";
    std::optional<std::string> saved_;
};

TEST_F(PosixFolders, SystemFileSystemTakesDrivesFromTheVariable) {
    // The value shows a lowercase letter, a trailing slash and an empty entry after the last
    // semicolon all being accepted.
    const std::string value = "M=" + music.root().string() + ";n=" + films.root().string() + "/;";
    const DrivesVariable variable(value.c_str());
    // createSystemFileSystem takes the process working folder as its start, so films/old is
    // expected to read as N:\old.
    fs::current_path(films.path("old"));
    const auto files = createSystemFileSystem();

    const auto drives = files->presentDrives();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].letter, 'M');
    EXPECT_EQ(drives[1].letter, 'N');
    EXPECT_EQ(files->currentFolder(), "N:\\old");
    files->enterFolder("M:\\a\\b");
    EXPECT_TRUE(isWorkingFolder(music.path("a/b")));
}

TEST_F(PosixFolders, SystemFileSystemRefusesAMalformedVariableInsteadOfTakingTheWholeMachine) {
    // C is well formed but M=music is not absolute, and the whole variable is refused with
    // EConfigurationError instead of starting with only C.
    const std::string value = "C=" + music.root().string() + ";M=music";
    const DrivesVariable variable(value.c_str());
    try {
        const auto files = createSystemFileSystem();
        ADD_FAILURE() << "started with " << files->presentDrives().size() << " drives";
    } catch (const EConfigurationError& error) {
        EXPECT_EQ(error.message(),
                  "DORVANE_DRIVES: cannot read \"M=music\" (a drive needs an absolute folder, as in M=/srv/music)");
    }
}

TEST_F(PosixFolders, SystemFileSystemWithoutAnyDriveInTheVariableHasTheHostRootAsC) {
    // Unset, empty and a lone semicolon all count as naming no drive.
    for (const char* value : {static_cast<const char*>(nullptr), "", ";"}) {
        const DrivesVariable variable(value);
        fs::current_path(music.path("a"));
        const auto files = createSystemFileSystem();

        ASSERT_FALSE(files->presentDrives().empty()) << (value ? value : "unset");
        EXPECT_EQ(files->presentDrives().front().letter, 'C');
        const std::string current = files->currentFolder();
        // Only the last two characters are checked, because the host path of music/a before it
        // depends on where the temporary tree lives.
        EXPECT_EQ(current.substr(current.size() - 2), "\\a") << current;
        files->enterFolder("C:\\");
        EXPECT_TRUE(isWorkingFolder(fs::path("/")));
    }
}

}  // namespace
}  // namespace dorvane::platform
