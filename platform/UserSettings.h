#pragma once

#include "platform/Collation.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dorvane::platform {

// What the user asked of the playlists through the environment; both programs honour it.
struct UserSettings {
    bool extendedHeader = false;  // DORVANE_EXTM3U=1: "#EXTM3U" first in every playlist
    bool flatGroups = false;      // DORVANE_FLAT_GROUPS=1: group playlists list the tracks themselves
    std::string mask = {};        // DORVANE_MASK: the file list's patterns; empty for its own "*.mp3"
    bool naturalOrder = false;    // DORVANE_NATURAL_ORDER=1: "Track 9" before "Track 10"
    std::string collation = {};   // DORVANE_COLLATION: the locale whose order names sort in; empty for the user's
    // DORVANE_SEPARATOR: what group lines put between a subfolder and its playlist, "/" or
    // "\\"; none for the one the players of this system resolve.
    std::optional<char> groupSeparator = {};
};

// Reads DORVANE_EXTM3U, DORVANE_FLAT_GROUPS, DORVANE_NATURAL_ORDER (each "1" or "0", unset or
// empty meaning "0"), DORVANE_MASK, DORVANE_COLLATION and DORVANE_SEPARATOR. A value it cannot
// read is an EConfigurationError naming the variable.
UserSettings userSettingsFromEnvironment();

// The order the settings ask for: the pinned locale's, else the user's, natural when asked.
std::shared_ptr<const Collation> collationOf(const UserSettings& settings);

// A mask as the listings take it: ";"-separated patterns, none empty and none holding a
// folder separator, as each names files in the folder itself; and none a user would call a
// typo, as it would empty every playlist it is given.
bool isFileMask(std::string_view mask);
// Why the mask is not one, naming the pattern at fault ("\"*.mp3 *.flac\" holds ..."); empty
// for a mask that is one.
std::string fileMaskProblem(std::string_view mask);

}  // namespace dorvane::platform
