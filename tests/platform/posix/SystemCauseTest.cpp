// SPDX-License-Identifier: MIT
// The host path and the system's reason an error carries beside the message the box shows.
#include "platform/Errors.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/posix/PosixTestSupport.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>

namespace dorvane::platform {
namespace {

using dorvane::testing::TempTree;

// One refusal: prepare shapes the tree beside the Album folder, act makes the failing call, and
// the last three fields are what the caught Exception must report.
struct CauseRow {
    const char* name;
    std::function<void(const TempTree&)> prepare;
    std::function<void(FileSystem&)> act;
    std::string message;    // the box's words, unchanged
    std::string relative;   // the host path, below the tree's root
    // Compared exactly with systemReason().
    std::string reason;
};

class SystemCause : public ::testing::TestWithParam<CauseRow> {};

// With ".m3u" appended, the file name has 256 characters, while prepare creates the 252-character
// folder; the row expects only the file's creation to be refused.
const std::string LongName(252, 'x');

TEST_P(SystemCause, TheErrorNamesTheHostPathAndTheReasonAndKeepsItsMessage) {
    const CauseRow& row = GetParam();
    TempTree tree;
    tree.folder("Album");
    row.prepare(tree);
    // Only drive M is mapped, at the tree root, and the start folder is that root too, so
    // "M:\Gone" lands on root/Gone.
    PosixFileSystem files({dorvane::testing::driveAt('M', tree.root())}, tree.root().string());
    try {
        row.act(files);
        // Reached only when act returns normally; a thrown Exception goes to the catch below, and
        // any other exception type escapes for gtest to report.
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), row.message);
        // hostPath is the full host path, e.g. root/Album/Album.m3u, and not the drive path the
        // message uses.
        EXPECT_EQ(error.hostPath(), (tree.root() / row.relative).string());
        EXPECT_EQ(error.systemReason(), row.reason);
    }
}

// Each test name comes from the row's name field, so every name must be unique and valid as a
// gtest identifier.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SystemCause,
    ::testing::Values(
        CauseRow{"FolderAtThePlaylistName", [](const TempTree& tree) { tree.folder("Album/Album.m3u"); },
                 [](FileSystem& files) { files.saveFile("M:\\Album\\Album.m3u", "a\r\n"); },
                 "Cannot create file M:\\Album\\Album.m3u", "Album/Album.m3u", "Is a directory"},
        CauseRow{"FifoAtThePlaylistName",
                 [](const TempTree& tree) { mkfifo(tree.path("Album/Album.m3u").c_str(), 0600); },
                 [](FileSystem& files) { files.saveFile("M:\\Album\\Album.m3u", "a\r\n"); },
                 "Cannot create file M:\\Album\\Album.m3u", "Album/Album.m3u", "a FIFO"},
        CauseRow{"NameLongerThanTheSystemTakes", [](const TempTree& tree) { tree.folder(LongName); },
                 [](FileSystem& files) { files.saveFile("M:\\" + LongName + "\\" + LongName + ".m3u", "a\r\n"); },
                 "Cannot create file M:\\" + LongName + "\\" + LongName + ".m3u", LongName + "/" + LongName + ".m3u",
                 "File name too long"},
        CauseRow{"MissingFolderEntered", [](const TempTree&) {},
                 [](FileSystem& files) { files.enterFolder("M:\\Gone"); }, "File not found", "Gone",
                 "No such file or directory"},
        CauseRow{"FileListedAsAFolder", [](const TempTree& tree) { tree.file("Album/a.mp3"); },
                 [](FileSystem& files) { files.forEachEntry("M:\\Album\\a.mp3", "*.*", 0, [](const DirectoryEntry&) {}); },
                 "I/O error 267", "Album/a.mp3", "Not a directory"}),
    [](const ::testing::TestParamInfo<CauseRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dorvane::platform
