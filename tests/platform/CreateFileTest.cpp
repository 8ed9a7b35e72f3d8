/*
 * Checks createFile on the platform layer. It must write new files, truncate existing ones, and
 * shut other writers out while the file object lives. On refusal it must throw EFCreateError
 * naming the path exactly as passed, leaving the disk unchanged. The Creating fixture maps M to a
 * temporary tree holding an Album folder and R to a path never created, and it guards the working
 * folder. Each refusal case is a table row with a setup step, a path, and the host file whose
 * state must survive.
 */
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Creating playlist files on the platform layer of this build.
namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;
using dorvane::testing::OtherProgramOpen;
using dorvane::testing::TempTree;
using dorvane::testing::writeText;

class Creating : public ::testing::Test {
protected:
    Creating() { tree.folder("Album"); }

    std::unique_ptr<FileSystem> fileSystem() {
        // R maps to a path that is never created, which the DriveWithoutMedium row relies on.
        return dorvane::testing::fileSystemWithDrives({{'M', tree.root()}, {'R', tree.path("unplugged")}},
                                                      tree.root());
    }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(Creating, NewFileHoldsWhatIsWritten) {
    const auto files = fileSystem();
    files->enterFolder("M:\\Album");
    {
        // A relative name is resolved against M:\Album, entered just above.
        const auto file = files->createFile("Album.m3u");
        writeText(*file, "#EXTM3U\r\n");
        writeText(*file, "01.mp3\r\n");
    }
    EXPECT_EQ(tree.read("Album/Album.m3u"), "#EXTM3U\r\n01.mp3\r\n");
}

TEST_F(Creating, ReplacedFileKeepsNoOldBytes) {
    tree.file("Album/Album.m3u", "a much longer old playlist text\r\n");
    const auto files = fileSystem();
    {
        const auto file = files->createFile("M:\\Album\\Album.m3u");
        // The old content is longer, so any leftover bytes after "new\r\n" would fail the
        // comparison.
        writeText(*file, "new\r\n");
    }
    EXPECT_EQ(tree.read("Album/Album.m3u"), "new\r\n");
}

TEST_F(Creating, OpenFileShutsOutOtherWritersUntilItGoesAway) {
    const auto files = fileSystem();
    auto file = files->createFile("M:\\Album\\Album.m3u");
    // While the file object lives, another program's open must fail. After reset, the same open
    // must succeed.
    EXPECT_FALSE(OtherProgramOpen(tree.path("Album/Album.m3u")).holds());
    file.reset();
    EXPECT_TRUE(OtherProgramOpen(tree.path("Album/Album.m3u")).holds());
}

struct Refusal {
    const char* label;
    std::function<void(const TempTree&)> prepare;
    const char* path;
    const char* hostFile;  // what must be left as it was ("" for nothing to check)
    const char* content;   // its content before and after; nullptr: must not exist
    // When set, the host file is held open by another program during the attempt.
    bool heldByAnother = false;
};

// Lets googletest print a row by its label in test output.
void PrintTo(const Refusal& row, std::ostream* out) { *out << row.label; }

class CreateFileRefusal : public Creating, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CreateFileRefusal, ThrowsNamingThePathAndChangesNothing) {
    const Refusal& c = GetParam();
    c.prepare(tree);
    const auto files = fileSystem();
    files->enterFolder("M:\\Album");
    std::unique_ptr<OtherProgramOpen> holder;
    if (c.heldByAnother) {
        // The host file is held before the attempt, and ASSERT stops the test if the hold could
        // not be taken.
        holder = std::make_unique<OtherProgramOpen>(tree.path(c.hostFile));
        ASSERT_TRUE(holder->holds());
    }

    try {
        files->createFile(c.path);
        ADD_FAILURE() << "no error for " << c.path;
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.className(), "EFCreateError");
        // The message must use c.path exactly as given, with no resolving.
        EXPECT_EQ(error.message(), std::string("Cannot create file ") + c.path);
    }
    // The hold is released before the host file is read back.
    holder.reset();
    // An empty hostFile means the row has nothing on disk to check.
    if (*c.hostFile == '\0') return;
    if (c.content == nullptr) EXPECT_FALSE(tree.exists(c.hostFile)) << c.hostFile;
    else EXPECT_EQ(tree.read(c.hostFile), c.content);
}

void noPreparation(const TempTree&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateFileRefusal,
    ::testing::Values(
        Refusal{"ReadOnlyFileEvenForAnAdministrator",
                [](const TempTree& root) {
                    root.file("Album/Album.m3u", "old text");
                    // 0444 leaves no write permission for anyone.
                    fs::permissions(root.path("Album/Album.m3u"), fs::perms(0444));
                },
                "M:\\Album\\Album.m3u", "Album/Album.m3u", "old text"},
        Refusal{"FileHeldByAnother", [](const TempTree& root) { root.file("Album/Album.m3u", "old text"); },
                "M:\\Album\\Album.m3u", "Album/Album.m3u", "old text", true},
        Refusal{"MissingFolder", noPreparation, "M:\\Missing\\Album.m3u", "Missing", nullptr},
        Refusal{"FolderAtTheName", [](const TempTree& root) { root.folder("Album/Album.m3u"); },
                "M:\\Album\\Album.m3u", "", nullptr},
        Refusal{"UnmappedDrive", noPreparation, "Q:\\Album.m3u", "", nullptr},
        Refusal{"DriveWithoutMedium", noPreparation, "R:\\Album.m3u", "", nullptr},
        Refusal{"PathAsPassedNotAsResolved", noPreparation, "..\\Missing\\.\\x.m3u", "Missing", nullptr},
        Refusal{"EmptyText", noPreparation, "", "", nullptr}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace dorvane::platform
