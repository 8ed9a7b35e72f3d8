#include "tests/support/FormUnderTest.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What the user's settings change in the written playlists: flat group playlists, the
// "#EXTM3U" header with "./" before names players would misread, the file list's mask, and
// the names players take for comments. The window takes them from its file system's settings.
namespace dorvane::playlist {
namespace {

using testing::FormUnderTest;
using testing::TempTree;
using Lines = std::vector<std::string>;

std::string text(const Lines& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += line + "\r\n";
    return joined;
}

// A line of a group playlist with this system's separator: "Rock" and "r.mp3" give Rock/r.mp3.
std::string under(const std::string& folder, const std::string& name) {
    return folder + testing::systemAnswers.groupSeparator + name;
}

class StyledWalk : public ::testing::Test {
protected:
    FormUnderTest& window(const platform::UserSettings& settings) {
        form_ = std::make_unique<FormUnderTest>(*fs, form::UserChoices{nullptr, settings});
        form_->setGenerateFiles(true);
        return *form_;
    }

    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs = testing::fileSystemOnTree(tree);

private:
    std::unique_ptr<FormUnderTest> form_;
};

TEST_F(StyledWalk, AFlatGroupListsTheFoldersOwnTracksThenEverySubfoldersInTheWalksOrder) {
    for (const char* name : {"b.mp3", "a.mp3", "cover.jpg"}) tree.file(std::string("Music/") + name);
    tree.file("Music/Jazz/notes.txt");
    for (const char* name : {"2.mp3", "1.MP3"}) tree.file(std::string("Music/Rock/") + name);
    tree.file("Music/Blues/x.mp3");
    FormUnderTest& form = window({.flatGroups = true});
    form.openFolder("M:\\Music");
    form.form.lstcbClick();

    EXPECT_EQ(tree.read("Music/Music.m3u"),
              text({"a.mp3", "b.mp3", under("Blues", "x.mp3"), under("Rock", "1.MP3"), under("Rock", "2.mp3")}));
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "1.MP3\r\n2.mp3\r\n") << "folder playlists stay as they are";
    EXPECT_EQ(tree.read("Music/Jazz/Jazz.m3u"), "");
    EXPECT_EQ(form.logLines().back(), "") << "the log is the same whatever the group holds";
}

TEST_F(StyledWalk, ListAllWritesAFlatGroupForEveryArtist) {
    tree.file("Lib/Artist/single.mp3");
    tree.file("Lib/Artist/Album 2/b.mp3");
    tree.file("Lib/Artist/Album 1/a.mp3");
    tree.folder("Lib/Empty/Nothing");
    FormUnderTest& form = window({.flatGroups = true});
    form.openFolder("M:\\Lib");
    form.form.lstallClick();

    EXPECT_EQ(tree.read("Lib/Artist/Artist.m3u"),
              text({"single.mp3", under("Album 1", "a.mp3"), under("Album 2", "b.mp3")}));
    EXPECT_FALSE(tree.exists("Lib/Empty/Empty.m3u")) << "a group without tracks is not written";
    EXPECT_EQ(tree.read("Lib/Empty/Nothing/Nothing.m3u"), "");
}

TEST_F(StyledWalk, TheMaskChoosesWhatTheFileListAndThePlaylistsHold) {
    for (const char* name : {"c.ogg", "a.flac", "b.mp3", "d.OPUS", "cover.jpg"}) tree.file(std::string("Music/") + name);
    FormUnderTest& form = window({.mask = "*.flac;*.ogg;*.opus"});
    form.openFolder("M:\\Music");
    EXPECT_EQ(form.form.fllb.entries(), (Lines{"a.flac", "c.ogg", "d.OPUS"}));
    form.form.lstcbClick();
    EXPECT_EQ(tree.read("Music/Music.m3u"), "a.flac\r\nc.ogg\r\nd.OPUS\r\n");
}

TEST_F(StyledWalk, TheSeparatorTheUserNamedStandsInEveryGroupLineOfEitherSystem) {
    tree.file("Music/Rock/r.mp3");
    tree.file("Music/Jazz/j.mp3");
    for (const char separator : {'/', '\\'}) {
        FormUnderTest& form = window({.groupSeparator = separator});
        form.openFolder("M:\\Music");
        form.form.lstcbClick();
        EXPECT_EQ(tree.read("Music/Music.m3u"),
                  text({std::string("Jazz") + separator + "Jazz.m3u", std::string("Rock") + separator + "Rock.m3u"}))
            << separator;
    }
}

TEST_F(StyledWalk, NamesBeginningWithHashAreNotedForTheWarningOncePerCommand) {
    tree.file("Music/#1 Hit.mp3");
    tree.file("Music/a.mp3");
    tree.file("Music/#Live/x.mp3");
    tree.file("Music/Rock/#2.mp3");
    FormUnderTest& form = window({});
    form.openFolder("M:\\Music");
    const Lines expected{"M:\\Music\\#1 Hit.mp3", "M:\\Music\\#Live", "M:\\Music\\Rock\\#2.mp3"};
    form.form.lstcbClick();
    EXPECT_EQ(form.form.namesPlayersTakeForComments(), expected);
    form.form.lstcbClick();
    EXPECT_EQ(form.form.namesPlayersTakeForComments(), expected) << "a second command starts afresh";
}

#ifndef _WIN32
// Windows keeps ":" out of names; on Linux a name can begin with "Live:" or with white space.
struct HeaderCase {
    const char* name;
    platform::UserSettings settings;
    std::string folderPlaylist;
    std::string groupPlaylist;
};

class ExtendedHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ExtendedHeader, NamesPlayersWouldMisreadGetDotSlashAndOthersKeepTheirBytes) {
    TempTree tree;
    for (const char* name : {" Intro.mp3", "Live: 1999.mp3", "a:b.mp3", "1:2.mp3", "\tTab.mp3", ":x.mp3", "Plain.mp3"})
        tree.file(std::string("Music/Live: 2001/") + name);
    tree.file("Music/ Demos/d.mp3");
    tree.file("Music/Rock/r.mp3");
    const auto fs = testing::fileSystemOnTree(tree);
    FormUnderTest window(*fs, form::UserChoices{nullptr, GetParam().settings});
    window.setGenerateFiles(true);
    window.openFolder("M:\\Music");
    window.form.lstcbClick();
    EXPECT_EQ(tree.read("Music/Live: 2001/Live: 2001.m3u"), GetParam().folderPlaylist);
    EXPECT_EQ(tree.read("Music/Music.m3u"), GetParam().groupPlaylist);
}

const std::string Tracks = "\tTab.mp3\r\n Intro.mp3\r\n1:2.mp3\r\n:x.mp3\r\na:b.mp3\r\nLive: 1999.mp3\r\nPlain.mp3\r\n";

INSTANTIATE_TEST_SUITE_P(
    Settings, ExtendedHeader,
    ::testing::Values(
        HeaderCase{"WithoutHeaderEveryNameAsItIs", {}, Tracks,
                   " Demos/ Demos.m3u\r\nLive: 2001/Live: 2001.m3u\r\nRock/Rock.m3u\r\n"},
        HeaderCase{"WithHeader", {.extendedHeader = true},
                   "#EXTM3U\r\n./\tTab.mp3\r\n./ Intro.mp3\r\n1:2.mp3\r\n:x.mp3\r\n./a:b.mp3\r\n./Live: 1999.mp3\r\n"
                   "Plain.mp3\r\n",
                   "#EXTM3U\r\n./ Demos/ Demos.m3u\r\n./Live: 2001/Live: 2001.m3u\r\nRock/Rock.m3u\r\n"},
        HeaderCase{"WithHeaderAndFlatGroups", {.extendedHeader = true, .flatGroups = true},
                   "#EXTM3U\r\n./\tTab.mp3\r\n./ Intro.mp3\r\n1:2.mp3\r\n:x.mp3\r\n./a:b.mp3\r\n./Live: 1999.mp3\r\n"
                   "Plain.mp3\r\n",
                   "#EXTM3U\r\n./ Demos/d.mp3\r\n./Live: 2001/\tTab.mp3\r\n./Live: 2001/ Intro.mp3\r\n"
                   "./Live: 2001/1:2.mp3\r\n./Live: 2001/:x.mp3\r\n./Live: 2001/a:b.mp3\r\n./Live: 2001/Live: 1999.mp3\r\n"
                   "./Live: 2001/Plain.mp3\r\nRock/r.mp3\r\n"}),
    [](const ::testing::TestParamInfo<HeaderCase>& row) { return std::string(row.param.name); });
#endif

}  // namespace
}  // namespace dorvane::playlist
