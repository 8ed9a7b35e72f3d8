/*
 * Checks LineBuffer::saveToFile writing through drive M, which a test file system maps onto a
 * temporary tree. The file must end up holding exactly text()'s bytes, with any longer old content
 * cut off. A file that cannot be created must raise EFCreateError naming the path as passed, and
 * must leave the disk untouched.
 */
#include "playlist/LineBuffer.h"

#include "platform/Errors.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dorvane::playlist {
namespace {

using testing::TempTree;

class PlaylistFile : public ::testing::Test {
protected:
    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs = testing::fileSystemOnTree(tree);
};

// The file holds the buffer's bytes and nothing else, whatever was there before.
struct SavedBytes {
    const char* name;
    std::optional<std::string> oldFile;
    std::vector<std::string> lines;
    std::string written;
};

class PlaylistFileBytes : public PlaylistFile, public ::testing::WithParamInterface<SavedBytes> {};

TEST_P(PlaylistFileBytes, HoldExactlyTheLinesEachFollowedByCrLf) {
    const SavedBytes& row = GetParam();
    // The old file is written first only for rows that carry old content.
    if (row.oldFile) tree.file("x.m3u", *row.oldFile);
    LineBuffer(row.lines).saveToFile(*fs, "M:\\x.m3u");
    EXPECT_EQ(tree.read("x.m3u"), row.written);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlaylistFileBytes,
    ::testing::Values(SavedBytes{"TwoLinesGiveExactlyFourteenBytes", std::nullopt, {"a.mp3", "b.mp3"}, "a.mp3\r\nb.mp3\r\n"},
                      SavedBytes{"AnEmptyBufferEmptiesAnExistingFile", "old contents\r\n", {}, ""},
                      SavedBytes{"ALongerOldFileLeavesNoBytesBehind", std::string(1000, 'o'), {"new.mp3"}, "new.mp3\r\n"},
                      SavedBytes{"NameBytesAboveAsciiAreWrittenAsTheyAre", std::nullopt, {"caf\xE9.mp3"}, "caf\xE9.mp3\r\n"}),
    [](const ::testing::TestParamInfo<SavedBytes>& row) { return std::string(row.param.name); });

TEST_F(PlaylistFile, CreationFailuresNameThePathExactlyAsPassedAndChangeNothing) {
    tree.file("locked.m3u", "keep\r\n");
    // The mode is replaced with read bits only, so the owner cannot open the file for writing.
    std::filesystem::permissions(tree.path("locked.m3u"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read);
    const LineBuffer buffer({"a.mp3"});
    // A path under a missing folder and a read-only file must both fail in the same way.
    for (const char* path : {"M:\\missing\\missing.m3u", "M:\\locked.m3u"}) {
        try {
            buffer.saveToFile(*fs, path);
            ADD_FAILURE() << "saved " << path;
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.message(), std::string("Cannot create file ") + path);
            EXPECT_EQ(error.className(), "EFCreateError");
        }
    }
    EXPECT_EQ(tree.read("locked.m3u"), "keep\r\n");
    // The failed save creates no folder along the way.
    EXPECT_FALSE(tree.exists("missing"));
}

}  // namespace
}  // namespace dorvane::playlist
