#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dorvane::platform {

// What the user asked of the playlists through the environment; both programs honour it.
struct UserSettings {
    bool extendedHeader = false;  // DORVANE_EXTM3U=1: "#EXTM3U" first in every playlist
    bool flatGroups = false;      // DORVANE_FLAT_GROUPS=1: group playlists list the tracks themselves
    std::string mask = {};        // DORVANE_MASK: the file list's patterns; empty for its own "*.mp3"
    // DORVANE_SEPARATOR: what group lines put between a subfolder and its playlist, "/" or
    // "\\"; none for the one the players of this system resolve.
    std::optional<char> groupSeparator = {};
};

// Reads DORVANE_EXTM3U, DORVANE_FLAT_GROUPS (each "1" or "0", unset or empty meaning "0"),
// DORVANE_MASK and DORVANE_SEPARATOR. A value it cannot read is an EConfigurationError naming
// the variable.
UserSettings userSettingsFromEnvironment();

// A mask as the listings take it: ";"-separated patterns, none empty and none holding a
// folder separator, as each names files in the folder itself.
bool isFileMask(std::string_view mask);

}  // namespace dorvane::platform
