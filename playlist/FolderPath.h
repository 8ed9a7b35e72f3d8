#pragma once

#include "platform/FileSystem.h"

#include <string>
#include <string_view>

namespace dorvane::playlist {

// A folder path's drive letter in upper case, or 0 when the text does not start with one.
char driveLetterOf(std::string_view path);

// Whether two folder paths name one folder: letter case is ignored, except on a volume that
// distinguishes case, where Rock and rock are two folders.
bool isSameFolderPath(platform::FileSystem& fileSystem, std::string_view a, std::string_view b);

}  // namespace dorvane::playlist
