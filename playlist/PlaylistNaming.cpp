/*
 * Derives names from folder paths by cutting at the last backslash; a forward slash is not taken
 * as a separator.
 */
#include "playlist/PlaylistNaming.h"

namespace dorvane::playlist {

namespace {

std::string_view lastName(std::string_view path) {
    const std::size_t lastSeparator = path.rfind('\\');
    return lastSeparator == std::string_view::npos ? path : path.substr(lastSeparator + 1);
}

}  // namespace

std::string LastDirName(std::string_view path) { return std::string(lastName(path)); }

std::string PlaylistPathOf(std::string_view folder) {
    const std::string_view name = lastName(folder);
    std::string path;
    // The 5 extra bytes are the "\" and ".m3u": C:\Music\Rock (13) and Rock (4) reserve 22.
    path.reserve(folder.size() + name.size() + 5);
    path.append(folder).append(1, '\\').append(name).append(".m3u");
    return path;
}

}  // namespace dorvane::playlist
