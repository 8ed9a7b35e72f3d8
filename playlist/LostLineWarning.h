#pragma once

#include "playlist/PlaylistWalks.h"

#include <string>
#include <vector>

namespace dorvane::playlist {

// The warning about the lines players lose, one heading per reason and under it each path,
// indented by two spaces; nothing when no line is lost. Headings begin with a capital, as the
// window's run log shows them; the command line's standard error puts its name before each.
std::vector<std::string> lostLineWarning(const std::vector<LineLostToPlayers>& lines);

}  // namespace dorvane::playlist
