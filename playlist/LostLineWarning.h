#pragma once

#include "playlist/PlaylistWalks.h"

#include <string>
#include <vector>

namespace dorvane::playlist {

// The warning about the lines players lose, one heading per reason and under it each path,
// indented by two spaces; nothing when no line is lost. Both the window's run log and the
// command line's standard error show these lines.
std::vector<std::string> lostLineWarning(const std::vector<LineLostToPlayers>& lines);

}  // namespace dorvane::playlist
