#pragma once

#include "platform/FileSystem.h"

#include <string_view>

namespace dorvane::playlist {

// Creates or replaces the file at the path, exactly as passed, and writes the bytes in one
// write. Throws EFCreateError when it cannot be created, EWriteError on a short write.
void writePlaylistFile(platform::FileSystem& fileSystem, std::string_view path, std::string_view bytes);

}  // namespace dorvane::playlist
