#pragma once

#include "platform/FileSystem.h"

#include <string_view>

namespace dorvane::playlist {

// Makes the file at the path, exactly as passed, hold the bytes and nothing else; a failed
// save leaves an old file as it was. Throws EFCreateError when the file cannot be created,
// EWriteError when writing it fails.
void writePlaylistFile(platform::FileSystem& fileSystem, std::string_view path, std::string_view bytes);

}  // namespace dorvane::playlist
