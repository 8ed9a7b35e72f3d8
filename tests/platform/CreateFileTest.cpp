#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::driveAt;
using dorvane::testing::TempTree;

void writeText(OutputFile& file, std::string_view text) {
    ASSERT_EQ(file.write(std::span<const char>(text.data(), text.size())), text.size());
}

// An open of its own on a file, as another program would hold it.
class OtherOpen {
public:
    explicit OtherOpen(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~OtherOpen() {
        if (fd_ >= 0) ::close(fd_);
    }
    OtherOpen(const OtherOpen&) = delete;
    OtherOpen& operator=(const OtherOpen&) = delete;
    bool lock() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd_;
};

class Creating : public ::testing::Test {
protected:
    Creating() { tree.folder("Album"); }

    PosixFileSystem fileSystem(SystemCalls calls = SystemCalls::real()) {
        return PosixFileSystem({driveAt('M', tree.root()), driveAt('R', tree.path("unplugged"))},
                               tree.root().string(), calls);
    }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(Creating, NewFileHoldsWhatIsWritten) {
    PosixFileSystem files = fileSystem();
    files.enterFolder("M:\\Album");
    {
        const auto file = files.createFile("Album.m3u");
        writeText(*file, "#EXTM3U\r\n");
        writeText(*file, "01.mp3\r\n");
    }
    EXPECT_EQ(tree.read("Album/Album.m3u"), "#EXTM3U\r\n01.mp3\r\n");
}

TEST_F(Creating, ReplacedFileKeepsNoOldBytes) {
    tree.file("Album/Album.m3u", "a much longer old playlist text\r\n");
    PosixFileSystem files = fileSystem();
    {
        const auto file = files.createFile("M:\\Album\\Album.m3u");
        writeText(*file, "new\r\n");
    }
    EXPECT_EQ(tree.read("Album/Album.m3u"), "new\r\n");
}

TEST_F(Creating, NewFileUnderRestrictiveUmaskIsNotTakenForReadOnly) {
    const mode_t saved = ::umask(0222);
    PosixFileSystem files = fileSystem();
    std::unique_ptr<OutputFile> file;
    EXPECT_NO_THROW(file = files.createFile("M:\\Album\\new.m3u"));
    ::umask(saved);
}

TEST_F(Creating, OpenFileShutsOutOtherLockersUntilItGoesAway) {
    PosixFileSystem files = fileSystem();
    auto file = files.createFile("M:\\Album\\Album.m3u");
    {
        const OtherOpen other(tree.path("Album/Album.m3u"));
        EXPECT_FALSE(other.lock());
    }
    file.reset();
    const OtherOpen other(tree.path("Album/Album.m3u"));
    EXPECT_TRUE(other.lock());
}

struct Refusal {
    const char* label;
    std::function<void(const TempTree&)> prepare;
    const char* path;
    const char* hostFile;  // what must be left as it was ("" for nothing to check)
    const char* content;   // its content before and after; nullptr: must not exist
    bool lockedByAnother = false;
};

void PrintTo(const Refusal& row, std::ostream* out) { *out << row.label; }

class CreateFileRefusal : public Creating, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CreateFileRefusal, ThrowsNamingThePathAndChangesNothing) {
    const Refusal& c = GetParam();
    c.prepare(tree);
    PosixFileSystem files = fileSystem();
    files.enterFolder("M:\\Album");
    std::unique_ptr<OtherOpen> holder;
    if (c.lockedByAnother) {
        holder = std::make_unique<OtherOpen>(tree.path(c.hostFile));
        ASSERT_TRUE(holder->lock());
    }

    try {
        files.createFile(c.path);
        ADD_FAILURE() << "no error for " << c.path;
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.className(), "EFCreateError");
        EXPECT_EQ(error.message(), std::string("Cannot create file ") + c.path);
    }
    if (*c.hostFile == '\0') return;
    if (c.content == nullptr) EXPECT_FALSE(tree.exists(c.hostFile)) << c.hostFile;
    else EXPECT_EQ(tree.read(c.hostFile), c.content);
}

void noPreparation(const TempTree&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateFileRefusal,
    ::testing::Values(
        Refusal{"SymbolicLinkAtTheName",
                [](const TempTree& root) {
                    root.file("target.txt", "keep me");
                    fs::create_symlink(root.path("target.txt"), root.path("Album/Album.m3u"));
                },
                "M:\\Album\\Album.m3u", "target.txt", "keep me"},
        Refusal{"DanglingLinkAtTheName",
                [](const TempTree& root) {
                    fs::create_symlink(root.path("made-through-link"), root.path("Album/Album.m3u"));
                },
                "Album.m3u", "made-through-link", nullptr},
        Refusal{"ReadOnlyFileEvenForRoot",
                [](const TempTree& root) {
                    root.file("Album/Album.m3u", "old text");
                    fs::permissions(root.path("Album/Album.m3u"), fs::perms(0444));
                },
                "M:\\Album\\Album.m3u", "Album/Album.m3u", "old text"},
        Refusal{"FileLockedByAnother", [](const TempTree& root) { root.file("Album/Album.m3u", "old text"); },
                "M:\\Album\\Album.m3u", "Album/Album.m3u", "old text", true},
        Refusal{"MissingFolder", noPreparation, "M:\\Missing\\Album.m3u", "Missing", nullptr},
        Refusal{"FolderAtTheName", [](const TempTree& root) { root.folder("Album/Album.m3u"); },
                "M:\\Album\\Album.m3u", "", nullptr},
        Refusal{"UnmappedDrive", noPreparation, "Q:\\Album.m3u", "", nullptr},
        Refusal{"DriveNotReady", noPreparation, "R:\\Album.m3u", "", nullptr},
        Refusal{"PathAsPassedNotAsResolved", noPreparation, "..\\Missing\\.\\x.m3u", "Missing", nullptr},
        Refusal{"UncPath", noPreparation, "\\\\server\\share\\x.m3u", "", nullptr}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.label); });

TEST_F(Creating, WriteBeyondTheFileSizeLimitIsShort) {
    PosixFileSystem files = fileSystem();
    const int status = dorvane::testing::exitStatusInChild([&] {
        const rlimit limit{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 254;
        ::signal(SIGXFSZ, SIG_IGN);
        const auto file = files.createFile("M:\\Album\\Album.m3u");
        const std::string text(100, 'x');
        const std::size_t first = file->write(std::span<const char>(text.data(), text.size()));
        const std::size_t second = file->write(std::span<const char>(text.data(), text.size()));
        return second == 0 ? static_cast<int>(first) : 255;
    });
    EXPECT_EQ(status, 10) << "exit status of the child: bytes of the first write; 255 when the second, "
                             "at the limit, did not return 0; 254 when the limit could not be set";
    EXPECT_EQ(tree.read("Album/Album.m3u"), std::string(10, 'x'));
}

int failWith(int error) {
    errno = error;
    return -1;
}

struct SeamCase {
    const char* label;
    void (*breakCall)(SystemCalls&);
};

void PrintTo(const SeamCase& row, std::ostream* out) { *out << row.label; }

class FailingCallDuringCreate : public Creating, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(FailingCallDuringCreate, LeavesExistingFileAsItWasAndNewFileAbsent) {
    tree.file("Album/Album.m3u", "old text");
    SystemCalls calls = SystemCalls::real();
    GetParam().breakCall(calls);
    PosixFileSystem files = fileSystem(calls);

    EXPECT_THROW(files.createFile("M:\\Album\\Album.m3u"), EFCreateError);
    EXPECT_EQ(tree.read("Album/Album.m3u"), "old text");
    EXPECT_THROW(files.createFile("M:\\Album\\New.m3u"), EFCreateError);
    EXPECT_FALSE(tree.exists("Album/New.m3u"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingCallDuringCreate,
    ::testing::Values(
        SeamCase{"Truncate", [](SystemCalls& c) { c.ftruncate = [](int, off_t) { return failWith(EIO); }; }},
        SeamCase{"Lock", [](SystemCalls& c) { c.flock = [](int, int) { return failWith(EWOULDBLOCK); }; }},
        SeamCase{"Status", [](SystemCalls& c) { c.fstat = [](int, struct stat*) { return failWith(EIO); }; }}),
    [](const ::testing::TestParamInfo<SeamCase>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace dorvane::platform
