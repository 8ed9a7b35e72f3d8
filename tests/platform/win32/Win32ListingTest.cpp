/*
 * Checks how the Win32 layer lists a folder against the fake calls: the search text it builds,
 * which entries it hands on and with which attributes, and that each search that started is closed
 * once, however it ends. A folder link is kept only when its owner passes the check. Names with a
 * line break, and names matched only through their short form, are dropped. A last test sets
 * hidden and system bits on real files and expects FolderListing to leave those files out.
 */
#include "platform/Errors.h"
#include "platform/win32/Win32FileSystem.h"
#include "playlist/FolderListing.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/win32/FakeSystemCalls.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Folder searches as the Win32 layer runs them: FindFirstFileW, FindNextFileW, FindClose.
namespace dorvane::platform {
namespace {

using dorvane::testing::fakeCalls;
using dorvane::testing::fakeSystem;
using dorvane::testing::inOutErrorFrom;
using dorvane::testing::listEntries;
using Entries = std::vector<std::pair<std::string, unsigned>>;

class Searches : public ::testing::Test {
protected:
    void SetUp() override { dorvane::testing::resetFakeSystem(); }
    Win32FileSystem files{fakeCalls()};
};

TEST_F(Searches, TheSearchTextIsTheFolderAndThePatternWithOneSeparator) {
    for (const char* folder : {"M:\\", "M:\\Album", "M:\\Album\\", "M:", "Album", "."})
        listEntries(files, folder, "*.mp3");
    EXPECT_EQ(fakeSystem().searches, (std::vector<std::string>{"M:\\*.mp3", "M:\\Album\\*.mp3", "M:\\Album\\*.mp3",
                                                               "M:*.mp3", "Album\\*.mp3", ".\\*.mp3"}));
}

TEST_F(Searches, NoMatchingNameIsAnEmptyListingAndOtherFailuresCarryTheSystemsCode) {
    // The reset fake is taken as holding no name that matches; that lists as empty, not as an
    // error.
    EXPECT_TRUE(listEntries(files, "M:\\Album").empty());
    for (const DWORD code : {DWORD{ERROR_PATH_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_NOT_READY},
                             DWORD{ERROR_DIRECTORY}}) {
        fakeSystem().searchError = code;
        const auto error = inOutErrorFrom([&] { listEntries(files, "M:\\Album"); });
        ASSERT_TRUE(error.has_value()) << code;
        EXPECT_EQ(error->errorCode(), static_cast<int>(code));
    }
    // Counts all five searches, the empty one included.
    EXPECT_EQ(fakeSystem().searchesClosed, 0) << "a search that did not start has nothing to close";
}

// A link or junction to a folder counts as a folder only when this user, the system or the
// administrators made it; its owner is asked of the reparse point itself.
TEST_F(Searches, AFolderLinkOfAnotherUserIsPassedOver) {
    constexpr DWORD FolderLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    for (const bool anotherUser : {true, false}) {
        // Reset each round, so that creates holds only this round's opens.
        dorvane::testing::resetFakeSystem();
        fakeSystem().entries = {{"Album", FILE_ATTRIBUTE_DIRECTORY}, {"party", FolderLink}};
        fakeSystem().reparsePointsOfAnotherUser = anotherUser;
        // 0x10 is FILE_ATTRIBUTE_DIRECTORY, and 0x410 adds FILE_ATTRIBUTE_REPARSE_POINT; the link
        // is dropped only in the round where its owner is another user.
        const Entries expected = anotherUser ? Entries{{"Album", 0x10}} : Entries{{"Album", 0x10}, {"party", 0x410}};
        EXPECT_EQ(listEntries(files, "M:\\Artist", "*"), expected) << anotherUser;
        ASSERT_EQ(fakeSystem().creates.size(), 1u) << "only the link's owner is asked for";
        EXPECT_EQ(fakeSystem().creates[0].path, "M:\\Artist\\party");
        // The link itself is opened, not the folder it leads to, so the owner read is the link's
        // own.
        EXPECT_NE(fakeSystem().creates[0].flags & FILE_FLAG_OPEN_REPARSE_POINT, 0u);
    }
}

TEST_F(Searches, EntriesComeInTheSystemsOrderWithTheirAttributesAsTheyAre) {
    constexpr DWORD Everything = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    // The dot entries are handed on too, in the order the fake gives them.
    fakeSystem().entries = {{".", FILE_ATTRIBUTE_DIRECTORY},
                            {"..", FILE_ATTRIBUTE_DIRECTORY},
                            {"z.mp3", Everything},
                            {"Rock", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT}};
    EXPECT_EQ(listEntries(files, "M:\\Album", "*"),
              (Entries{{".", 0x10}, {"..", 0x10}, {"z.mp3", Everything}, {"Rock", 0x410}}));
    // One close, for the search that ran to its end.
    EXPECT_EQ(fakeSystem().searchesClosed, 1);
}

TEST_F(Searches, NamesWithALineBreakAreLeftOutAndTheLongNameAloneMatches) {
    fakeSystem().entries = {{"a\rb.mp3", FILE_ATTRIBUTE_ARCHIVE},
                            {"c\nd.mp3", FILE_ATTRIBUTE_ARCHIVE},
                            {"long.mp3x", FILE_ATTRIBUTE_ARCHIVE},
                            {"ok.mp3", FILE_ATTRIBUTE_ARCHIVE}};
    // The fake hands long.mp3x on for *.mp3, yet only names whose long form matches the pattern
    // come out. Names holding \r or \n are dropped whatever they match.
    EXPECT_EQ(listEntries(files, "M:\\", "*.mp3"), (Entries{{"ok.mp3", FILE_ATTRIBUTE_ARCHIVE}}))
        << "long.mp3x matched only through its short name LONG~1.MP3";
}

TEST_F(Searches, TheSearchIsClosedOnceWhenTheVisitorThrowsOrTheSystemFails) {
    fakeSystem().entries = {{"a.mp3", FILE_ATTRIBUTE_ARCHIVE}, {"b.mp3", FILE_ATTRIBUTE_ARCHIVE}};
    // The visitor throws on the first entry; the exception leaves forEachEntry with the search
    // already closed.
    EXPECT_THROW(files.forEachEntry("M:\\", "*", 0, [](const DirectoryEntry&) { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    EXPECT_EQ(fakeSystem().searchesClosed, 1);

    // The search now ends with ERROR_NOT_READY (21) rather than with the end of the list, after
    // both entries have been handed on.
    fakeSystem().endError = ERROR_NOT_READY;
    std::vector<std::string> seen;
    const auto error = inOutErrorFrom([&] {
        files.forEachEntry("M:\\", "*", 0, [&](const DirectoryEntry& entry) { seen.emplace_back(entry.name); });
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorCode(), 21);
    EXPECT_EQ(seen, (std::vector<std::string>{"a.mp3", "b.mp3"}));
    // One more close, for the failed search, makes two in all.
    EXPECT_EQ(fakeSystem().searchesClosed, 2);
}

// Windows keeps hidden and system bits on any file; the listings leave such files out.
TEST(SystemAttributes, HiddenAndSystemFilesAreReportedAndLeftOutOfListings) {
    dorvane::testing::TempTree tree;
    tree.file("plain.mp3", "x");
    tree.file("hidden.mp3", "x");
    tree.file("system.mp3", "x");
    SetFileAttributesW(tree.path("hidden.mp3").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(tree.path("system.mp3").c_str(), FILE_ATTRIBUTE_SYSTEM);
    // SetFileAttributesW replaces all bits, so system.mp3 now holds the system bit alone; where
    // the host cannot keep that bit, the test is skipped.
    if ((GetFileAttributesW(tree.path("system.mp3").c_str()) & FILE_ATTRIBUTE_SYSTEM) == 0)
        GTEST_SKIP() << "this host keeps no DOS attributes for Wine";
    const auto files = dorvane::testing::fileSystemOnTree(tree);
    const auto entries = dorvane::testing::entryMap(*files, "M:\\", "*.mp3");
    EXPECT_NE(entries.at("hidden.mp3") & attribute::Hidden, 0u);
    EXPECT_NE(entries.at("system.mp3") & attribute::System, 0u);
    EXPECT_EQ(entries.at("plain.mp3") & (attribute::Hidden | attribute::System), 0u);

    playlist::FolderListing listing(*files);
    listing.setMask("*.mp3");
    listing.start();
    // The listing drops hidden.mp3 and system.mp3, although the raw entries above report both.
    EXPECT_EQ(listing.entries(), std::vector<std::string>{"plain.mp3"});
}

}  // namespace
}  // namespace dorvane::platform
