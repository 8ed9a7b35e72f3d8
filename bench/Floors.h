#pragma once

#include <cstddef>
#include <string>

namespace dorvane::bench {

// The least the host must do for the same result, straight on the system calls; the
// measured times are compared with these.

// opendir/readdir/closedir over the folder; the number of entries besides "." and "..".
std::size_t readFolderOnly(const std::string& hostFolder);

// Reads hostFolder and each subfolder once and writes <sub>/<sub>.m3u for each and the group
// <folder>/<folder>.m3u with open/write/close; returns the number of playlists written.
std::size_t writePlaylistsDirectly(const std::string& hostFolder);

// writePlaylistsDirectly for each subfolder of hostFolder, which gets no playlist of its own.
std::size_t writeLibraryDirectly(const std::string& hostFolder);

}  // namespace dorvane::bench
