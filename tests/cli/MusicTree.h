#pragma once

#include "tests/support/TempTree.h"

#include <string>

namespace dorvane::cli {

// The command line's small library: a folder with tracks of its own, an empty subfolder and
// one with a track, and the run log List One writes for it.
inline void makeMusicTree(const testing::TempTree& tree) {
    tree.file("Music/a.mp3");
    tree.file("Music/b.mp3");
    tree.folder("Music/Jazz");
    tree.file("Music/Rock/r.mp3");
}

inline const std::string MusicLog = "M:\\Music\\Music.m3u\n2 Files listed\nM:\\Music\\Jazz\\Jazz.m3u\n0 Files listed\n"
                                    "M:\\Music\\Rock\\Rock.m3u\n1 Files listed\n --> M:\\Music\\Music.m3u\n\n";

}  // namespace dorvane::cli
