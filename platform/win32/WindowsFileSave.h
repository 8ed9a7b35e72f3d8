#pragma once

#include "platform/win32/SystemCalls.h"

#include <string_view>

namespace dorvane::platform {

// Makes the file at the path hold exactly the bytes, as FileSystem::saveFile promises: an
// existing file that holds them is only read; a changed or new one is written beside it under
// a hidden name and moved over it once complete, with the old one's attributes; where the
// folder takes no new file but the file may be written, it is written in place.
void saveWindowsFile(const SystemCalls& calls, std::string_view path, std::string_view bytes);

}  // namespace dorvane::platform
