#pragma once

#include <string>
#include <string_view>

namespace dorvane::playlist {

// The last component of a folder path: Rock for C:\Music\Rock, empty for C:\ and for a text
// ending in "\", the text itself when it holds no "\".
std::string LastDirName(std::string_view path);

// The playlist a folder gets: the folder, "\", its last name and ".m3u" (C:\\.m3u for C:\).
std::string PlaylistPathOf(std::string_view folder);

}  // namespace dorvane::playlist
