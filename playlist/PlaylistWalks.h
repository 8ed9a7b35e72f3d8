#pragma once

#include "platform/FileSystem.h"
#include "playlist/WalkWindow.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dorvane::playlist {

inline constexpr std::string_view ApplicationTitle = "Dorvane by quendrix";

// The two playlist commands and the steps they share, with the run counters.
class PlaylistWalks {
public:
    PlaylistWalks(WalkWindow& window, platform::FileSystem& fileSystem);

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

    WalkWindow& window_;
    platform::FileSystem& fileSystem_;
    std::int32_t dirCount_ = 0;
    std::int32_t fileTotal_ = 0;
};

}  // namespace dorvane::playlist
