/*
 * Writes playlists through a test window over a temporary tree and compares the written files byte
 * for byte, with each line ending in CRLF. StyledWalk::window replaces any earlier window with a
 * fresh one for the given settings and turns on file writing, so a test can build several windows
 * in a loop. The tests then open a folder, run List One or List All, and read the playlists back.
 * Parameterised tables check which lines are reported as lost to players, that the program's own
 * playlists stay out of later listings, and where "./" prefixes go.
 */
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

// Each line gets its own CRLF, the last one included, so an empty list gives an empty string,
// which is what an empty playlist reads as.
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
    // The previous window is released when the new one is stored.
    FormUnderTest& window(const platform::UserSettings& settings) {
        form_ = std::make_unique<FormUnderTest>(*fs, form::UserChoices{nullptr, settings});
        form_->setGenerateFiles(true);
        return *form_;
    }

    TempTree tree;
    // tree is declared first, so its folder exists before fs is built from it.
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

    // Own tracks come first in name order and cover.jpg is left out by the mask; then come each
    // subfolder's tracks in name order, Blues before Rock, and Jazz adds no line.
    EXPECT_EQ(tree.read("Music/Music.m3u"),
              text({"a.mp3", "b.mp3", under("Blues", "x.mp3"), under("Rock", "1.MP3"), under("Rock", "2.mp3")}));
    EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), "1.MP3\r\n2.mp3\r\n") << "folder playlists stay as they are";
    // Jazz holds only notes.txt, yet its playlist is still written, empty.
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

    // The artist's own track leads, then Album 1 and Album 2 in name order, whatever order they
    // were made in.
    EXPECT_EQ(tree.read("Lib/Artist/Artist.m3u"),
              text({"single.mp3", under("Album 1", "a.mp3"), under("Album 2", "b.mp3")}));
    EXPECT_FALSE(tree.exists("Lib/Empty/Empty.m3u")) << "a group without tracks is not written";
    // A leaf folder without tracks still gets an empty folder playlist, unlike the group above it.
    EXPECT_EQ(tree.read("Lib/Empty/Nothing/Nothing.m3u"), "");
}

TEST_F(StyledWalk, TheMaskChoosesWhatTheFileListAndThePlaylistsHold) {
    for (const char* name : {"c.ogg", "a.flac", "b.mp3", "d.OPUS", "cover.jpg"}) tree.file(std::string("Music/") + name);
    FormUnderTest& form = window({.mask = "*.flac;*.ogg;*.opus"});
    form.openFolder("M:\\Music");
    // The mask matches extensions without regard to case, so d.OPUS is listed; b.mp3 and cover.jpg
    // are not.
    EXPECT_EQ(form.form.fllb.entries(), (Lines{"a.flac", "c.ogg", "d.OPUS"}));
    form.form.lstcbClick();
    EXPECT_EQ(tree.read("Music/Music.m3u"), "a.flac\r\nc.ogg\r\nd.OPUS\r\n");
}

TEST_F(StyledWalk, TheSeparatorTheUserNamedStandsInEveryGroupLineOfEitherSystem) {
    tree.file("Music/Rock/r.mp3");
    tree.file("Music/Jazz/j.mp3");
    // Both windows share one tree, so the second run rewrites Music.m3u and the check sees only
    // that run's separator.
    for (const char separator : {'/', '\\'}) {
        FormUnderTest& form = window({.groupSeparator = separator});
        form.openFolder("M:\\Music");
        form.form.lstcbClick();
        // Nested groups point at each subfolder's own playlist, joined with the chosen separator.
        EXPECT_EQ(tree.read("Music/Music.m3u"),
                  text({std::string("Jazz") + separator + "Jazz.m3u", std::string("Rock") + separator + "Rock.m3u"}))
            << separator;
    }
}

using Reason = LineLostToPlayers::Reason;

// Keeps the reason and path of each reported line, so whole lists can be compared with ==.
struct LostLine {
    Reason reason;
    std::string path;
    bool operator==(const LostLine&) const = default;
};

std::vector<LostLine> lostLinesOf(const FormUnderTest& form) {
    std::vector<LostLine> lines;
    for (const LineLostToPlayers& line : form.form.linesLostToPlayers()) lines.push_back({line.reason, line.path});
    return lines;
}

// Each row: a tree under Music, the settings, what List One on Music must warn of in walk
// order (folder playlists first, the group last), and the group playlist it writes.
struct LostLineCase {
    const char* name;
    Lines files;
    platform::UserSettings settings;
    std::vector<LostLine> lost;
    Lines group;
};

class LinesPlayersLose : public StyledWalk, public ::testing::WithParamInterface<LostLineCase> {};

TEST_P(LinesPlayersLose, AreNamedOncePerCommandAndThoseThatReplayAFolderLeftOut) {
    for (const std::string& file : GetParam().files) tree.file("Music/" + file);
    FormUnderTest& form = window(GetParam().settings);
    form.openFolder("M:\\Music");
    form.form.lstcbClick();
    EXPECT_EQ(lostLinesOf(form), GetParam().lost);
    Lines group;
    for (const std::string& line : GetParam().group) {
        // The tables write group lines with '/', which is swapped here for the system's separator
        // so one table serves both systems.
        std::string withSeparator = line;
        for (char& c : withSeparator)
            if (c == '/') c = testing::systemAnswers.groupSeparator;
        group.push_back(withSeparator);
    }
    EXPECT_EQ(tree.read("Music/Music.m3u"), text(group));
    // Running the command again must report the same list, not the first run's entries twice.
    form.form.lstcbClick();
    EXPECT_EQ(lostLinesOf(form), GetParam().lost) << "a second command starts afresh";
}

// In a nested group the lost line is the subfolder playlist, so one Comment names #Hash.m3u; in a
// flat group the track line itself is lost. #1 Hit.mp3 in Stress is lost from its folder playlist,
// then left out of the flat group with FolderReplay, leaving Stress/a.mp3. a#b and 50%25 are each
// reported twice, folder playlist then group, while 100% is not. Music's own #1 Hit.mp3 is named
// twice yet stays in the group.
INSTANTIATE_TEST_SUITE_P(
    Names, LinesPlayersLose,
    ::testing::Values(
        LostLineCase{"HashFolderInANestedGroup", {"#Hash/t1.mp3"}, {},
                     {{Reason::Comment, "M:\\Music\\#Hash\\#Hash.m3u"}}, {"#Hash/#Hash.m3u"}},
        LostLineCase{"HashFolderInAFlatGroup", {"#Hash/t1.mp3"}, {.flatGroups = true},
                     {{Reason::Comment, "M:\\Music\\#Hash\\t1.mp3"}}, {"#Hash/t1.mp3"}},
        LostLineCase{"HashTrackOfAFolderIsLeftOutOfTheFlatGroup", {"Stress/#1 Hit.mp3", "Stress/a.mp3"},
                     {.flatGroups = true},
                     {{Reason::Comment, "M:\\Music\\Stress\\#1 Hit.mp3"},
                      {Reason::FolderReplay, "M:\\Music\\Stress\\#1 Hit.mp3"}},
                     {"Stress/a.mp3"}},
        LostLineCase{"HashAndEscapesInsideANameAreAddressParts", {"Rock/a#b.mp3", "Rock/50%25.mp3", "Rock/100%.mp3"},
                     {.flatGroups = true},
                     {{Reason::AddressPart, "M:\\Music\\Rock\\50%25.mp3"},
                      {Reason::AddressPart, "M:\\Music\\Rock\\a#b.mp3"},
                      {Reason::AddressPart, "M:\\Music\\Rock\\50%25.mp3"},
                      {Reason::AddressPart, "M:\\Music\\Rock\\a#b.mp3"}},
                     {"Rock/100%.mp3", "Rock/50%25.mp3", "Rock/a#b.mp3"}},
        LostLineCase{"OwnTracksBeginningWithHash", {"#1 Hit.mp3", "a.mp3"}, {.flatGroups = true},
                     {{Reason::Comment, "M:\\Music\\#1 Hit.mp3"}, {Reason::Comment, "M:\\Music\\#1 Hit.mp3"}},
                     {"#1 Hit.mp3", "a.mp3"}},
        LostLineCase{"PlainNamesLoseNothing", {"Rock/r.mp3", "Rock/100% Pure.mp3"}, {}, {}, {"Rock/Rock.m3u"}}),
    [](const ::testing::TestParamInfo<LostLineCase>& row) { return std::string(row.param.name); });

// The window has no error stream: its run log ends with the warning, after the command's lines.
TEST_F(StyledWalk, TheWindowsRunLogEndsWithTheWarning) {
    tree.file("Music/#Live/x.mp3");
    tree.file("Music/Stress/#1 Hit.mp3");
    tree.file("Music/Stress/a%20b.mp3");
    FormUnderTest& form = window({.flatGroups = true});
    form.openFolder("M:\\Music");
    form.form.lstcbClick();
    const Lines log = form.logLines();
    // log.end() - 9 needs at least nine lines, hence the ASSERT first.
    ASSERT_GE(log.size(), 9u);
    // Each reason gets a heading followed by paths indented two spaces, in walk order: Stress's
    // folder playlist line comes before the group's #Live line, and a%20b appears once per
    // playlist that holds it.
    EXPECT_EQ(Lines(log.end() - 9, log.end()),
              (Lines{"",
                     "Players skip playlist lines beginning with \"#\"; not played:",
                     "  M:\\Music\\Stress\\#1 Hit.mp3", "  M:\\Music\\#Live\\x.mp3",
                     "VLC reads \"#\", \"?\" and \"%xx\" in a playlist line as parts of an address; not played there:",
                     "  M:\\Music\\Stress\\a%20b.mp3", "  M:\\Music\\Stress\\a%20b.mp3",
                     "Left out of the playlists, as VLC would play the whole folder in their place:",
                     "  M:\\Music\\Stress\\#1 Hit.mp3"}));
}

// "*.*" lets the playlists Dorvane writes into the listings from the second run on.
struct OwnPlaylistCase {
    const char* name;
    platform::UserSettings settings;
    std::string group;
    std::string rock;
};

class OwnPlaylists : public StyledWalk, public ::testing::WithParamInterface<OwnPlaylistCase> {};

TEST_P(OwnPlaylists, AreNeverListedInThemselvesOrInAGroup) {
    tree.file("Music/a.mp3");
    tree.file("Music/Rock/r.mp3");
    tree.file("Music/Rock/notes.m3u");
    FormUnderTest& form = window(GetParam().settings);
    form.openFolder("M:\\Music");
    // The second run lists with the first run's playlists on disk, so equal output on both runs
    // shows they were left out; notes.m3u is not one of them and is listed.
    for (int run = 1; run <= 2; ++run) {
        form.form.lstcbClick();
        EXPECT_EQ(tree.read("Music/Music.m3u"), GetParam().group) << "run " << run;
        EXPECT_EQ(tree.read("Music/Rock/Rock.m3u"), GetParam().rock) << "run " << run;
    }
}

// With * the result matches *.*. The flat group takes Rock's notes.m3u but not Rock.m3u or
// Music.m3u, and *.m3u leaves Rock holding only notes.m3u.
INSTANTIATE_TEST_SUITE_P(
    Masks, OwnPlaylists,
    ::testing::Values(
        OwnPlaylistCase{"EveryNameNested", {.mask = "*.*"}, text({under("Rock", "Rock.m3u")}),
                        text({"notes.m3u", "r.mp3"})},
        OwnPlaylistCase{"StarNested", {.mask = "*"}, text({under("Rock", "Rock.m3u")}), text({"notes.m3u", "r.mp3"})},
        OwnPlaylistCase{"EveryNameFlat", {.flatGroups = true, .mask = "*.*"},
                        text({"a.mp3", under("Rock", "notes.m3u"), under("Rock", "r.mp3")}),
                        text({"notes.m3u", "r.mp3"})},
        OwnPlaylistCase{"PlaylistsOnly", {.mask = "*.m3u"}, text({under("Rock", "Rock.m3u")}), text({"notes.m3u"})}),
    [](const ::testing::TestParamInfo<OwnPlaylistCase>& row) { return std::string(row.param.name); });

#ifndef _WIN32
// Windows keeps ":" out of names; on Linux a name can begin with "Live:" or with white space.
struct HeaderCase {
    const char* name;
    platform::UserSettings settings;
    std::string folderPlaylist;
    std::string groupPlaylist;
};

class ExtendedHeader : public ::testing::TestWithParam<HeaderCase> {};

// Builds its own tree and file system rather than using StyledWalk.
TEST_P(ExtendedHeader, NamesPlayersWouldMisreadGetDotSlashAndOthersKeepTheirBytes) {
    TempTree tree;
    for (const char* name : {" Intro.mp3", "Live: 1999.mp3", "a:b.mp3", "1:2.mp3", "\tTab.mp3", ":x.mp3", "Plain.mp3",
                             "Side-A: Intro.mp3", "Vol.2: Remix.mp3", "B2: Track.mp3", "C++: Code.mp3", "1999: Live.mp3",
                             "\xC2\xA0No-break.mp3"})
        tree.file(std::string("Music/Live: 2001/") + name);
    tree.file("Music/ Demos/d.mp3");
    tree.file("Music/Rock/r.mp3");
    tree.file("Music/Side-A: Live/s.mp3");
    const auto fs = testing::fileSystemOnTree(tree);
    FormUnderTest window(*fs, form::UserChoices{nullptr, GetParam().settings});
    window.setGenerateFiles(true);
    window.openFolder("M:\\Music");
    window.form.lstcbClick();
    EXPECT_EQ(tree.read("Music/Live: 2001/Live: 2001.m3u"), GetParam().folderPlaylist);
    EXPECT_EQ(tree.read("Music/Music.m3u"), GetParam().groupPlaylist);
}

// In the order the listing sorts them (bytes, ASCII letters folded), each with "./" or without.
const std::vector<std::pair<std::string, bool>> Tracks{
    {"\tTab.mp3", true},        {" Intro.mp3", true},       {"1999: Live.mp3", true},  {"1:2.mp3", true},
    {":x.mp3", true},           {"a:b.mp3", true},          {"B2: Track.mp3", true},   {"C++: Code.mp3", true},
    {"Live: 1999.mp3", true},   {"Plain.mp3", false},       {"Side-A: Intro.mp3", true}, {"Vol.2: Remix.mp3", true},
    {"\xC2\xA0No-break.mp3", true}};

std::string tracksText(bool header, const std::string& folder = "") {
    std::string text = header ? "#EXTM3U\r\n" : "";
    for (const auto& [name, prefixed] : Tracks) text += (header && prefixed ? "./" : "") + folder + name + "\r\n";
    return text;
}

// Without a header no line is prefixed. With one, the group lines for " Demos", "Live: 2001" and
// "Side-A: Live" get ./ and Rock does not; the space-led " Demos" sorts first.
INSTANTIATE_TEST_SUITE_P(
    Settings, ExtendedHeader,
    ::testing::Values(
        HeaderCase{"WithoutHeaderEveryNameAsItIs", {}, tracksText(false),
                   " Demos/ Demos.m3u\r\nLive: 2001/Live: 2001.m3u\r\nRock/Rock.m3u\r\nSide-A: Live/Side-A: Live.m3u\r\n"},
        HeaderCase{"WithHeader", {.extendedHeader = true}, tracksText(true),
                   "#EXTM3U\r\n./ Demos/ Demos.m3u\r\n./Live: 2001/Live: 2001.m3u\r\nRock/Rock.m3u\r\n"
                   "./Side-A: Live/Side-A: Live.m3u\r\n"},
        HeaderCase{"WithHeaderAndFlatGroups", {.extendedHeader = true, .flatGroups = true}, tracksText(true),
                   "#EXTM3U\r\n./ Demos/d.mp3\r\n" + tracksText(false, "./Live: 2001/") + "Rock/r.mp3\r\n"
                   "./Side-A: Live/s.mp3\r\n"}),
    [](const ::testing::TestParamInfo<HeaderCase>& row) { return std::string(row.param.name); });
#endif

}  // namespace
}  // namespace dorvane::playlist
