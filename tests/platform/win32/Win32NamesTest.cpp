/*
 * Checks names outside the ANSI code page through the Win32 layer. Folders with such names are
 * entered and listed with their UTF-8 names unchanged, a playlist is saved under such a name, and
 * a name with no UTF-8 form is left out of a listing. Playlist bytes are checked against the
 * process code page. The held-folder tests start another program to rename folders of the current
 * path and expect the rename to fail until the walk leaves them. A last test has the fake report a
 * link of another user and expects entering it to fail while the folder stays.
 */
#include "platform/Errors.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/WideText.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/win32/FakeSystemCalls.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Names outside the ANSI code page, as the Win32 layer takes them from the system and back.
namespace dorvane::platform {
namespace {

using dorvane::testing::fakeCalls;
using dorvane::testing::fakeSystem;
using dorvane::testing::inOutErrorFrom;
using dorvane::testing::TempTree;
namespace fs = std::filesystem;

// The attributes each listed test file is expected to report.
constexpr unsigned File = attribute::Archive;
const std::string Japanese = "\xE6\x97\xA5\xE6\x9C\xAC";             // 日本
const std::string Song = "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C.mp3";  // 日本の歌.mp3
const std::string Omega = "\xCE\xA9mega.mp3";                          // Ωmega.mp3
const std::string Bjork = "Bj\xC3\xB6rk.mp3";                          // Björk.mp3

// Copies the path's UTF-8 bytes into a std::string, since u8string holds char8_t.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

class UnicodeNames : public ::testing::Test {
protected:
    UnicodeNames() {
        // Four files side by side in Album, one of them plain ASCII, and one more file inside a
        // folder whose own name is outside the code page.
        for (const std::string& name : {Bjork, Song, Omega, std::string("plain.mp3")}) tree.file("Artist/Album/" + name);
        tree.file("Artist/" + Japanese + "/x.mp3");
    }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(UnicodeNames, AFolderOutsideTheCodePageIsEnteredAndItsNamesListedAsTheyAre) {
    const auto files = dorvane::testing::fileSystemOnTree(tree);
    files->enterFolder("M:\\Artist\\" + Japanese);
    // The folder comes back in the same UTF-8 bytes it was entered with.
    EXPECT_EQ(files->currentFolder(), "M:\\Artist\\" + Japanese);
    EXPECT_EQ(dorvane::testing::entryMap(*files, "M:\\Artist\\" + Japanese, "*.mp3"),
              (std::map<std::string, unsigned>{{"x.mp3", File}}));
    EXPECT_EQ(dorvane::testing::entryMap(*files, "M:\\Artist\\Album", "*.mp3"),
              (std::map<std::string, unsigned>{{Bjork, File}, {Song, File}, {Omega, File}, {"plain.mp3", File}}));
}

TEST_F(UnicodeNames, APlaylistIsSavedUnderItsRealName) {
    const auto files = dorvane::testing::fileSystemOnTree(tree);
    // Both the folder and the file name are outside the code page; reading the host file under
    // that same name shows it was saved under it.
    files->saveFile("M:\\Artist\\" + Japanese + "\\" + Japanese + ".m3u", "x.mp3\r\n");
    EXPECT_EQ(tree.read("Artist/" + Japanese + "/" + Japanese + ".m3u"), "x.mp3\r\n");
}

TEST(UnicodeNameListing, ANameUtf8CannotHoldIsLeftOut) {
    dorvane::testing::resetFakeSystem();
    // The middle entry is given by its wide name, which holds a lone high surrogate (0xD800) that
    // no UTF-8 text can carry; the entries on either side still come out.
    fakeSystem().entries = {{"a.mp3", File}, {"", File, std::wstring{L'b', wchar_t(0xD800), L'.', L'm', L'p', L'3'}},
                            {Omega, File}};
    Win32FileSystem files(fakeCalls());
    EXPECT_EQ(dorvane::testing::listEntries(files, "C:\\Music", "*.mp3"),
              (std::vector<std::pair<std::string, unsigned>>{{"a.mp3", File}, {Omega, File}}));
}

// The bytes a playlist is saved as: the ANSI code page's when every line fits, else UTF-8
// behind its mark and "#EXTM3U", so that a Windows player reads it as UTF-8.
TEST(PlaylistBytes, CodePageWhereEveryLineFitsElseMarkedUtf8) {
    Win32FileSystem files(fakeCalls());
    const std::string snowman = "Snow\xE2\x98\x83man.mp3\r\n";  // in no ANSI code page
    const std::string mark = "\xEF\xBB\xBF";
    struct Row {
        const char* label;
        std::string text, bytes;
    };
    // These rows hold under any code page: ASCII and empty text pass unchanged, and a single line
    // outside the code page turns the whole text into marked UTF-8. #EXTM3U is added only when the
    // text does not already start with it.
    std::vector<Row> rows{
        {"AsciiUnchanged", "a.mp3\r\nJazz\\Jazz.m3u\r\n", "a.mp3\r\nJazz\\Jazz.m3u\r\n"},
        {"EmptyUnchanged", "", ""},
        {"OneLineOutsideMarksTheWhole", "a.mp3\r\n" + snowman, mark + "#EXTM3U\r\na.mp3\r\n" + snowman},
        {"HeaderNotDoubled", "#EXTM3U\r\n" + snowman, mark + "#EXTM3U\r\n" + snowman},
    };
    // The remaining rows depend on the code page the process runs under, so each pair is added
    // only under its own code page.
    if (GetACP() == 1252) {
        rows.push_back({"LatinInCodePage1252", Bjork + "\r\n", "Bj\xF6rk.mp3\r\n"});
        rows.push_back({"JapaneseOutside1252", Song + "\r\n", mark + "#EXTM3U\r\n" + Song + "\r\n"});
    }
    if (GetACP() == 932) {
        rows.push_back({"JapaneseInCodePage932", Japanese + "\r\n", "\x93\xFA\x96\x7B\r\n"});
        rows.push_back({"UmlautOutside932", Bjork + "\r\n", mark + "#EXTM3U\r\n" + Bjork + "\r\n"});
    }
    for (const Row& row : rows)
        EXPECT_EQ(files.playlistBytes(row.text), row.bytes) << row.label << ", code page " << GetACP();
}

// The folders of the current path are held open without delete sharing while the program is
// inside them, so that no other program renames them or swaps a link in meanwhile.
class HeldFolders : public ::testing::Test {
protected:
    HeldFolders() { tree.file("Music/Rock/r.mp3"); }

    // Another program renames the folder; whether the name then exists in its place.
    bool renamedByAnotherProgram(const std::string& relative, const std::string& newName) {
        const fs::path from = tree.path(relative);
        // ren takes a bare new name, so the folder is renamed in the folder where it stands.
        std::wstring command = L"cmd.exe /c ren \"" + from.wstring() + L"\" \"" + wideText(newName) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        // Returns false also when cmd.exe cannot be started.
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &process))
            return false;
        // Waits up to 30 seconds for ren to finish before the new name is looked for.
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // The new name is looked for in the same parent folder, through its UTF-8 bytes.
        return fs::exists(from.parent_path() / fs::path(std::u8string(newName.begin(), newName.end())));
    }

    TempTree tree;
    dorvane::testing::WorkingFolderGuard workingFolder;
};

TEST_F(HeldFolders, NoOtherProgramRenamesAFolderOfThePathUntilTheWalkLeavesIt) {
    const auto files = dorvane::testing::fileSystemOnTree(tree);
    files->enterFolder("M:\\Music\\Rock");
    // Both refused renames leave the names as they were, so Rock is still there for the last
    // rename.
    EXPECT_FALSE(renamedByAnotherProgram("Music/Rock", "Moved")) << "the current folder";
    EXPECT_FALSE(renamedByAnotherProgram("Music", "Moved")) << "a folder above it";
    EXPECT_EQ(files->currentFolder(), "M:\\Music\\Rock");

    // Going up leaves Rock, so nothing holds it any more and another program's rename goes
    // through.
    files->enterFolder("M:\\Music");
    EXPECT_TRUE(renamedByAnotherProgram("Music/Rock", "Moved")) << "a folder the walk has left";
}

TEST(HeldFolderLinks, AReparsePointOfAnotherUserIsNotEnteredAndTheFolderStays) {
    const TempTree tree;
    tree.folder("Music/Rock");
    const dorvane::testing::WorkingFolderGuard workingFolder;
    const std::string music = utf8(tree.path("Music"));
    for (const bool anotherUser : {false, true}) {
        dorvane::testing::resetFakeSystem();
        // Only Rock is reported as a reparse point; in the round with anotherUser set, its owner
        // is another user.
        fakeSystem().reparsePointFolder = music + "\\Rock";
        fakeSystem().reparsePointsOfAnotherUser = anotherUser;
        Win32FileSystem files(fakeCalls());
        // Music is entered first, so that there is a folder that must still be current after the
        // refused step.
        files.enterFolder(music);
        const auto error = inOutErrorFrom([&] { files.enterFolder(music + "\\Rock"); });
        if (!anotherUser) {
            EXPECT_FALSE(error.has_value());
            EXPECT_EQ(files.currentFolder(), music + "\\Rock");
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->errorCode(), ERROR_ACCESS_DENIED);
        EXPECT_EQ(files.currentFolder(), music);
    }
}

}  // namespace
}  // namespace dorvane::platform
