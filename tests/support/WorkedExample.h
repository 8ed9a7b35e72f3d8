#pragma once

#include "tests/support/TempTree.h"

#include <string>
#include <utility>
#include <vector>

namespace dorvane::testing {

// The README's worked example, opened as M:\Music: Music's own track, Jazz with two, Rock with
// one of its own and Live below it. Files are made out of order so that the sort shows.
inline void buildWorkedExample(const TempTree& tree) {
    tree.file("Music/01 Intro.mp3");
    tree.file("Music/Jazz/b.mp3");
    tree.file("Music/Jazz/a.mp3");
    tree.file("Music/Rock/r.mp3");
    tree.file("Music/Rock/Live/l2.mp3");
    tree.file("Music/Rock/Live/l1.mp3");
}

// The log lines and the track playlists ("/"-relative path, text) List One and List All write for it.
inline const std::vector<std::string> WorkedExampleListOneLog{
    "M:\\Music\\Music.m3u", "1 Files listed", "M:\\Music\\Jazz\\Jazz.m3u", "2 Files listed",
    "M:\\Music\\Rock\\Rock.m3u", "1 Files listed", " --> M:\\Music\\Music.m3u", ""};
inline const std::vector<std::string> WorkedExampleListAllLog{
    "M:\\Music\\Jazz\\Jazz.m3u", "2 Files listed", " --> M:\\Music\\Jazz\\Jazz.m3u", "",
    "M:\\Music\\Rock\\Rock.m3u", "1 Files listed", "M:\\Music\\Rock\\Live\\Live.m3u", "2 Files listed",
    " --> M:\\Music\\Rock\\Rock.m3u", ""};
inline const std::vector<std::pair<std::string, std::string>> WorkedExampleTrackPlaylists{
    {"Music/Jazz/Jazz.m3u", "a.mp3\r\nb.mp3\r\n"},
    {"Music/Rock/Live/Live.m3u", "l1.mp3\r\nl2.mp3\r\n"},
};

}  // namespace dorvane::testing
