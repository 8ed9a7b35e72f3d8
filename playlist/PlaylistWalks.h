#pragma once

#include "ProgramIdentity.h"
#include "platform/FileSystem.h"
#include "platform/UserSettings.h"
#include "playlist/WalkWindow.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::playlist {

// How the written playlists look beyond the folder names they hold.
struct PlaylistStyle {
    // Between a subfolder and its playlist in a group line: what the host's players resolve.
    char groupSeparator = '\\';
    // A "#EXTM3U" first line, which some players need to take a one-name playlist; with it, a
    // line that players would read as a URL or trim ("Live: 1999.mp3", " Intro.mp3") gets "./".
    bool extendedHeader = false;
    // Group playlists list the walked folder's own tracks and then every subfolder's tracks by
    // relative path, for players that do not follow a playlist named in a playlist.
    bool flatGroups = false;
};

// A playlist line that a player will not play as written, for the warning after a command.
struct LineLostToPlayers {
    enum class Reason {
        Comment,       // begins with "#": every player skips it
        AddressPart,   // holds "#", "?" or "%xx", which VLC reads as parts of an address
        FolderReplay,  // VLC would play a whole folder in its place: left out of the playlist
    };
    Reason reason;
    std::string path;  // the file or playlist the line names, in full
};

// The two playlist commands and the steps they share, with the run counters.
class PlaylistWalks {
public:
    // The style is the user's settings' over the system's own group-line separator.
    PlaylistWalks(WalkWindow& window, platform::FileSystem& fileSystem, const platform::UserSettings& settings);

    const PlaylistStyle& style() const { return style_; }
    void setStyle(const PlaylistStyle& style) { style_ = style; }

    // Told to keep going, a walk reports a folder it cannot list or whose playlist it cannot
    // save to the window and goes on with the next, leaving that folder out of the group
    // playlist; otherwise the first such error ends the command. The window never keeps going.
    void setKeepGoing(bool keepGoing) { keepGoing_ = keepGoing; }
    // The folders the last command passed over, each counted once.
    int passedOverCount() const { return static_cast<int>(passedOver_.size()); }
    // The lines of the last command's playlists that players lose, in the order written.
    const std::vector<LineLostToPlayers>& linesLostToPlayers() const { return lostLines_; }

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
    // The playlist's bytes as written (empty unless it is to be); notes the lines players lose
    // and leaves out those that would replay a folder.
    std::string playlistText(const LineBuffer& lines, const std::string& path, bool written = true);
    void save(const LineBuffer& lines, const std::string& path);
    // The folder's listing without the folder's own playlist, which a mask such as "*.*" lets
    // in; valid until the next call.
    const std::vector<std::string>& tracksOf(const FolderListing& listing);
    // ListDirectory; false when the walk keeps going past a playlist it could not save.
    bool listFolder();
    // Runs a step on a folder; false when it failed and the walk keeps going past it.
    template <typename Step>
    bool folderStep(const std::string& folder, Step&& step);
    void appendFlatGroupLines(const std::string& subfolder);

    WalkWindow& window_;
    platform::FileSystem& fileSystem_;
    std::int32_t dirCount_ = 0;
    std::int32_t fileTotal_ = 0;
    PlaylistStyle style_;
    bool keepGoing_ = false;
    std::set<std::string> passedOver_;
    std::vector<LineLostToPlayers> lostLines_;
    std::vector<std::string> tracks_;
};

}  // namespace dorvane::playlist
