#pragma once

#include "ProgramIdentity.h"
#include "platform/FileSystem.h"
#include "playlist/WalkWindow.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dorvane::playlist {

// How the written playlists look beyond the folder names they hold.
struct PlaylistStyle {
    // Between a subfolder and its playlist in a group line: what the host's players resolve.
    char groupSeparator = '\\';
    // A "#EXTM3U" first line, which some players need to take a one-name playlist.
    bool extendedHeader = false;
};

// The two playlist commands and the steps they share, with the run counters.
class PlaylistWalks {
public:
    PlaylistWalks(WalkWindow& window, platform::FileSystem& fileSystem);

    const PlaylistStyle& style() const { return style_; }
    void setStyle(const PlaylistStyle& style) { style_ = style; }

    std::int32_t DirCount() const { return dirCount_; }
    std::int32_t FileTotal() const { return fileTotal_; }

    // "List &One": the tree's folder and its immediate subfolders.
    void ListOne();
    // "List &All": the List One walk for every immediate subfolder of the tree's folder.
    void ListAll();

    // Logs, counts and (when asked) writes the playlist of the folder fllb shows.
    void ListDirectory();
    // Lists the walked folder and each of sdrlb's subfolders, then its group playlist.
    void ListDirectoryGroup(const std::string& walkPath);

private:
    void resetCounters();
    void save(const LineBuffer& lines, const std::string& path);

    WalkWindow& window_;
    platform::FileSystem& fileSystem_;
    std::int32_t dirCount_ = 0;
    std::int32_t fileTotal_ = 0;
    PlaylistStyle style_;
};

}  // namespace dorvane::playlist
