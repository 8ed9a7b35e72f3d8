#include "playlist/LineBuffer.h"

#include "platform/Errors.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dorvane::playlist {
namespace {

using testing::TempTree;

class PlaylistFile : public ::testing::Test {
protected:
    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs = testing::fileSystemOnTree(tree);
};

TEST_F(PlaylistFile, TwoLinesGiveExactlyFourteenBytes) {
    LineBuffer buffer;
    buffer.append("a.mp3");
    buffer.append("b.mp3");
    buffer.saveToFile(*fs, "M:\\a.m3u");
    EXPECT_EQ(tree.read("a.m3u"), std::string("a.mp3\r\nb.mp3\r\n"));
}

TEST_F(PlaylistFile, AnEmptyBufferEmptiesAnExistingFile) {
    tree.file("x.m3u", "old contents\r\n");
    LineBuffer().saveToFile(*fs, "M:\\x.m3u");
    EXPECT_EQ(tree.read("x.m3u"), "");
}

TEST_F(PlaylistFile, ALongerOldFileLeavesNoBytesBehind) {
    tree.file("x.m3u", std::string(1000, 'o'));
    LineBuffer buffer({"new.mp3"});
    buffer.saveToFile(*fs, "M:\\x.m3u");
    EXPECT_EQ(tree.read("x.m3u"), "new.mp3\r\n");
}

TEST_F(PlaylistFile, NameBytesAboveAsciiAreWrittenAsTheyAre) {
    LineBuffer buffer({"caf\xE9.mp3"});
    buffer.saveToFile(*fs, "M:\\x.m3u");
    EXPECT_EQ(tree.read("x.m3u"), "caf\xE9.mp3\r\n");
}

TEST_F(PlaylistFile, CreationFailuresNameThePathExactlyAsPassedAndChangeNothing) {
    tree.file("locked.m3u", "keep\r\n");
    std::filesystem::permissions(tree.path("locked.m3u"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read);
    const LineBuffer buffer({"a.mp3"});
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
    EXPECT_FALSE(tree.exists("missing"));
}

}  // namespace
}  // namespace dorvane::playlist
