/*
 * Tests createFile of PosixFileSystem on a real temporary tree. A restrictive umask must not be
 * mistaken for a read-only file. Links at the target name and UNC paths must throw EFCreateError
 * naming the path and leave the host file as it was. A file size limit must make a write short. A
 * failing truncate, lock or status call, injected through the SystemCalls table, must keep an
 * existing file's text and leave no new file behind. The fixture maps drive M to the tree root and
 * drive R to an "unplugged" path that it does not create.
 */
#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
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

class PosixCreating : public ::testing::Test {
protected:
    // Every test starts with an empty Album folder.
    PosixCreating() { tree.folder("Album"); }

    PosixFileSystem fileSystem(SystemCalls calls = SystemCalls::real()) {
        return PosixFileSystem({driveAt('M', tree.root()), driveAt('R', tree.path("unplugged"))},
                               tree.root().string(), calls);
    }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(PosixCreating, NewFileUnderRestrictiveUmaskIsNotTakenForReadOnly) {
    // Umask 0222 strips every write bit from new files. createFile must still succeed, so its
    // read-only test cannot rest on the new file's mode. The old umask is put back after the
    // check.
    const mode_t saved = ::umask(0222);
    PosixFileSystem files = fileSystem();
    std::unique_ptr<OutputFile> file;
    EXPECT_NO_THROW(file = files.createFile("M:\\Album\\new.m3u"));
    ::umask(saved);
}

struct Refusal {
    const char* label;
    // Sets up the host tree before createFile is called.
    std::function<void(const TempTree&)> prepare;
    const char* path;
    const char* hostFile;  // what must be left as it was ("" for nothing to check)
    const char* content;   // its content before and after; nullptr: must not exist
};

// gtest prints a row by its label instead of its bytes.
void PrintTo(const Refusal& row, std::ostream* out) { *out << row.label; }

class PosixCreateFileRefusal : public PosixCreating, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PosixCreateFileRefusal, ThrowsNamingThePathAndChangesNothing) {
    const Refusal& c = GetParam();
    c.prepare(tree);
    PosixFileSystem files = fileSystem();
    // Entering Album lets the relative name in the dangling-link row resolve there.
    files.enterFolder("M:\\Album");
    try {
        files.createFile(c.path);
        ADD_FAILURE() << "no error for " << c.path;
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.className(), "EFCreateError");
        EXPECT_EQ(error.message(), std::string("Cannot create file ") + c.path);
    }
    // An empty hostFile means there is nothing to check. A null content means the host file must
    // not exist.
    if (*c.hostFile == '\0') return;
    if (c.content == nullptr) EXPECT_FALSE(tree.exists(c.hostFile)) << c.hostFile;
    else EXPECT_EQ(tree.read(c.hostFile), c.content);
}

void noPreparation(const TempTree&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, PosixCreateFileRefusal,
    // The shared cases are in CreateFileTest.cpp; these need host links, or are the POSIX
    // layer's own answer to a text Windows would take to the network.
    ::testing::Values(
        Refusal{"SymbolicLinkAtTheName",
                [](const TempTree& root) {
                    // A link at the playlist's name leads to target.txt. Writing through it would
                    // change "keep me".
                    root.file("target.txt", "keep me");
                    fs::create_symlink(root.path("target.txt"), root.path("Album/Album.m3u"));
                },
                "M:\\Album\\Album.m3u", "target.txt", "keep me"},
        Refusal{"DanglingLinkAtTheName",
                [](const TempTree& root) {
                    // The link leads nowhere. Following it would create made-through-link, which
                    // must still be absent afterwards.
                    fs::create_symlink(root.path("made-through-link"), root.path("Album/Album.m3u"));
                },
                "Album.m3u", "made-through-link", nullptr},
        Refusal{"UncPath", noPreparation, "\\\\server\\share\\x.m3u", "", nullptr}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.label); });

TEST_F(PosixCreating, WriteBeyondTheFileSizeLimitIsShort) {
    PosixFileSystem files = fileSystem();
    const int status = dorvane::testing::exitStatusInChild([&] {
        // Soft and hard limits of 10 bytes on any file this process writes.
        const rlimit limit{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 254;
        ::signal(SIGXFSZ, SIG_IGN);
        const auto file = files.createFile("M:\\Album\\Album.m3u");
        const std::string text(100, 'x');
        const std::size_t first = file->write(std::span<const char>(text.data(), text.size()));
        const std::size_t second = file->write(std::span<const char>(text.data(), text.size()));
        // Example: the first write of 100 bytes stops at 10, and the second, at the limit, writes
        // 0, so the child exits with 10. The check below also reads exactly 10 'x' bytes from the
        // file.
        return second == 0 ? static_cast<int>(first) : 255;
    });
    EXPECT_EQ(status, 10) << "exit status of the child: bytes of the first write; 255 when the second, "
                             "at the limit, did not return 0; 254 when the limit could not be set";
    EXPECT_EQ(tree.read("Album/Album.m3u"), std::string(10, 'x'));
}

// Gives the shape of a failing system call: errno set and -1 returned.
int failWith(int error) {
    errno = error;
    return -1;
}

struct SeamCase {
    const char* label;
    // Replaces one entry of the call table with a failing one.
    void (*breakCall)(SystemCalls&);
};

void PrintTo(const SeamCase& row, std::ostream* out) { *out << row.label; }

class FailingCallDuringCreate : public PosixCreating, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(FailingCallDuringCreate, LeavesExistingFileAsItWasAndNewFileAbsent) {
    tree.file("Album/Album.m3u", "old text");
    SystemCalls calls = SystemCalls::real();
    GetParam().breakCall(calls);
    PosixFileSystem files = fileSystem(calls);

    EXPECT_THROW(files.createFile("M:\\Album\\Album.m3u"), EFCreateError);
    // The broken call must not have cut or changed the file that already existed.
    EXPECT_EQ(tree.read("Album/Album.m3u"), "old text");
    EXPECT_THROW(files.createFile("M:\\Album\\New.m3u"), EFCreateError);
    // No new file may be left behind by a create that failed.
    EXPECT_FALSE(tree.exists("Album/New.m3u"));
}

// The rows fail ftruncate with EIO, flock with EWOULDBLOCK as if the file were already locked, and
// fstat with EIO.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingCallDuringCreate,
    ::testing::Values(
        SeamCase{"Truncate", [](SystemCalls& c) { c.ftruncate = [](int, off_t) { return failWith(EIO); }; }},
        SeamCase{"Lock", [](SystemCalls& c) { c.flock = [](int, int) { return failWith(EWOULDBLOCK); }; }},
        SeamCase{"Status", [](SystemCalls& c) { c.fstat = [](int, struct stat*) { return failWith(EIO); }; }}),
    [](const ::testing::TestParamInfo<SeamCase>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace dorvane::platform
