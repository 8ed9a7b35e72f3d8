/*
 * Writes playlist bytes by handing the path and bytes straight to the file system's save.
 */
#include "playlist/PlaylistFile.h"

namespace dorvane::playlist {

void writePlaylistFile(platform::FileSystem& fileSystem, std::string_view path, std::string_view bytes) {
    fileSystem.saveFile(path, bytes);
}

}  // namespace dorvane::playlist
