#include "playlist/PlaylistFile.h"

#include "platform/Errors.h"

namespace dorvane::playlist {

void writePlaylistFile(platform::FileSystem& fileSystem, std::string_view path, std::string_view bytes) {
    const auto file = fileSystem.createFile(path);
    if (bytes.empty()) return;
    if (file->write(bytes) < bytes.size()) throw EWriteError();
}

}  // namespace dorvane::playlist
