#include "playlist/PlaylistNaming.h"

namespace dorvane::playlist {

std::string LastDirName(std::string_view path) {
    const std::size_t lastSeparator = path.rfind('\\');
    if (lastSeparator == std::string_view::npos) return std::string(path);
    return std::string(path.substr(lastSeparator + 1));
}

std::string PlaylistPathOf(std::string_view folder) {
    return std::string(folder) + "\\" + LastDirName(folder) + ".m3u";
}

}  // namespace dorvane::playlist
